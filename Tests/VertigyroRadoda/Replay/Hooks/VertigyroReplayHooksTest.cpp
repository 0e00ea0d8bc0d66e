/*
 * Tests the free functions that report events, sounds and effect spawns to a replay recorder, and
 * the frame time used in review. Reports go to the installed hooks and are dropped when there are
 * none. FScopedReplayEventSource supplies the source for events that name none. Hooks, source and
 * the review switch are process-wide state, so the tests put them back before they end.
 */
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Replay/Hooks/VertigyroReplayFrameTime.h"

#include "Object/ObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
// The hooks are plain function pointers and cannot capture, so what they receive is kept in these
// globals, which a test must clear first.
std::vector<FVertigyroReplayEventInput> GEvents;
std::vector<std::pair<std::string, FVertigyroReplayEffectSpawn>> GSpawns;

void OnEvent(const FVertigyroReplayEventInput& Input)
{
    GEvents.push_back(Input);
}

void OnSpawn(const std::string& Id, const FVertigyroReplayEffectSpawn& Spawn)
{
    GSpawns.emplace_back(Id, Spawn);
}
} // namespace

TEST(VertigyroReplayHooksTest, ReportsReachOnlyAnInstalledHook)
{
    GEvents.clear();
    GSpawns.clear();
    RecordReplaySound(5, 3, 1, FVector(1.0, 2.0, 3.0), true);
    RecordReplayEvent(3, "lost", nullptr, 7);
    RecordReplayEffectSpawn("Pool.Effect", FVertigyroReplayEffectSpawn());
    EXPECT_TRUE(GEvents.empty());
    EXPECT_TRUE(GSpawns.empty());

    SetReplayEventHook(&OnEvent);
    SetReplayEffectSpawnHook(&OnSpawn);
    UObject* const Agent = NewObject<UObject>(nullptr, "Agent");
    UObject* const Mission = NewObject<UObject>(nullptr, "Mission");
    {
        FScopedReplayEventSource Scope(Agent);
        RecordReplayEvent(1, "decided", nullptr, 12);
        // An explicit source wins over the scope: this event is expected with Mission, though
        // Agent is the current source.
        RecordReplayEvent(3, std::nullopt, Mission, -1);
        {
            FScopedReplayEventSource Inner(Mission);
            EXPECT_EQ(GetCurrentReplayEventSource(), Mission);
        }
        EXPECT_EQ(GetCurrentReplayEventSource(), Agent);
        RecordReplaySound(6, 40, 0, FVector::ZeroVector, false);
    }
    EXPECT_EQ(GetCurrentReplayEventSource(), nullptr);
    FVertigyroReplayEffectSpawn Spawn;
    Spawn.IntA = 9;
    RecordReplayEffectSpawn("Heli.Smoke", Spawn);
    SetReplayEventHook(nullptr);
    SetReplayEffectSpawnHook(nullptr);
    // Comes after the hooks are removed, so it must not become a fourth event.
    RecordReplaySound(5, 1, 0, FVector::ZeroVector, true);

    ASSERT_EQ(GEvents.size(), 3u);
    EXPECT_EQ(GEvents[0].Kind, 1);
    EXPECT_EQ(GEvents[0].Text, "decided");
    EXPECT_EQ(GEvents[0].Source, Agent);
    EXPECT_EQ(GEvents[0].Value, 12);
    EXPECT_FALSE(GEvents[0].HasPosition);
    EXPECT_EQ(GEvents[1].Source, Mission);
    EXPECT_FALSE(GEvents[1].Text.has_value());
    // Sounds carry no text and no source, whatever the scope.
    EXPECT_EQ(GEvents[2].Kind, 6);
    EXPECT_EQ(GEvents[2].SoundId, 40);
    EXPECT_EQ(GEvents[2].Source, nullptr);
    EXPECT_EQ(GEvents[2].Value, -1);
    ASSERT_EQ(GSpawns.size(), 1u);
    EXPECT_EQ(GSpawns[0].first, "Heli.Smoke");
    EXPECT_EQ(GSpawns[0].second.IntA, 9);
    // Both objects are marked for destruction before the purge, so that they do not live on into
    // later tests.
    Agent->ConditionalBeginDestroy();
    Mission->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST(VertigyroReplayHooksTest, EffectSpawnRecordLayout)
{
    const FVertigyroReplayEffectSpawn Spawn;
    EXPECT_EQ(offsetof(FVertigyroReplayEffectSpawn, Frame), 0u);
    EXPECT_EQ(offsetof(FVertigyroReplayEffectSpawn, Location), 24u);
    // Four floats from offset 60 make the record at least 76 bytes in memory, more than the 72 a
    // spawn takes in a clip file, so the two layouts must not be mixed up.
    EXPECT_EQ(offsetof(FVertigyroReplayEffectSpawn, Color), 60u);
    EXPECT_EQ(Spawn.IntB, -1);
    EXPECT_EQ(Spawn.ByteA, 255);
    EXPECT_EQ(Spawn.Color[3], 1.0f);
}

TEST(VertigyroReplayHooksTest, FrameDeltaIsUnchangedOutsideReview)
{
    EXPECT_FLOAT_EQ(GetReplayFrameDeltaSeconds(0.0001f), 0.0001f);
    SetReplayReviewRealTime(true);
    // The first measurement has nothing to measure from; later ones in the frame repeat it.
    EXPECT_EQ(GetReplayFrameDeltaSeconds(0.0001f), 0.0f);
    // The 0.5 is ignored: in review the result is measured, not taken from the argument.
    EXPECT_EQ(GetReplayFrameDeltaSeconds(0.5f), 0.0f);
    SetReplayReviewRealTime(false);
    EXPECT_FLOAT_EQ(GetReplayFrameDeltaSeconds(0.25f), 0.25f);
}
