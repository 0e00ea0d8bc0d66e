#include "Flight/VertigyroHelicopterPawn.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The type index decides which tools can be carried: type 0 has neither the missile nor the
// machine gun, type 2 has both.
constexpr int32 JetRanger = 0;
constexpr int32 Vuvede = 2;
constexpr int32 RefusalSlot = 128;
constexpr int32 MachineGunSlot = 5;

// Pools that take every launch, counting them.
class UAcceptingTearGasPool : public UVertigyroTearGasPoolComponent
{
    DECLARE_CLASS(UAcceptingTearGasPool, UVertigyroTearGasPoolComponent)
    bool LaunchCanister(const FVector&, const FVector&, int32, int32 Tag) override
    {
        // Refused launches are counted too, so the counter tells how often the pool was asked, not
        // how many canisters flew.
        ++Launches;
        LastTag = Tag;
        return bAccept;
    }
    int32 Launches = 0;
    int32 LastTag = 0;
    // Cleared by a test to act as a full pool.
    bool bAccept = true;
};
IMPLEMENT_CLASS(UAcceptingTearGasPool);

class UAcceptingVuvedePool : public UVertigyroVuvedePoolComponent
{
    // The comma operator counts the shot first and then returns true, so both weapons succeed on
    // each call.
    DECLARE_CLASS(UAcceptingVuvedePool, UVertigyroVuvedePoolComponent)
    bool LaunchMissile(const FVector&, const FVector&, int32) override { return ++Missiles, true; }
    bool FireMachineGun(const FVector&, const FVector&, int32) override { return ++Rounds, true; }
    int32 Missiles = 0;
    int32 Rounds = 0;
};
IMPLEMENT_CLASS(UAcceptingVuvedePool);

// A winch that only counts its toggles.
class AToolTestPawn : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AToolTestPawn, AVertigyroHelicopterPawn)
    void ToggleRopeFromDebugPanel() override
    {
        ++RopeToggles;
        // The flag flips as it would with a real winch, so the second harness use finds the rope
        // out and stows it.
        bRopeDeployed = !bRopeDeployed;
    }
    int32 RopeToggles = 0;
};
IMPLEMENT_CLASS(AToolTestPawn);

// A locally controlled pawn on the null audio back end, its pools taking every launch.
class VertigyroHelicopterToolUseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both sounds are written before the world and its audio subsystem exist. They are the
        // ones whose slots the tests listen to: the refusal and the machine gun.
        Install.WriteSound("NOEQUIP.WAV");
        Install.WriteSound("MACHGUN1.WAV");
        World = std::make_unique<FTestWorld>();
        Audio = UVertigyroAudioSubsystem::Get(World->World);
        // A fatal failure here leaves SetUp and keeps the test body from running, so no test meets
        // the null pawn.
        ASSERT_TRUE(Audio && Audio->IsReady());
        Pawn = (*World)->SpawnActor<AToolTestPawn>();
        (*World)->SpawnActor<APlayerController>()->Possess(Pawn);
        TearGas = NewObject<UAcceptingTearGasPool>(Pawn, "TestTearGasPool");
        Weapons = NewObject<UAcceptingVuvedePool>(Pawn, "TestVuvedePool");
        Pawn->TearGasPool = TearGas;
        Pawn->VuvedePool = Weapons;
    }

    void SetType(int32 TypeIndex, const char* Name)
    {
        // The index and the name are set separately and must agree: the index governs what can be
        // carried, while the name is only seen in the notice text.
        Pawn->ActiveHelicopterTypeIndex = TypeIndex;
        Pawn->HelicopterTypeName = Name;
    }

    // Members are destroyed in reverse order, so the world goes before the install whose sound
    // files it plays.
    FAudioTestInstall Install;
    std::unique_ptr<FTestWorld> World;
    UVertigyroAudioSubsystem* Audio = nullptr;
    AToolTestPawn* Pawn = nullptr;
    UAcceptingTearGasPool* TearGas = nullptr;
    UAcceptingVuvedePool* Weapons = nullptr;
};
} // namespace

