/*
 * Checks how a replay track turns sparse keys into a pose at a fractional frame. The helpers build
 * tracks in memory and spread one number over several fields, so a single expected value tells
 * whether each field is blended or copied. SampleAt answers by return value and fills a sample
 * passed in; where it must refuse, the sample starts from a marker pose so that a partial write
 * would show.
 */
#include "Replay/VertigyroReplayTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Yaw goes into three angle fields, negated in VisualRotation so that a swapped field or a lost
// sign shows. NameIndex goes into both integer fields, which are expected to be copied and not
// blended.
FVertigyroReplayKey MakeKey(int32 Frame, float X, float Yaw, uint16 NameIndex)
{
    FVertigyroReplayKey Key;
    Key.Frame = Frame;
    Key.Sample.Location[0] = X;
    Key.Sample.Rotation[1] = Yaw;
    Key.Sample.VisualRotation[0] = -Yaw;
    Key.Sample.AuxAngleA = Yaw;
    Key.Sample.NameIndex = NameIndex;
    Key.Sample.SubIndex = NameIndex;
    return Key;
}

// Keys are stored in the order given; the tests here list them by rising frame.
FVertigyroReplayTrack MakeTrack(int32 FirstFrame, int32 LastFrame, std::vector<FVertigyroReplayKey> Keys)
{
    FVertigyroReplayTrack Track;
    Track.FirstFrame = FirstFrame;
    Track.LastFrame = LastFrame;
    Track.Keys = std::move(Keys);
    return Track;
}

// A sample no track here produces, to show what SampleAt left alone.
FVertigyroReplaySample Untouched()
{
    FVertigyroReplaySample Sample;
    Sample.Location[0] = -999.0f;
    Sample.Extra = 1;
    return Sample;
}
} // namespace

TEST(VertigyroReplayTrackTest, OneKeyHoldsFromTheFirstFrameToOnePastTheLastAndNoFurther)
{
    // The only key is at frame 3 while the range starts at 2, so frames 2 and 2.5 lie before it
    // and still get its pose. The upper limit is LastFrame + 1 = 7, with 7 itself included.
    const FVertigyroReplayTrack Track = MakeTrack(2, 6, {MakeKey(3, 7.0f, 45.0f, 4)});
    for (const float Frame : {2.0f, 2.5f, 3.0f, 6.0f, 7.0f})
    {
        FVertigyroReplaySample Sample = Untouched();
        ASSERT_TRUE(Track.SampleAt(Frame, Sample)) << Frame;
        EXPECT_FLOAT_EQ(Sample.Location[0], 7.0f) << Frame;
        EXPECT_EQ(Sample.NameIndex, 4) << Frame;
    }
    // NaN needs its own case: ordered comparisons with it are false, so a check for being below
    // the start or above the end would let it through.
    for (const float Frame : {1.99f, 7.01f, 1.0e9f, std::numeric_limits<float>::quiet_NaN()})
    {
        FVertigyroReplaySample Sample = Untouched();
        EXPECT_FALSE(Track.SampleAt(Frame, Sample)) << Frame;
        EXPECT_FLOAT_EQ(Sample.Location[0], -999.0f) << Frame;
        EXPECT_EQ(Sample.Extra, 1) << Frame;
    }
    // Frame 1 is inside the range 0 to 10, so the refusal comes from having no keys.
    FVertigyroReplaySample Sample = Untouched();
    EXPECT_FALSE(MakeTrack(0, 10, {}).SampleAt(1.0f, Sample));
    EXPECT_FLOAT_EQ(Sample.Location[0], -999.0f);
}

