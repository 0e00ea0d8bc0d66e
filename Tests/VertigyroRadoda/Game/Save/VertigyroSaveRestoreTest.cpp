// The running city taken into a saved game and laid over a fresh city in two stages.
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/PlayerController.h"

#include "Fixtures/Saves/BusySavedCity.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A town small enough to fill in a few seconds of play.
FBusySavedCityOptions SmallTown(bool bPilotInHelicopter = true)
{
    FBusySavedCityOptions Options;
    Options.MaxVehicleAgents = 12;
    Options.MaxPedestrianAgents = 20;
    Options.MaxFillFrames = 80;
    Options.bPilotInHelicopter = bPilotInHelicopter;
    return Options;
}

// The fresh city a load travels to: play just began, one helicopter of its own besides the player's.
FBusySavedCityOptions FreshTown(bool bPilotInHelicopter)
{
    FBusySavedCityOptions Options = SmallTown(bPilotInHelicopter);
    // With no frames to fill the streets and no fires, agreement with the busy town after a load
    // can't come from the fresh town's own play.
    Options.MaxFillFrames = 0;
    Options.ParkedTypes = {4};
    Options.BuildingFires = 0;
    return Options;
}

std::vector<uint8> MissionRecord(AVertigyroMissionSystemActor& Missions)
{
    // The record serves as a fingerprint: equal bytes mean equal state as far as the save carries
    // it. A difference that the record doesn't hold goes unseen.
    std::vector<uint8> Bytes;
    EXPECT_TRUE(Missions.CaptureSaveState(Bytes));
    return Bytes;
}

std::vector<uint8> TrafficRecord(AVertigyroTrafficSystemActor& Traffic)
{
    std::vector<uint8> Bytes;
    EXPECT_TRUE(Traffic.CaptureSaveState(Bytes));
    return Bytes;
}

std::vector<FName> HelicopterIdentities(UWorld* World)
{
    std::vector<FName> Names;
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        // The iterator can still reach a helicopter that is on its way out. Counting it would make
        // a replaced helicopter look as if it had stayed.
        if (!It->IsActorBeingDestroyed())
        {
            Names.push_back(AVertigyroGroundAgent::GetRecordName(*It));
        }
    }
    // Two towns needn't list their helicopters in the same order, so the names are sorted by text
    // before lists are compared. Duplicates stay in, and a helicopter restored twice shows up as a
    // longer list.
    std::sort(Names.begin(), Names.end(), [](FName A, FName B) { return A.ToString() < B.ToString(); });
    return Names;
}

bool LiveWorldTicks(const FBusySavedCity& Town)
{
    // True only when the missions, the traffic and the ambient vehicles all tick. False therefore
    // means that at least one is held or that the ambient actor is missing, not that all three
    // stand still.
    const AVertigyroAmbientVehiclesActor* const Ambient = Town.City.Missions->GetAmbientVehiclesActor();
    return Town.City.Missions->IsActorTickEnabled() && Town.City.Traffic->IsActorTickEnabled() && Ambient &&
           Ambient->IsActorTickEnabled();
}

class VertigyroSaveRestoreTest : public testing::Test
{
protected:
    // Captured from the town as it stands; fails the test when it cannot be.
    UVertigyroSaveGame* Capture(FBusySavedCity& Town)
    {
        std::string Error;
        UVertigyroSaveGame* const Save = Town.Saves->CaptureSaveGame(Town.City.World.World, "Harbour Run", Error);
        // An EXPECT doesn't stop the test, so a null save does reach the caller, which has to
        // assert on it before use.
        EXPECT_NE(Save, nullptr) << Error;
        EXPECT_EQ(Error, "");
        return Save;
    }
    // What a load and the city game mode do: pending, stage one at play's start, stage two later.
    bool LoadInto(FBusySavedCity& Fresh, UVertigyroSaveGame* Save)
    {
        Fresh.Saves->PendingLoadedGame = Save;
        // Stage one is expected to succeed even for the damaged saves below. Damage shows only in
        // the answer of stage two, which is what this method returns.
        EXPECT_TRUE(Fresh.Saves->ApplyPendingToMissionSystem(Fresh.City.Missions));
        return Fresh.Saves->ApplyPendingToWorld(Fresh.City.World.World);
    }