TEST_F(VertigyroHelicopterToolUseTest, RefusalsNameTheToolAndOnlyTheFirstTwoSoundTheRefusal)
{
    const struct
    {
        const char* What;
        int32 TypeIndex;
        const char* TypeName;
        EVertigyroHelicopterTool Tool;
        const char* Notice;
        bool bRefusalSound;
    } Cases[] = {
        {"a cannon not owned", JetRanger, "Jet Ranger", EVertigyroHelicopterTool::WaterCannon,
         "Water Cannon not installed (message 0x2a9).", true},
        {"the missile on an unarmed type", JetRanger, "Jet Ranger", EVertigyroHelicopterTool::VuvedeMissile,
         "Vuvede Missile is not available on the Jet Ranger.", true},
        {"tear gas not fitted", JetRanger, "Jet Ranger", EVertigyroHelicopterTool::TearGas,
         "Tear Gas not installed (message 0x2ac).", true},
        {"an empty bucket", JetRanger, "Jet Ranger", EVertigyroHelicopterTool::WaterBucket,
         "Bucket empty (message 0x2a7).", false},
    };
    // Without ownership the last case would be refused as not installed and would never get as far
    // as the empty bucket.
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::WaterBucket, true);
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // A refusal sound left over from the previous case would make the silent bucket case fail.
        Audio->StopSlot(RefusalSlot);
        SetType(Case.TypeIndex, Case.TypeName);
        EXPECT_FALSE(Pawn->UseTool(Case.Tool));
        EXPECT_EQ(Pawn->ToolNotice, Case.Notice);
        EXPECT_EQ(Audio->IsSlotPlaying(RefusalSlot), Case.bRefusalSound);
    }
}

TEST_F(VertigyroHelicopterToolUseTest, TheActiveToolIsTheSelectedOneWhereverItCanBeCarried)
{
    SetType(JetRanger, "Jet Ranger");
    Pawn->SetSelectedTool(EVertigyroHelicopterTool::WaterCannon);
    EXPECT_EQ(Pawn->GetActiveTool(), EVertigyroHelicopterTool::WaterCannon) << "selectable, though not owned";

    // The bucket is taken away so that it cannot be the tool that stands in; the megaphone is then
    // the one found.
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::WaterBucket, false);
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::Megaphone, true);
    Pawn->SetSelectedTool(EVertigyroHelicopterTool::VuvedeMissile);
    EXPECT_EQ(Pawn->GetActiveTool(), EVertigyroHelicopterTool::Megaphone) << "the first available tool stands in";
    // The selection itself stays on the missile, which is how the notice can name both the tool
    // asked for and the one in use.
    Pawn->UpdateToolFallbackNotice();
    EXPECT_EQ(Pawn->ToolNotice, "Vuvede Missile is not available on this model; using Megaphone.");
}

TEST_F(VertigyroHelicopterToolUseTest, TearGasSpendsGrantedRoundsFirstAndReloadsForASecond)
{
    SetType(JetRanger, "Jet Ranger");
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::TearGas, true);
    // Three career rounds and two granted ones make five. The first shot takes a granted one, so
    // the notice reports 1 + 3 = 4 left.
    Pawn->EquipmentState.CareerTearGasRounds = 3;
    Pawn->EquipmentState.DebugTearGasRounds = 2;

    EXPECT_TRUE(Pawn->UseTool(EVertigyroHelicopterTool::TearGas));
    EXPECT_EQ(Pawn->EquipmentState.DebugTearGasRounds, 1);
    EXPECT_EQ(Pawn->EquipmentState.CareerTearGasRounds, 3);
    EXPECT_EQ(Pawn->ToolNotice, "Tear gas fired (4 round(s) left).");
    EXPECT_EQ(TearGas->LastTag, -1);
    EXPECT_FLOAT_EQ(Pawn->ToolCooldownSeconds, 1.0f);

    // The notice shows one decimal, so 0.55 reads as 0.6.
    Pawn->ToolCooldownSeconds = 0.55f;
    EXPECT_FALSE(Pawn->UseTool(EVertigyroHelicopterTool::TearGas));
    EXPECT_EQ(Pawn->ToolNotice, "Tear gas reloading (0.6s).");
    EXPECT_EQ(TearGas->Launches, 1) << "the pool is not asked while reloading";
    EXPECT_EQ(Pawn->EquipmentState.DebugTearGasRounds + Pawn->EquipmentState.CareerTearGasRounds, 4);
    EXPECT_FALSE(Audio->IsSlotPlaying(RefusalSlot));

    Pawn->ToolCooldownSeconds = 0.0f;
    // The pool is asked before a round is spent: a refusal costs the reload time but leaves all
    // four rounds.
    TearGas->bAccept = false;
    EXPECT_FALSE(Pawn->UseTool(EVertigyroHelicopterTool::TearGas));
    EXPECT_EQ(Pawn->ToolNotice, "Tear gas pool full (ten canisters already in the air).");
    EXPECT_FLOAT_EQ(Pawn->ToolCooldownSeconds, 1.0f) << "a refused launch still reloads";
    EXPECT_EQ(Pawn->EquipmentState.DebugTearGasRounds + Pawn->EquipmentState.CareerTearGasRounds, 4);

    Pawn->ToolCooldownSeconds = 0.0f;
    // Both counters must be zero, since either kind of round can be fired. With nothing to fire,
    // no reload starts.
    Pawn->EquipmentState.CareerTearGasRounds = 0;
    Pawn->EquipmentState.DebugTearGasRounds = 0;
    EXPECT_FALSE(Pawn->UseTool(EVertigyroHelicopterTool::TearGas));
    EXPECT_EQ(Pawn->ToolNotice, "Out of tear gas rounds (message 0x2ac).");
    EXPECT_FLOAT_EQ(Pawn->ToolCooldownSeconds, 0.0f);
}