TEST(VertigyroReplayTrackTest, InterpolatesAnglesTheShortWayWithoutWrappingBack)
{
    const FVertigyroReplayTrack Track =
        MakeTrack(0, 20, {MakeKey(0, 10.0f, 170.0f, 1), MakeKey(4, 30.0f, -170.0f, 2), MakeKey(8, 30.0f, 10.0f, 3)});
    struct FCase
    {
        float Frame;
        float X;
        float Yaw;
        float VisualPitch;
        uint16 NameIndex;
    };
    // From 170 to -170 the short way is +20 degrees over 4 frames, so frame 1 gives 175 and frame
    // 3 gives 185, left above 180. Frame 4 returns the second key's own -170. From -170 to 10 is
    // exactly a half turn and keeps its sign: yaw rises to -80 at frame 6 while the negated pitch
    // falls from 170 to 80. Indices stay those of the earlier key until the next is reached.
    const FCase Cases[] = {
        {0.0f, 10.0f, 170.0f, -170.0f, 1}, {1.0f, 15.0f, 175.0f, -175.0f, 1}, {3.0f, 25.0f, 185.0f, -185.0f, 1},
        {4.0f, 30.0f, -170.0f, 170.0f, 2}, {6.0f, 30.0f, -80.0f, 80.0f, 2},   {8.0f, 30.0f, 10.0f, -10.0f, 3},
        {20.5f, 30.0f, 10.0f, -10.0f, 3},
    };
    for (const FCase& Case : Cases)
    {
        FVertigyroReplaySample Sample;
        ASSERT_TRUE(Track.SampleAt(Case.Frame, Sample)) << Case.Frame;
        EXPECT_FLOAT_EQ(Sample.Location[0], Case.X) << Case.Frame;
        EXPECT_FLOAT_EQ(Sample.Rotation[1], Case.Yaw) << Case.Frame;
        EXPECT_FLOAT_EQ(Sample.VisualRotation[0], Case.VisualPitch) << Case.Frame;
        EXPECT_FLOAT_EQ(Sample.AuxAngleA, Case.Yaw) << Case.Frame;
        EXPECT_EQ(Sample.NameIndex, Case.NameIndex) << Case.Frame;
        EXPECT_EQ(Sample.SubIndex, Case.NameIndex) << Case.Frame;
    }
}

TEST(VertigyroReplayTrackTest, BeforeTheFirstKeyTheFirstKeyAndAtFullWeightTheNextFloatsWithTheEarlierIndices)
{
    FVertigyroReplaySample Sample;
    ASSERT_TRUE(MakeTrack(0, 10, {MakeKey(5, 1.0f, 20.0f, 6), MakeKey(9, 2.0f, 30.0f, 7)}).SampleAt(1.0f, Sample));
    EXPECT_FLOAT_EQ(Sample.Location[0], 1.0f);
    EXPECT_EQ(Sample.NameIndex, 6);

    // A frame this close below a far key rounds its weight to 1.
    constexpr int32 FarFrame = 2147483547;
    // The sampled frame is 27 below the far key, so the first key still supplies the indices. The
    // weight is about 1 - 1.3e-8, and floats just below 1 are about 6e-8 apart, so it rounds to 1
    // and the floats become the second key's.
    const FVertigyroReplayTrack Far =
        MakeTrack(0, FarFrame, {MakeKey(0, 1.0f, 20.0f, 6), MakeKey(FarFrame, 2.0f, 30.0f, 7)});
    ASSERT_TRUE(Far.SampleAt(2147483520.0f, Sample));
    EXPECT_FLOAT_EQ(Sample.Location[0], 2.0f);
    EXPECT_FLOAT_EQ(Sample.Rotation[1], 30.0f);
    EXPECT_EQ(Sample.NameIndex, 6);
    EXPECT_EQ(Sample.SubIndex, 6);
}

TEST(VertigyroReplayTrackTest, KeysAsFarApartAsFloatsGoStillSampleToFinitePoses)
{
    constexpr float Huge = std::numeric_limits<float>::max();
    // The keys are 2^32 - 1 frames apart, too many for int32, and Huge to -Huge is twice the
    // largest float. Subtracting either pair in its own type would overflow, as would LastFrame +
    // 1.
    const FVertigyroReplayTrack Track = MakeTrack(std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max(),
                                                  {MakeKey(std::numeric_limits<int32>::min(), Huge, Huge, 0),
                                                   MakeKey(std::numeric_limits<int32>::max(), -Huge, -1.0e20f, 0)});
    FVertigyroReplaySample Sample;
    ASSERT_TRUE(Track.SampleAt(0.5f, Sample));
    EXPECT_TRUE(std::isfinite(Sample.Location[0]));
    EXPECT_TRUE(std::isfinite(Sample.Rotation[1]));
    EXPECT_TRUE(std::isfinite(Sample.VisualRotation[0]));
}

TEST(VertigyroReplayTrackTest, KindNamesWithUnknownKindsAsActor)
{
    const std::pair<uint8, std::string> Cases[] = {{0, "Actor"},  {1, "Person"}, {2, "Vehicle"}, {3, "Helicopter"},
                                                   {4, "Player"}, {5, "Actor"},  {255, "Actor"}};
    for (const auto& [Kind, Name] : Cases)
    {
        // A uint8 streams as a character, so the kind is widened to print as a number.
        EXPECT_EQ(GetReplayTrackKindName(Kind), Name) << int32(Kind);
    }
}