    // Must be declared before SavedDir, whose initialiser asks it for a path. Members are
    // destroyed in reverse, so the variable is released before the folder goes.
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.File("Saved")};
};
} // namespace

TEST_F(VertigyroSaveRestoreTest, ALoadedGameGoesOnWhereItWasSavedInTheHelicopter)
{
    FBusySavedCity Busy(SmallTown());
    ASSERT_EQ(Busy.Error, "");
    AVertigyroMissionSystemActor& Missions = *Busy.City.Missions;
    Missions.Director.Points = 321;
    Missions.Director.Money = 4567;
    Missions.ElapsedSeconds = 88.5f;
    Busy.Helicopter->AircraftIdentity = FName("PlayerOne");
    // A hand-off to a parked helicopter and an ambulance of the traffic: names the fresh city
    // gets only from the restore, so the checks must find them in the save.
    ASSERT_FALSE(Busy.City.Traffic->VehicleAgents.empty());
    Missions.MedevacHandoffs.push_back(
        {Missions.Director.NextEventId - 1, Busy.Parked[1], Busy.City.Traffic->VehicleAgents.front().Get(), 1, 0.5f});
    UVertigyroDayNightSubsystem::Get(Busy.City.World.World)->SetTimeOfDayHours(21.5f);
    // The tick moves the mission clock on from 88.5 and may move the time of day. The checks below
    // therefore compare with the live ElapsedSeconds and allow 0.05 hours around 21.5.
    Busy.Tick(1);
    // Taken after the last tick of the busy town. It never ticks again in this test, so it stays a
    // fixed reference for both the capture and the restored city.
    const std::vector<uint8> MissionsBefore = MissionRecord(Missions);
    const std::vector<uint8> TrafficBefore = TrafficRecord(*Busy.City.Traffic);

    UVertigyroSaveGame* const Save = Capture(Busy);
    ASSERT_NE(Save, nullptr);
    EXPECT_EQ(MissionRecord(Missions), MissionsBefore) << "a capture changes nothing";
    EXPECT_EQ(TrafficRecord(*Busy.City.Traffic), TrafficBefore);
    EXPECT_EQ(Save->Kind, EVertigyroSessionKind::Career);
    EXPECT_EQ(Save->DisplayName, "Harbour Run");
    EXPECT_EQ(Save->CareerCityIndex, 1);
    EXPECT_EQ(Save->Score, 321);
    EXPECT_EQ(Save->Cash, 4567);
    EXPECT_FLOAT_EQ(Save->SessionElapsedSeconds, Missions.ElapsedSeconds);
    EXPECT_EQ(Save->CityWeights.size(), 7u);
    EXPECT_EQ(Save->CityPointsNeeded, Missions.Director.ActiveParams.Ctrl9);
    EXPECT_NEAR(Save->TimeOfDayHours, 21.5f, 0.05f);
    EXPECT_TRUE(Save->bPlayerWasInHelicopter);
    EXPECT_EQ(Save->ActiveAircraftIdentity, FName("PlayerOne"));
    // The player's helicopter isn't in this list but in the active aircraft fields, so the town's
    // three helicopters give two parked records.
    ASSERT_EQ(Save->ParkedAircraft.size(), 2u);
    EXPECT_EQ(Save->ParkedAircraft[0].TypeIndex, 0);
    EXPECT_EQ(Save->ParkedAircraft[0].Identity, Busy.Parked[0]->GetFName()) << "no identity: the object name";
    EXPECT_TRUE(Save->bHasRuntimeWorldState);

    FBusySavedCity Fresh(FreshTown(true));
    ASSERT_EQ(Fresh.Error, "");
    // The stages are called one by one here, instead of through LoadInto, to look at the city
    // between them.
    Fresh.Saves->PendingLoadedGame = Save;
    ASSERT_TRUE(Fresh.Saves->ApplyPendingToMissionSystem(Fresh.City.Missions));
    EXPECT_EQ(Fresh.City.Missions->Director.Points, 321);
    // After stage one the score is already the saved one, but the saved helicopters and traffic
    // aren't in place yet. A tick now would advance a city that is half old and half new.
    EXPECT_FALSE(LiveWorldTicks(Fresh)) << "held still between the stages";
    ASSERT_TRUE(Fresh.Saves->ApplyPendingToWorld(Fresh.City.World.World));

    EXPECT_EQ(Fresh.Saves->PendingLoadedGame, nullptr);
    EXPECT_TRUE(LiveWorldTicks(Fresh));
    // Equal lists mean three things at once: the fresh town's own parked helicopter is gone, both
    // saved ones are there, and the player's helicopter has taken the name PlayerOne.
    EXPECT_EQ(HelicopterIdentities(Fresh.City.World.World), HelicopterIdentities(Busy.City.World.World));
    // The same object as before the load: the saved state is laid over the player's existing
    // helicopter, and no new one takes its place.
    EXPECT_EQ(Fresh.City.Player->GetPawn(), Fresh.Helicopter);
    // Holds byte for byte because the fresh city hasn't ticked since the load. A tick before this
    // line would move its clock.
    EXPECT_EQ(MissionRecord(*Fresh.City.Missions), MissionsBefore);
    EXPECT_EQ(Fresh.CountVehicles(), Busy.CountVehicles());
    EXPECT_EQ(Fresh.CountPedestrians(), Busy.CountPedestrians());
    EXPECT_NEAR(UVertigyroDayNightSubsystem::Get(Fresh.City.World.World)->GetTimeOfDayHours(), 21.5f, 0.05f);
}