TEST_F(VertigyroHelicopterToolUseTest, TheWeaponsShareTheLauncherCooldownAndTheGunLoopsOnce)
{
    SetType(Vuvede, "Vuvede");
    EXPECT_TRUE(Pawn->UseTool(EVertigyroHelicopterTool::VuvedeMissile));
    EXPECT_EQ(Pawn->ToolNotice, "Missile away.");
    // The first missile set the shared cooldown to one second and nothing has run it down, so the
    // second use is refused before it reaches the pool.
    EXPECT_FALSE(Pawn->UseTool(EVertigyroHelicopterTool::VuvedeMissile));
    EXPECT_EQ(Pawn->ToolNotice, "Missile reloading (1.0s).");
    EXPECT_EQ(Weapons->Missiles, 1);

    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::TearGas, true);
    EXPECT_FALSE(Pawn->UseTool(EVertigyroHelicopterTool::TearGas)) << "the missile delays the tear gas too";
    EXPECT_EQ(TearGas->Launches, 0);

    // The launcher's cooldown is still running here, yet both shots succeed: the machine gun does
    // not wait for it.
    for (int32 Shot = 0; Shot < 2; ++Shot)
    {
        EXPECT_TRUE(Pawn->UseTool(EVertigyroHelicopterTool::VuvedeMachineGun));
    }
    EXPECT_EQ(Weapons->Rounds, 2) << "one round a use";
    EXPECT_EQ(Pawn->ToolNotice, "Machine gun firing.");
    EXPECT_TRUE(Audio->IsSlotPlaying(MachineGunSlot));

    // A pawn without a pool reports the same notice as a full rack. The cooldown is cleared first,
    // or the reloading notice would come instead.
    Pawn->VuvedePool = nullptr;
    Pawn->ToolCooldownSeconds = 0.0f;
    EXPECT_FALSE(Pawn->UseTool(EVertigyroHelicopterTool::VuvedeMissile));
    EXPECT_EQ(Pawn->ToolNotice, "Missile rack full (ten already in the air).");
}

TEST_F(VertigyroHelicopterToolUseTest, WaterAndHarnessUsesSayWhatHappens)
{
    SetType(JetRanger, "Jet Ranger");
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::WaterCannon, true);
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::RescueHarness, true);
    EXPECT_FALSE(Pawn->UseTool(EVertigyroHelicopterTool::WaterCannon));
    EXPECT_EQ(Pawn->ToolNotice, "Out of water (message 0x2a7).");
    // Ten pounds are enough for one use of the cannon; with none it is refused although it is
    // owned.
    Pawn->BucketWaterPounds = 10;
    EXPECT_TRUE(Pawn->UseTool(EVertigyroHelicopterTool::WaterCannon));
    EXPECT_EQ(Pawn->ToolNotice, "");

    EXPECT_TRUE(Pawn->UseTool(EVertigyroHelicopterTool::RescueHarness));
    EXPECT_EQ(Pawn->ToolNotice, "Harness lowering.");
    EXPECT_TRUE(Pawn->UseTool(EVertigyroHelicopterTool::RescueHarness));
    EXPECT_EQ(Pawn->ToolNotice, "Harness stowing.");
    EXPECT_EQ(Pawn->RopeToggles, 2);
    // Count is the end marker of the tools, not a tool, so using it fails.
    EXPECT_FALSE(Pawn->UseTool(EVertigyroHelicopterTool::Count));
}

