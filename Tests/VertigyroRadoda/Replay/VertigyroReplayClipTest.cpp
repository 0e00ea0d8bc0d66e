/*
 * Checks the clip's own arithmetic without a world: turning frames into seconds and back,
 * resetting a take, and estimating its memory. The first two tests build a bare clip from an
 * interval and a frame count. The other two start from a small sample take or an empty clip,
 * change it by hand and compare the outcome with fixed values or a written-out sum.
 */
#include "Replay/VertigyroReplayClip.h"

#include "Fixtures/Replay/ReplayTakes.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
FVertigyroReplayClip MakeClip(float FrameInterval, int32 FrameCount)
{
    FVertigyroReplayClip Clip;
    Clip.FrameInterval = FrameInterval;
    Clip.FrameCount = FrameCount;
    return Clip;
}
} // namespace

TEST(VertigyroReplayClipTest, DurationRunsFromTheFirstFrameToTheLast)
{
    // Frames are points in time, so the length is the number of gaps: 21 frames have 20 gaps of
    // 0.05 s, which is 1.0 s. No frames must give 0 and not minus one gap.
    EXPECT_EQ(MakeClip(0.05f, 0).GetDuration(), 0.0f);
    EXPECT_EQ(MakeClip(0.05f, 1).GetDuration(), 0.0f);
    EXPECT_FLOAT_EQ(MakeClip(0.05f, 21).GetDuration(), 1.0f);
    EXPECT_FLOAT_EQ(MakeClip(0.05f, 21).FrameToSeconds(4.5f), 0.225f);
}

TEST(VertigyroReplayClipTest, FrameAtTimeRoundsHalvesUpWithinTheTake)
{
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    struct FCase
    {
        float Interval;
        int32 FrameCount;
        float Seconds;
        int32 Frame;
    };
    // 0.75 / 0.5 = 1.5 gives 2 and 1.25 / 0.5 = 2.5 gives 3, where rounding halves to even would
    // give 2. Results stay within 0 to 9 for ten frames. 3.0 / 1.0e-30 is far beyond an int32, so
    // the limit has to apply before the conversion. NaN and an interval of zero or less give frame
    // 0.
    const FCase Cases[] = {
        {0.05f, 10, 0.075f, 2},   {0.5f, 10, 0.75f, 2},
        {0.5f, 10, 1.25f, 3},     {0.5f, 10, 0.7f, 1},
        {0.5f, 10, 4.7f, 9},      {0.5f, 10, 1.0e30f, 9},
        {0.5f, 10, Infinity, 9},  {0.5f, 10, -0.2f, 0},
        {0.5f, 10, -Infinity, 0}, {0.5f, 10, std::numeric_limits<float>::quiet_NaN(), 0},
        {1.0e-30f, 10, 3.0f, 9},  {0.0f, 10, 1.0f, 0},
        {-0.5f, 10, 1.0f, 0},     {0.5f, 1, 1.0f, 0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(MakeClip(Case.Interval, Case.FrameCount).FrameAtTime(Case.Seconds), Case.Frame)
            << Case.Interval << " s, " << Case.FrameCount << " frames, at " << Case.Seconds;
    }
}

TEST(VertigyroReplayClipTest, ResetLeavesAnEmptyTakeAtTheDefaultInterval)
{
    FVertigyroReplayClip Clip = MakeSmallReplayTake();
    Clip.FrameInterval = 0.1f;
    Clip.Reset();
    EXPECT_TRUE(Clip.Name.empty() && Clip.CityKey.empty() && Clip.CityLabel.empty());
    EXPECT_TRUE(Clip.NameTable.empty() && Clip.EffectComponentIds.empty() && Clip.Tracks.empty() &&
                Clip.Events.empty() && Clip.EffectSpawns.empty());
    EXPECT_EQ(Clip.RecordedAt.GetTicks(), 0);
    EXPECT_EQ(Clip.FrameInterval, 0.05f);
    EXPECT_EQ(Clip.FrameCount, 0);
}

TEST(VertigyroReplayClipTest, MemoryEstimateCountsWhatTheArraysHaveRoomFor)
{
    FVertigyroReplayClip Clip;
    EXPECT_EQ(Clip.EstimateMemoryBytes(), 144);

    Clip.Tracks.reserve(3);
    Clip.Tracks.resize(2);
    Clip.Tracks[0].Label = "A label long enough to leave the small-string buffer";
    Clip.Tracks[0].Keys.reserve(10);
    Clip.Tracks[0].Keys.resize(1);
    Clip.Tracks[1].Description.FigureName = std::string(300, 'x');
    Clip.Events.reserve(4);
    Clip.Events.resize(1);
    Clip.Events[0].Text = "A mission message that is also too long for the buffer";
    Clip.EffectSpawns.reserve(5);
    Clip.NameTable.assign(100, std::string(50, 'n'));
    Clip.EffectComponentIds.assign(10, std::string(50, 'c'));

    // String capacities depend on the standard library, so they are read back from the strings
    // instead of being written as numbers.
    const int64 Labels = 2 * static_cast<int64>(Clip.Tracks[0].Label.capacity() + Clip.Tracks[1].Label.capacity());
    const int64 Texts = 2 * static_cast<int64>(Clip.Events[0].Text.capacity());
    // Reserved room counts, not size: 3 tracks, 10 keys, 4 events and 5 effect spawns, although
    // fewer are in use. The 300-character figure name, the name table and the component ids add
    // nothing for their length.
    EXPECT_EQ(Clip.EstimateMemoryBytes(), 144 + 96 * 3 + 2 * 96 + Labels + 56 * 10 + 56 * 4 + Texts + 76 * 5);
}
