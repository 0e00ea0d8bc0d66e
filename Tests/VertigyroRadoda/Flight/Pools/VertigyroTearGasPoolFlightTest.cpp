/*
 * Checks the tear-gas pool from launch to freed slot: slot choice, recording, fixed time steps,
 * the canister's fuse and cloud, and the log lines. Most tests use a pool without a world and
 * drive it through LaunchCanister and AdvanceFrame; the last flies in the helicopter's collision
 * world. Times and speeds are 16.16 fixed point, which is why the expected step counts fall one
 * past the round number. Puffs are seen through the replay recorder, which has to be alive while
 * they are spawned.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Math/MathUtility.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "World/Actor.h"

#include "Fixtures/Scopes/ScopedConsoleValue.h"

#include "TearGasPoolTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace VertigyroTearGasPool;

namespace
{
// Five seconds. A step takes 3276, so 100 steps use 327600 of the 327680 and leave 80; the 101st
// step runs the fuse out.
constexpr int32 FlightFuse = 5 * 65536;

// Steps flown by a canister still in flight, read off its fuse.
int32 StepsFlown(const FVertigyroTearGasCanister& Canister)
{
    // Holds only before the burst, while each step still takes StepFixed off the fuse.
    return (FlightFuse - Canister.Projectile.Fuse) / StepFixed;
}
} // namespace

TEST(VertigyroTearGasPoolFlight, LaunchesTakeTheFirstFreeSlotAndAnEleventhIsRefused)
{
    UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(nullptr, "Pool");
    // A fixed seed makes the random spin angles checked below the same on each run.
    FMath::RandInit(3);
    for (int32 Launch = 0; Launch < SlotCount; ++Launch)
    {
        // The launch number goes into both X and the tag, so a slot shows which launch filled it.
        // The direction has length 2 on purpose: it has to come out as a unit vector, 65536 in
        // fixed point.
        ASSERT_TRUE(Pool->LaunchCanister(FVector(Launch, 0.0, 500.0), FVector(0.0, 2.0, 0.0), 65536, Launch));
    }
    EXPECT_FALSE(Pool->LaunchCanister(FVector(0.0), FVector(1.0, 0.0, 0.0), 0, -1)) << "the eleventh";
    const FVertigyroTearGasCanister& Third = Pool->Canisters[3];
    EXPECT_EQ(Third.Location, FVector(3.0, 0.0, 500.0));
    EXPECT_EQ(Third.Tag, 3);
    EXPECT_EQ(Third.Projectile.Direction, FIntVector(0, 65536, 0));
    EXPECT_EQ(Third.Projectile.Speed, 51 * 65536) << "the bonus over 50 units per second";
    EXPECT_EQ(Third.Projectile.Fuse, FlightFuse);
    // Half a second, which ten steps of 3276 leave 8 short of used up, so the first smoke comes on
    // the eleventh.
    EXPECT_EQ(Third.Projectile.PuffTimer, 32768);
    for (const FVertigyroTearGasCanister& Canister : Pool->Canisters)
    {
        EXPECT_GE(Canister.SpinDeg, 0.0f);
        EXPECT_LE(Canister.SpinDeg, 360.0f);
    }

    // Opens a gap in the middle of a full pool; the next launch has to land in it.
    Pool->Canisters[6].bActive = 0;
    ASSERT_TRUE(Pool->LaunchCanister(FVector(0.0), FVector(1.0, 0.0, 0.0), std::numeric_limits<int32>::max(), -1));
    EXPECT_EQ(Pool->Canisters[6].Projectile.Speed, std::numeric_limits<int32>::max()) << "a huge bonus saturates";
    Pool->ClearAllCanisters();
    EXPECT_EQ(Pool->CountActive(), 0);
    // Clearing puts the whole slot back to its default value, not just its active flag.
    EXPECT_EQ(Pool->Canisters[6], FVertigyroTearGasCanister());
}

TEST(VertigyroTearGasPoolFlight, ALaunchIsRecordedForReviewUnderTheStableId)
{
    FTestWorld World;
    FActorSpawnParameters Parameters;
    Parameters.Name = "Helicopter";
    AActor* const Owner = World->SpawnActor<AActor>(Parameters);
    UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(Owner, "TearGasPool");
    ASSERT_TRUE(Pool->LaunchCanister(FVector(1.0), FVector(1.0, 0.0, 0.0), 0, -1)) << "not recording";
    EXPECT_TRUE(FRecordedTearGasSpawns::Spawns().empty());
    {
        // Recording lasts for this block: the constructor empties the list and installs the hook,
        // and the destructor removes it.
        FRecordedTearGasSpawns Recording;
        ASSERT_TRUE(Pool->LaunchCanister(FVector(10.0, 20.0, 30.0), FVector(0.0, 0.0, -3.0), 4096, 7));
        ASSERT_EQ(Recording.Spawns().size(), 1u);
        const auto& [Id, Spawn] = Recording.Spawns()[0];
        EXPECT_EQ(Id, "Helicopter.TearGasPool");
        // Form 6 marks a launch, which keeps it apart from the puffs, recorded as form 1.
        EXPECT_EQ(Spawn.Form, 6);
        EXPECT_EQ(Spawn.IntA, 4096);
        EXPECT_EQ(Spawn.IntB, 7);
        EXPECT_EQ(std::vector<float>(Spawn.Location, Spawn.Location + 3), (std::vector<float>{10.0f, 20.0f, 30.0f}));
        EXPECT_EQ(std::vector<float>(Spawn.Direction, Spawn.Direction + 3), (std::vector<float>{0.0f, 0.0f, -3.0f}))
            << "the direction as given, for review to hand back";
    }
    // Without an owner the first half of the id is "None".
    EXPECT_EQ(NewObject<UVertigyroTearGasPoolComponent>(nullptr, "Loose")->GetStableId(), "None.Loose");
}

TEST(VertigyroTearGasPoolFlight, FramesRunFixedStepsUpToEightAndDropTheRest)
{
    struct FCase
    {
        const char* Name;
        float FrameSeconds;
        int32 Steps;
        int32 Accumulator;
    };
    // 0.1 s is 6554 units, or two steps of 3276 with 2 left over for the next frame. A whole
    // second would be 20 steps, but eight are run and the rest is dropped, so the accumulator ends
    // at 0 and no backlog builds up. Time that is negative or not a number adds nothing.
    const FCase Cases[] = {
        {"a tenth of a second", 0.1f, 2, 6554 - 2 * StepFixed},
        {"a twentieth", 0.05f, 1, 1},
        {"a whole second", 1.0f, 8, 0},
        {"a stall", 1.0e9f, 8, 0},
        {"not finite", std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {"negative", -0.5f, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(nullptr, "Pool");
        // Launched very high, so the canister meets nothing, and eight steps are far too few to
        // burn the fuse: StepsFlown stays valid.
        ASSERT_TRUE(Pool->LaunchCanister(FVector(0.0, 0.0, 1.0e5), FVector(1.0, 0.0, 0.0), 0, -1));
        Pool->AdvanceFrame(Case.FrameSeconds);
        EXPECT_EQ(StepsFlown(Pool->Canisters[0]), Case.Steps);
        EXPECT_EQ(Pool->StepAccumulator, Case.Accumulator);
    }
    UVertigyroTearGasPoolComponent* const Idle = NewObject<UVertigyroTearGasPoolComponent>(nullptr, "Idle");
    Idle->StepAccumulator = 3000;
    Idle->AdvanceFrame(0.1f);
    EXPECT_EQ(Idle->StepAccumulator, 0) << "an idle pool keeps no time";
}

// Straight up, high over nothing: it turns under gravity, trails smoke every 11th step, bursts on
// the 101st, puffs gas on that step and every 7th after, and frees its slot on the 601st after.
TEST(VertigyroTearGasPoolFlight, ACanisterLivesFiveSecondsInFlightAndThirtyInItsCloud)
{
    UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(nullptr, "Pool");
    UVertigyroParticleFXComponent* const Effects = NewObject<UVertigyroParticleFXComponent>(nullptr, "Effects");
    Pool->SetEffectsComponent(Effects);
    FLogCapture Log(/*bMuteStderr=*/true);
    FRecordedTearGasSpawns Recording;
    const double StartZ = 1.0e5;
    ASSERT_TRUE(Pool->LaunchCanister(FVector(0.0, 0.0, StartZ), FVector(0.0, 0.0, 1.0), 0, -1));
    Recording.MarkSeen();
    std::vector<int32> TrailSteps;
    std::vector<int32> GasSteps;
    double HighestZ = StartZ;
    int32 BurstStep = 0;
    int32 FreedStep = 0;
    // The limit lies a little past the expected step 702, so the loop still ends if the slot is
    // never freed.
    for (int32 Step = 1; Step <= 720 && FreedStep == 0; ++Step)
    {
        // 0.05 s adds 3277: one step a frame, the extra unit never makes up another.
        Pool->AdvanceFrame(0.05f);
        Effects->UpdateEffects(0.05f);
        const FVertigyroTearGasCanister& Canister = Pool->Canisters[0];
        HighestZ = std::max(HighestZ, Canister.Location.Z);
        if (Recording.TakePuffs(TrailPuff) > 0)
        {
            TrailSteps.push_back(Step);
        }
        if (Recording.TakePuffs(GasPuff) > 0)
        {
            GasSteps.push_back(Step);
        }
        // TakePuffs does not move the mark itself, so both kinds are counted over the same step's
        // spawns. Marking any earlier would hide the gas puffs.
        Recording.MarkSeen();
        if (BurstStep == 0 && Canister.Projectile.bLanded != 0)
        {
            BurstStep = Step;
        }
        if (Canister.bActive == 0)
        {
            FreedStep = Step;
        }
    }
    EXPECT_EQ(BurstStep, 101);
    // Thirty seconds are 1966080 units, and 600 steps of 3276 use 1965600, so the cloud ends on
    // the 601st step.
    EXPECT_EQ(FreedStep, 101 + 601);
    EXPECT_GT(HighestZ, StartZ + 100.0) << "it rose";
    EXPECT_LT(Pool->Canisters[0].Location.Z, StartZ) << "and fell";
    std::vector<int32> ExpectedTrail;
    for (int32 Step = 11; Step <= 100; Step += 11)
    {
        ExpectedTrail.push_back(Step);
    }
    EXPECT_EQ(TrailSteps, ExpectedTrail);
    ASSERT_FALSE(GasSteps.empty());
    EXPECT_EQ(GasSteps.front(), 101);
    // Step 696. The next puff would be due on 703, one step after the slot is freed.
    EXPECT_EQ(GasSteps.back(), 101 + 7 * 85);
    EXPECT_EQ(GasSteps.size(), 86u);
    EXPECT_EQ(Log.CountContaining("TEARGAS canister burst; the 30 s cloud starts now."), 1);
}