TEST_F(VertigyroSaveRestoreTest, AnOnFootSaveRestoresThePilotBesideHisHelicopter)
{
    FBusySavedCity Busy(SmallTown(false));
    ASSERT_EQ(Busy.Error, "");
    UVertigyroSaveGame* const Save = Capture(Busy);
    ASSERT_NE(Save, nullptr);
    EXPECT_FALSE(Save->bPlayerWasInHelicopter);
    EXPECT_TRUE(Save->bHasOnFootTransform);
    EXPECT_TRUE(Save->OnFootTransform.Translation.Equals(Busy.City.Pilot->GetActorLocation(), 1e-3));
    EXPECT_FALSE(Save->OnFootRuntimeState.empty());

    FBusySavedCity Fresh(FreshTown(false));
    ASSERT_EQ(Fresh.Error, "");
    ASSERT_TRUE(LoadInto(Fresh, Save));
    EXPECT_EQ(Fresh.City.Player->GetPawn(), Fresh.City.Pilot);
    EXPECT_TRUE(Fresh.City.Pilot->GetActorLocation().Equals(Busy.City.Pilot->GetActorLocation(), 1e-3));
    // On foot the controller's pawn is the pilot, so it no longer leads to the helicopter. The
    // owner link and FindPlayerHelicopter both have to.
    EXPECT_EQ(Fresh.City.Pilot->GetOwner(), Fresh.Helicopter);
    EXPECT_EQ(FindPlayerHelicopter(Fresh.City.World.World), Fresh.Helicopter);
}