TEST_F(VertigyroHelicopterToolUseTest, SelectionCyclesOverTheTypesToolsAndIgnoresNoTool)
{
    // Seven tools less the two weapons leave a ring of five for the unarmed type. 2147483647
    // modulo 5 is 2, so the huge step lands two places past the bucket, on the water cannon.
    const struct
    {
        const char* What;
        int32 TypeIndex;
        EVertigyroHelicopterTool From;
        int32 Delta;
        EVertigyroHelicopterTool Expected;
    } Cases[] = {
        {"back from the bucket, unarmed", JetRanger, EVertigyroHelicopterTool::WaterBucket, -1,
         EVertigyroHelicopterTool::TearGas},
        {"back from the bucket, armed", Vuvede, EVertigyroHelicopterTool::WaterBucket, -1,
         EVertigyroHelicopterTool::VuvedeMachineGun},
        {"forward past the weapons, unarmed", JetRanger, EVertigyroHelicopterTool::TearGas, 1,
         EVertigyroHelicopterTool::WaterBucket},
        {"a zero step", JetRanger, EVertigyroHelicopterTool::Megaphone, 0, EVertigyroHelicopterTool::Megaphone},
        {"a step as large as an int", JetRanger, EVertigyroHelicopterTool::WaterBucket, 2147483647,
         EVertigyroHelicopterTool::WaterCannon},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Pawn->ActiveHelicopterTypeIndex = Case.TypeIndex;
        Pawn->SetSelectedTool(Case.From);
        // Set after the starting tool is selected, because a change of tool clears it.
        Pawn->bPrimaryToolHeld = true;
        Pawn->CycleSelectedTool(Case.Delta);
        EXPECT_EQ(Pawn->GetSelectedTool(), Case.Expected);
        EXPECT_EQ(Pawn->bPrimaryToolHeld, Case.Delta == 0) << "a change clears the use flags";
    }
    // The water cannon is left over from the last case, and an invalid selection must not replace
    // it.
    Pawn->SetSelectedTool(EVertigyroHelicopterTool::Count);
    EXPECT_EQ(Pawn->GetSelectedTool(), EVertigyroHelicopterTool::WaterCannon) << "7 is never stored";

    Pawn->StartPrimaryToolUse();
    EXPECT_TRUE(Pawn->bPrimaryToolHeld && Pawn->bPrimaryToolUsePending);
    // Clearing the pending flag by hand plays the part of a use that was carried out while the
    // button stays down.
    Pawn->bPrimaryToolUsePending = false;
    Pawn->StartPrimaryToolUse();
    EXPECT_FALSE(Pawn->bPrimaryToolUsePending) << "held already: no second use";
    Pawn->StopPrimaryToolUse();
    EXPECT_FALSE(Pawn->bPrimaryToolHeld);
}

TEST_F(VertigyroHelicopterToolUseTest, MegaphoneMessagesWrapAndABroadcastSelectsTheMegaphone)
{
    // There are five messages, 0 to 4, so one step back from the first wraps to the last.
    Pawn->CycleMegaphoneMessage(-1);
    EXPECT_EQ(Pawn->GetSelectedMegaphoneMessage(), 4);
    Pawn->SetSelectedMegaphoneMessage(5);
    EXPECT_EQ(Pawn->GetSelectedMegaphoneMessage(), 4);
    EXPECT_FALSE(Pawn->SendMegaphoneMessage(5));

    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::Megaphone, true);
    // Another tool is selected first, so that the broadcast has a selection to change.
    Pawn->SetSelectedTool(EVertigyroHelicopterTool::TearGas);
    EXPECT_TRUE(Pawn->SendMegaphoneMessage(2)) << "true with the spot out of reach";
    EXPECT_EQ(Pawn->GetSelectedTool(), EVertigyroHelicopterTool::Megaphone);
    EXPECT_EQ(Pawn->ToolNotice, "Broadcast 'Evacuate'.");
    EXPECT_EQ(Pawn->MegaphoneCarousel, nullptr) << "no carousel without a gamepad";
}