TEST(VertigyroTearGasPoolFlight, RiotLinesComeOnlyWhileTheVariableIsOn)
{
    for (const int32 Value : {0, 1})
    {
        SCOPED_TRACE(Value);
        const FScopedConsoleValue RiotLog("Vertigyro.Riot.Log", Value ? "1" : "0");
        ASSERT_NE(RiotLog.Variable, nullptr);
        FTearGasFlightWorld Test;
        // Starts after the world is built, so only lines from the flight itself are captured.
        FLogCapture Log(/*bMuteStderr=*/true);
        FVertigyroTearGasCanister& Canister =
            Test.Place(HelicopterFlightWorld::TileCentre({40, 40}) + FVector(0.0, 0.0, 300.0), FIntVector(), 0);
        // One unit of fuse is less than a step, so the single step of this frame bursts the
        // canister, which hangs still above the centre of tile (40,40).
        Canister.Projectile.Fuse = 1;
        Test.Pool->AdvanceFrame(0.05f);
        // The burst is required with the variable off as well, so a missing line means it was
        // silenced and not that nothing happened.
        ASSERT_EQ(Canister.Projectile.bLanded, 1);
        EXPECT_EQ(Log.CountContaining("TEARGAS canister burst; the 30 s cloud starts now."), Value);
        EXPECT_EQ(Log.CountContaining("TEARGAS puff on tile (40,40): 0 person/people gassed (mode 5 -> program 907)."),
                  Value);
    }
}
