/*
 * Checks the arithmetic that turns volumes, distances and frequencies into gain, audibility and
 * pitch. The functions are called directly with plain numbers and share no state, so the tests are
 * independent of each other. Much of the weight lies on the extremes, where results must clamp or
 * saturate instead of wrapping around.
 */
#include "Audio/VertigyroSoundRules.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VertigyroSoundRulesTest, VolumeToGain)
{
    // Every 2000 below 10000 divides the gain by ten: 6000 is 4000 down, giving 0.01. Zero and
    // below are full silence, and values above 10000 are held at 1.
    const std::pair<int32, float> Cases[] = {
        {10000, 1.0f}, {8000, 0.1f}, {6000, 0.01f}, {0, 0.0f}, {-1, 0.0f}, {12000, 1.0f},
    };
    for (const auto& [Volume, Gain] : Cases)
    {
        // The tolerance scales with the expected gain, so for silence it is zero and the result
        // must be exactly 0.
        EXPECT_NEAR(VolumeToGain(Volume), Gain, Gain * 1e-5f) << Volume;
    }
}

TEST(VertigyroSoundRulesTest, DistanceVolumes)
{
    // Volume drops by 1 for every 3 cm: 10000 - 6000 / 3 = 8000.
    EXPECT_EQ(DistanceCmToSoundVolume(6000.0), 8000);
    EXPECT_EQ(DistanceCmToSoundVolume(12000.0), 6000);
    EXPECT_EQ(DistanceCmToSoundVolume(0.0), 10000);
    // 60 m is 960 original units.
    EXPECT_EQ(DistanceToSoundVolume(960.0f), 8000);
    EXPECT_EQ(DistanceToSoundVolume(1920.0f), 6000);
    // Far beyond any city the rule saturates instead of overflowing.
    EXPECT_LT(DistanceCmToSoundVolume(1e30), -1000000000);
}

TEST(VertigyroSoundRulesTest, OctagonalGate)
{
    struct FCase
    {
        FVector Offset;
        int64 Distance;
        bool bAudible;
    };
    // Distances are in original units times 65536, at 6.25 cm per unit. In the first row 10000 cm
    // is 1600 units, or 104857600, and a quarter of the 5000 cm axis adds 13107200, making
    // 117964800. The limit itself, 0x7800000 or 1920 units, is already inaudible. In the far rows
    // each axis saturates at the int32 maximum before the sum, which is why the result needs
    // int64.
    const FCase Cases[] = {
        {FVector(10000.0, 5000.0, 0.0), 117964800, true},
        {FVector(10000.0, 10000.0, 0.0), 131072000, false},
        {FVector(0.0, 0.0, -12000.0), 0x7800000, false},
        {FVector(-11999.0, 0.0, 0.0), 125818634, true},
        // Out in the extension ring and beyond: far stays far, it never wraps to near.
        {FVector(400000.0, 400000.0, 0.0), 2147483647LL + (2147483647LL >> 2), false},
        {FVector(1e12, 0.0, 0.0), 2147483647LL, false},
    };
    const FVector Listener(100.0, -200.0, 300.0);
    for (const FCase& Case : Cases)
    {
        const int64 Distance = OctagonalSoundDistance(Listener + Case.Offset, Listener);
        EXPECT_EQ(Distance, Case.Distance) << Case.Offset.X << "," << Case.Offset.Y << "," << Case.Offset.Z;
        EXPECT_EQ(IsAudibleOctagonalDistance(Distance), Case.bAudible) << Case.Distance;
    }
}

TEST(VertigyroSoundRulesTest, VolumeArithmeticSaturates)
{
    EXPECT_EQ(ScaleVolumeByMaster(8000, 5000), 4000);
    // 7 * 9999 / 10000 is 6.9993, and the fraction is dropped.
    EXPECT_EQ(ScaleVolumeByMaster(7, 9999), 6);
    EXPECT_EQ(ScaleVolumeByMaster(std::numeric_limits<int32>::min(), 10000), std::numeric_limits<int32>::min());
    EXPECT_EQ(SaturatingAddVolume(std::numeric_limits<int32>::min(), 10000), std::numeric_limits<int32>::min() + 10000);
    EXPECT_EQ(SaturatingAddVolume(std::numeric_limits<int32>::max(), 10000), std::numeric_limits<int32>::max());
}

TEST(VertigyroSoundRulesTest, PitchForms)
{
    // The plain ratio would be about 0.002, but the result is held at 0.4; the upper bound is 2.0.
    EXPECT_FLOAT_EQ(FrequencyToPitch(50, 22050), 0.4f);
    EXPECT_FLOAT_EQ(FrequencyToPitch(44100, 22050), 2.0f);
    EXPECT_FLOAT_EQ(FrequencyToPitch(11025, 22050), 0.5f);
    // A base rate of zero must still give a usable pitch.
    EXPECT_FLOAT_EQ(FrequencyToPitch(150, 0), 2.0f);
    EXPECT_FLOAT_EQ(FrequencyOffsetToPitch(0, 22050), 1.0f);
    // The offset is added to the base first: (22050 - 11025) / 22050 = 0.5. With the largest int32
    // offset that sum would not fit in 32 bits.
    EXPECT_FLOAT_EQ(FrequencyOffsetToPitch(-11025, 22050), 0.5f);
    EXPECT_FLOAT_EQ(FrequencyOffsetToPitch(std::numeric_limits<int32>::max(), 22050), 2.0f);
}