TEST_F(VertigyroSaveRestoreTest, ACaptureThatCannotBeWholeIsRefusedAndWritesNothing)
{
    FBusySavedCity Busy(SmallTown());
    ASSERT_EQ(Busy.Error, "");
    UWorld* const World = Busy.City.World.World;
    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(World);
    ASSERT_NE(Replay, nullptr);
    // In turn, each left in place for the next: the cases go from the least to the most lasting.
    const struct
    {
        const char* What;
        std::function<void()> Break;
        const char* Message;
    } Cases[] = {
        {"a take under review",
         [&]
         {
             Replay->OpenPanel();
             Replay->StartRecording();
             Busy.Tick(3);
             Replay->StopRecording();
             // A failed ASSERT leaves only this lambda, not the test, so the loop would still go
             // on to the capture.
             ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Reviewing);
         },
         "Close the replay before saving."},
        {"no pawn",
         [&]
         {
             // Closes the replay first. Otherwise the next refusal would still be about the replay
             // and not about the missing pawn.
             Replay->DiscardTake();
             Replay->ClosePanel();
             // With no pawn the player is neither in a helicopter nor on foot. The message is one
             // that ValidateSaveGame gives for a live-world record it can't accept.
             Busy.City.Player->UnPossess();
         },
         "The save contains an invalid live-world record."},
        {"no helicopter",
         [&]
         {
             // Gives the player a pawn again, so that the missing helicopters are the only thing
             // left to refuse.
             Busy.City.Player->Possess(Busy.City.Pilot);
             for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
             {
                 It->Destroy();
             }
         },
         "The live city state could not be captured."},
    };
    for (const auto& Case : Cases)
    {
        Case.Break();
        std::string Error;
        EXPECT_EQ(Busy.Saves->CaptureSaveGame(World, "Harbour Run", Error), nullptr) << Case.What;
        EXPECT_EQ(Error, Case.Message) << Case.What;
        EXPECT_FALSE(Busy.Saves->SaveGameNamed(World, "Harbour Run", Error)) << Case.What;
        EXPECT_EQ(Error, Case.Message) << Case.What;
    }
    // Passes when the folder is missing or empty. The exists check must come first, since is_empty
    // throws on a path that isn't there.
    EXPECT_FALSE(std::filesystem::exists(Folder.File("Saved/SaveGames")) &&
                 !std::filesystem::is_empty(Folder.File("Saved/SaveGames")));
}

TEST_F(VertigyroSaveRestoreTest, AnOlderSaveRestoresOnlyTheCareerAndStageTwoWaitsForStageOne)
{
    FBusySavedCity Busy(SmallTown());
    ASSERT_EQ(Busy.Error, "");
    UVertigyroSaveGame* const Save = Capture(Busy);
    ASSERT_NE(Save, nullptr);
    // The first format: no time of day, no aircraft, no live world.
    Save->FormatVersion = 1;
    // The three flags mark the records as absent, so a load must leave those parts of the fresh
    // city alone. The negative elapsed time below must come out as zero, and the mask 0x11 has
    // bits 0 and 4 set.
    Save->bHasTimeOfDayState = false;
    Save->bHasAircraftState = false;
    Save->bHasRuntimeWorldState = false;
    Save->ParkedAircraft.clear();
    Save->SessionElapsedSeconds = -12.0f;
    Save->OwnedHelicopterMask = 0x11;
    Save->CareerLog = {{"Saved line", 1, 3.0f, EVertigyroCareerLogKind::MissionStarted}};
    Save->Score = 77;

    FBusySavedCity Fresh(FreshTown(true));
    ASSERT_EQ(Fresh.Error, "");
    const std::vector<FName> FreshHelicopters = HelicopterIdentities(Fresh.City.World.World);
    const std::vector<uint8> FreshMissions = MissionRecord(*Fresh.City.Missions);
    Fresh.Saves->PendingLoadedGame = Save;
    // Called too early, stage two returns false but keeps the pending save, so the right order
    // still works afterwards. A damaged record, by contrast, drops the save for good.
    EXPECT_FALSE(Fresh.Saves->ApplyPendingToWorld(Fresh.City.World.World)) << "stage two before stage one";
    EXPECT_EQ(Fresh.Saves->PendingLoadedGame, Save);

    ASSERT_TRUE(Fresh.Saves->ApplyPendingToMissionSystem(Fresh.City.Missions));
    EXPECT_TRUE(LiveWorldTicks(Fresh)) << "nothing of a live world to wait for";
    EXPECT_EQ(Fresh.City.Missions->ElapsedSeconds, 0.0f);
    EXPECT_EQ(Fresh.City.Missions->Director.Points, 77);
    const UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(Fresh.City.World.GameInstance);
    EXPECT_EQ(Career->OwnedHelicopterMask, 0x11);
    ASSERT_EQ(Career->LogEntries.size(), 1u);
    EXPECT_EQ(Career->LogEntries[0].Text, "Saved line");

    // Has no live world to lay down here, but it must still be called: it lets go of the pending
    // save and resets the stage-one flag for the next load.
    EXPECT_TRUE(Fresh.Saves->ApplyPendingToWorld(Fresh.City.World.World));
    EXPECT_EQ(Fresh.Saves->PendingLoadedGame, nullptr);
    EXPECT_FALSE(Fresh.Saves->bPendingStageOneApplied);
    EXPECT_EQ(HelicopterIdentities(Fresh.City.World.World), FreshHelicopters) << "the fresh helicopters stay";
    const std::vector<uint8> Missions = MissionRecord(*Fresh.City.Missions);
    // Only the sizes are compared, because stage one has put saved career values into the mission
    // system.
    EXPECT_EQ(Missions.size(), FreshMissions.size()) << "the fresh events stay";
}