TEST_F(VertigyroHelicopterToolUseTest, VoicesPlayInNameOrderIgnoringCaseAndWrap)
{
    // The files must exist before the first voice is played, since that call scans the folder. In
    // plain byte order "MG_00_b" would come before "mg_00_A", as capitals sort first, so the list
    // below only fits a comparison that ignores case.
    Install.WriteSound("English/MG_00_b.WAV");
    Install.WriteSound("English/mg_00_A.WAV");
    Install.WriteSound("English/MG_01_X.WAV");
    Install.Folder.MakeFolder("Work/Vertigyro/sound/English/MG_02_folder.WAV");
    const std::string English = Install.SoundFolder() + "/English/";

    // Each voice played adds one loose component, so the growth of this list counts the voices.
    const size_t Before = Audio->GetLooseComponents().size();
    Pawn->PlayMegaphoneVoice(0);
    ASSERT_TRUE(Pawn->bMegaphoneVoicesScanned);
    EXPECT_EQ(Pawn->MegaphoneVoiceFiles[0],
              (std::vector<std::string>{English + "mg_00_A.WAV", English + "MG_00_b.WAV"}));
    EXPECT_EQ(Pawn->MegaphoneVoiceFiles[1], (std::vector<std::string>{English + "MG_01_X.WAV"}));
    EXPECT_TRUE(Pawn->MegaphoneVoiceFiles[2].empty()) << "folders are not voices";
    EXPECT_EQ(Audio->GetLooseComponents().size(), Before + 1);
    EXPECT_EQ(Pawn->MegaphoneVoiceCursors[0], 1);
    Pawn->PlayMegaphoneVoice(0);
    EXPECT_EQ(Pawn->MegaphoneVoiceCursors[0], 0) << "wrapped";
    EXPECT_EQ(Audio->GetLooseComponents().size(), Before + 2);

    // Message 1 has a single file: a cursor of 7 is brought back to 0, the file plays, and the
    // step to 1 wraps to 0.
    Pawn->MegaphoneVoiceCursors[1] = 7;
    Pawn->PlayMegaphoneVoice(1);
    EXPECT_EQ(Pawn->MegaphoneVoiceCursors[1], 0) << "clamped into the list, then advanced";
    Pawn->PlayMegaphoneVoice(2);
    Pawn->PlayMegaphoneVoice(5);
    EXPECT_EQ(Audio->GetLooseComponents().size(), Before + 3) << "no files, or no such message: silence";
}

namespace
{
// A pedestrian that reacts to every event it is asked about.
class AReactingAgent : public AVertigyroGroundAgent
{
    DECLARE_CLASS(AReactingAgent, AVertigyroGroundAgent)
    bool ReactToEvent(const FVertigyroReactionEvent& Event) override
    {
        ++Reactions;
        LastValue = Event.Value;
        return true;
    }
    int32 Reactions = 0;
    // Starts at -1, so an agent that was never asked cannot pass for one that received the value
    // 3.
    int32 LastValue = -1;
};
IMPLEMENT_CLASS(AReactingAgent);
} // namespace

