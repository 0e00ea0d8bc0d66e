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
    Options.MaxFillFrames = 0;
    Options.ParkedTypes = {4};
    Options.BuildingFires = 0;
    return Options;
}

std::vector<uint8> MissionRecord(AVertigyroMissionSystemActor& Missions)
{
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
        if (!It->IsActorBeingDestroyed())
        {
            Names.push_back(AVertigyroGroundAgent::GetRecordName(*It));
        }
    }
    std::sort(Names.begin(), Names.end(), [](FName A, FName B) { return A.ToString() < B.ToString(); });
    return Names;
}

bool LiveWorldTicks(const FBusySavedCity& Town)
{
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
        EXPECT_NE(Save, nullptr) << Error;
        EXPECT_EQ(Error, "");
        return Save;
    }
    // What a load and the city game mode do: pending, stage one at play's start, stage two later.
    bool LoadInto(FBusySavedCity& Fresh, UVertigyroSaveGame* Save)
    {
        Fresh.Saves->PendingLoadedGame = Save;
        EXPECT_TRUE(Fresh.Saves->ApplyPendingToMissionSystem(Fresh.City.Missions));
        return Fresh.Saves->ApplyPendingToWorld(Fresh.City.World.World);
    }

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
    UVertigyroDayNightSubsystem::Get(Busy.City.World.World)->SetTimeOfDayHours(21.5f);
    Busy.Tick(1);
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
    ASSERT_EQ(Save->ParkedAircraft.size(), 2u);
    EXPECT_EQ(Save->ParkedAircraft[0].TypeIndex, 0);
    EXPECT_EQ(Save->ParkedAircraft[0].Identity, Busy.Parked[0]->GetFName()) << "no identity: the object name";
    EXPECT_TRUE(Save->bHasRuntimeWorldState);

    FBusySavedCity Fresh(FreshTown(true));
    ASSERT_EQ(Fresh.Error, "");
    Fresh.Saves->PendingLoadedGame = Save;
    ASSERT_TRUE(Fresh.Saves->ApplyPendingToMissionSystem(Fresh.City.Missions));
    EXPECT_EQ(Fresh.City.Missions->Director.Points, 321);
    EXPECT_FALSE(LiveWorldTicks(Fresh)) << "held still between the stages";
    ASSERT_TRUE(Fresh.Saves->ApplyPendingToWorld(Fresh.City.World.World));

    EXPECT_EQ(Fresh.Saves->PendingLoadedGame, nullptr);
    EXPECT_TRUE(LiveWorldTicks(Fresh));
    EXPECT_EQ(HelicopterIdentities(Fresh.City.World.World), HelicopterIdentities(Busy.City.World.World));
    EXPECT_EQ(Fresh.City.Player->GetPawn(), Fresh.Helicopter);
    EXPECT_EQ(MissionRecord(*Fresh.City.Missions), MissionsBefore);
    EXPECT_EQ(Fresh.CountVehicles(), Busy.CountVehicles());
    EXPECT_EQ(Fresh.CountPedestrians(), Busy.CountPedestrians());
    EXPECT_NEAR(UVertigyroDayNightSubsystem::Get(Fresh.City.World.World)->GetTimeOfDayHours(), 21.5f, 0.05f);
}