TEST_F(VertigyroSaveRestoreTest, ADamagedRecordRefusesTheWholeLoadAndTheFreshCityRuns)
{
    // On foot, because the pilot's record is one of those damaged below and has to be there.
    FBusySavedCity Busy(SmallTown(false));
    ASSERT_EQ(Busy.Error, "");
    AVertigyroMissionSystemActor& BusyMissions = *Busy.City.Missions;
    ASSERT_FALSE(Busy.City.Traffic->VehicleAgents.empty());
    // Uses the last parked helicopter, the one whose saved identity the final case changes.
    BusyMissions.MedevacHandoffs.push_back({BusyMissions.Director.NextEventId - 1, Busy.Parked.back(),
                                            Busy.City.Traffic->VehicleAgents.front().Get(), 1, 0.5f});
    // Every record's version follows its tag; none reads version 99.
    const auto BreakVersion = [](std::vector<uint8>& Record)
    {
        // Four bytes of tag and four of version. Changing byte 4 alters the version and leaves the
        // tag readable, so the record is still recognised but can't be read.
        ASSERT_GE(Record.size(), 8u);
        Record[4] = 99;
    };
    // The first six cases make a single record unreadable. In the last one every record can be
    // read, and only the link between two of them is broken: the hand-off names a helicopter that
    // no parked record has any more.
    const struct
    {
        const char* What;
        std::function<void(UVertigyroSaveGame&)> Damage;
    } Cases[] = {
        {"the player's helicopter", [&](UVertigyroSaveGame& S) { BreakVersion(S.AircraftRuntimeState); }},
        {"the missions", [&](UVertigyroSaveGame& S) { BreakVersion(S.MissionRuntimeState); }},
        {"the traffic", [&](UVertigyroSaveGame& S) { BreakVersion(S.TrafficRuntimeState); }},
        {"the ambient vehicles", [&](UVertigyroSaveGame& S) { BreakVersion(S.AmbientVehicleRuntimeState); }},
        {"the pilot on foot", [&](UVertigyroSaveGame& S) { BreakVersion(S.OnFootRuntimeState); }},
        {"a parked helicopter", [&](UVertigyroSaveGame& S) { BreakVersion(S.ParkedAircraft.back().RuntimeState); }},
        {"a hand-off's helicopter the save lacks",
         [](UVertigyroSaveGame& S) { S.ParkedAircraft.back().Identity = FName("Elsewhere"); }},
    };
    for (const auto& Case : Cases)
    {
        // Each case gets its own fresh town and its own capture. The busy town isn't ticked in
        // between and a capture changes nothing, so the damage of one case never reaches the next.
        FBusySavedCity Fresh(FreshTown(false));
        ASSERT_EQ(Fresh.Error, "");
        UVertigyroSaveGame* const Save = Capture(Busy);
        ASSERT_NE(Save, nullptr);
        Case.Damage(*Save);

        AVertigyroMissionSystemActor& Missions = *Fresh.City.Missions;
        // A copy, not a reference, which would follow the load and make the comparison below pass
        // whatever happened.
        const FVertigyroCareerCityParams City = Missions.Director.ActiveParams;
        const int32 Points = Missions.Director.Points;
        const float Elapsed = Missions.ElapsedSeconds;
        const UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(Fresh.City.World.GameInstance);
        const int32 Owned = Career->OwnedHelicopterMask;
        const std::vector<FName> Helicopters = HelicopterIdentities(Fresh.City.World.World);
        const int32 Pedestrians = Fresh.CountPedestrians();
        const FVector PilotAt = Fresh.City.Pilot->GetActorLocation();

        EXPECT_FALSE(LoadInto(Fresh, Save)) << Case.What;
        EXPECT_EQ(Fresh.Saves->PendingLoadedGame, nullptr) << Case.What;
        EXPECT_TRUE(LiveWorldTicks(Fresh)) << Case.What;
        // Stage one has already laid the saved career over the city when stage two refuses. These
        // checks therefore ask for more than stopping: the city parameters, score, clock and owned
        // helicopters must be back at their values from before the load.
        EXPECT_EQ(Missions.Director.ActiveParams, City) << Case.What;
        EXPECT_EQ(Missions.Director.Points, Points) << Case.What;
        EXPECT_EQ(Missions.ElapsedSeconds, Elapsed) << Case.What;
        EXPECT_EQ(Career->OwnedHelicopterMask, Owned) << Case.What;
        EXPECT_EQ(HelicopterIdentities(Fresh.City.World.World), Helicopters) << Case.What;
        EXPECT_EQ(Fresh.CountPedestrians(), Pedestrians) << Case.What;
        EXPECT_EQ(Fresh.City.Pilot->GetActorLocation(), PilotAt) << Case.What;
        // The player's helicopter must not keep a saved identity either, whichever record was the
        // damaged one.
        EXPECT_EQ(Fresh.Helicopter->AircraftIdentity, FName()) << Case.What;
    }
}