TEST(VertigyroHelicopterReactions, AgentsOnTheSpiralReactAndABroadcastOutOfReachStirsNone)
{
    FTestWorld World(false);
    HelicopterFlightWorld::BuildFlightWorld(World);
    AVertigyroHelicopterPawn* const Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
    const FIntPoint Centre(40, 40);
    std::vector<AReactingAgent*> Agents;
    // The agents fill a 7 by 7 block row by row, so the index is (Y + 3) * 7 + X + 3: the centre
    // is 24, its neighbour at X + 1 is 25, and index 0 is the corner at (-3, -3).
    for (int32 Y = -3; Y <= 3; ++Y)
    {
        for (int32 X = -3; X <= 3; ++X)
        {
            AReactingAgent* const Agent = World->SpawnActor<AReactingAgent>();
            Agent->SetActorLocation(HelicopterFlightWorld::TileCentre(Centre + FIntPoint(X, Y)));
            Agents.push_back(Agent);
        }
    }
    FVertigyroReactionEvent Event;
    Event.Source = Agents[24];
    Event.TileX = Centre.X;
    Event.TileY = Centre.Y;
    Event.Value = 3;
    EXPECT_EQ(Pawn->ReactAgentsNearTile(Event, 5), 23) << "24 tiles, the source (on the centre) skipped";
    EXPECT_EQ(Agents[24]->Reactions, 0);
    EXPECT_EQ(Agents[0]->Reactions, 0) << "three tiles out";
    EXPECT_EQ(Agents[25]->LastValue, 3);
    // With the pawn as the source, the agent on the centre is no longer skipped and reacts for the
    // first time.
    Event.Source = Pawn;
    EXPECT_EQ(Pawn->ReactAgentsOnTile(Event), 1);
    // A negative tile lies outside the map, so both searches find nobody.
    Event.TileX = -1;
    EXPECT_EQ(Pawn->ReactAgentsNearTile(Event, 5), 0);
    EXPECT_EQ(Pawn->ReactAgentsOnTile(Event), 0);

    int32 Before = 0;
    for (const AReactingAgent* Agent : Agents)
    {
        Before += Agent->Reactions;
    }
    // The spot is filled in by hand, without a ray, so that only the band differs between the two
    // broadcasts.
    Pawn->SpotlightTarget.bValid = true;
    Pawn->SpotlightTarget.TileX = Centre.X;
    Pawn->SpotlightTarget.TileY = Centre.Y;
    Pawn->SpotlightTarget.Band = 3;
    // The result is true even though nobody is in reach, so it says nothing about who heard the
    // message.
    EXPECT_TRUE(Pawn->BroadcastMegaphoneMessage());
    int32 After = 0;
    for (const AReactingAgent* Agent : Agents)
    {
        After += Agent->Reactions;
    }
    EXPECT_EQ(After, Before) << "band 3 is out of the megaphone's reach";
    Pawn->SpotlightTarget.Band = 2;
    Pawn->BroadcastMegaphoneMessage();
    // One reaction came from the single-tile call above and one from this broadcast; the one at
    // band 3 added none.
    EXPECT_EQ(Agents[24]->Reactions, 2) << "the spot's own tile hears it";
}

TEST_F(VertigyroHelicopterToolUseTest, TearGasTracesEachRefusalAndLaunchForTheRiotLog)
{
    // The capture has to exist before the first use, or that refusal's line would be missed.
    FLogCapture Log(/*bMuteStderr=*/true);
    SetType(JetRanger, "Jet Ranger");
    Pawn->UseTool(EVertigyroHelicopterTool::TearGas);
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::TearGas, true);
    Pawn->EquipmentState.CareerTearGasRounds = 2;
    Pawn->UseTool(EVertigyroHelicopterTool::TearGas);
    // Overwrites the full second that the shot has just set. The log prints two decimals, where
    // the notice shows one.
    Pawn->ToolCooldownSeconds = 0.25f;
    Pawn->UseTool(EVertigyroHelicopterTool::TearGas);
    Pawn->ToolCooldownSeconds = 0.0f;
    Pawn->EquipmentState.CareerTearGasRounds = 0;
    Pawn->UseTool(EVertigyroHelicopterTool::TearGas);
    // The second line has 2 - 1 = 1 round left. It also shows that a shot counts as fired when its
    // sound is refused; SetUp writes no file named TGSHWH.
    for (const char* Line :
         {"TEARGAS refused: the launcher is not fitted (NOEQUIP).",
          "TEARGAS fired: 1 round(s) left, TGSHWH REFUSED by the audio subsystem.",
          "TEARGAS refused: reloading (0.25s left).", "TEARGAS refused: no rounds loaded (canister count is 0)."})
    {
        // Exactly one match each, so a use that logged its outcome twice would fail as well as one
        // that logged nothing.
        EXPECT_EQ(Log.CountContaining(Line), 1) << Line;
    }
}