TEST_F(VertigyroSaveRestoreTest, AParkedHelicopterThatCannotBeSpawnedIsSkippedAndTheRestStand)
{
    FBusySavedCity Busy(SmallTown());
    ASSERT_EQ(Busy.Error, "");
    UVertigyroSaveGame* const Save = Capture(Busy);
    ASSERT_NE(Save, nullptr);
    ASSERT_EQ(Save->ParkedAircraft.size(), 2u);

    FBusySavedCity Fresh(FreshTown(true));
    ASSERT_EQ(Fresh.Error, "");
    int32 Spawns = 0;
    // The first call returns null and raises the count to 1; the second really spawns and raises
    // it to 2. So the first saved helicopter is missing and the second stands.
    Fresh.Saves->SpawnParkedHelicopterOverride = [&Spawns](UWorld& World, UClass* Class)
    { return Spawns++ == 0 ? nullptr : UVertigyroSaveSubsystem::SpawnParkedHelicopterDeferred(World, Class); };
    // False here means incomplete, not undone: the rest of the save stays in place. With a damaged
    // record the same answer means that nothing was kept, so a caller can't tell the two apart by
    // the result alone.
    EXPECT_FALSE(LoadInto(Fresh, Save));
    EXPECT_EQ(Spawns, 2);
    // The player's helicopter under its saved name and the second parked one. The fresh town's own
    // parked helicopter is gone even though one replacement failed.
    std::vector<FName> Expected = {AVertigyroGroundAgent::GetRecordName(Busy.Helicopter),
                                   Save->ParkedAircraft[1].Identity};
    // The same order as in HelicopterIdentities, since vectors are compared position by position.
    std::sort(Expected.begin(), Expected.end(), [](FName A, FName B) { return A.ToString() < B.ToString(); });
    EXPECT_EQ(HelicopterIdentities(Fresh.City.World.World), Expected);
    EXPECT_EQ(Fresh.Saves->PendingLoadedGame, nullptr);
    EXPECT_TRUE(LiveWorldTicks(Fresh)) << "the city never stays held";
}
