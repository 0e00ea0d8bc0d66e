/*
 * Pins down colour conversion, byte layout, hex parsing, serialization and HSV for the 8-bit and
 * the float colour type. The sRGB table is compared exactly with the curve, and every 8-bit level
 * is then sent to linear and back. Layout checks look at raw memory as well as the archive output,
 * since both must keep the same byte order.
 */
#include "Core/Math/Color.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST(FColorSRGBTable, MatchesTheSRGBCurveAtEveryLevel)
{
    // Values other code depends on, bit for bit.
    EXPECT_EQ(FLinearColor::sRGBToLinearTable[192], 0.5271151f);
    EXPECT_EQ(FLinearColor::sRGBToLinearTable[165], 0.37626213f);
    EXPECT_EQ(FLinearColor::sRGBToLinearTable[240], 0.8713671f);
    EXPECT_EQ(FLinearColor::sRGBToLinearTable[223], 0.7379104f);
    EXPECT_EQ(FLinearColor::sRGBToLinearTable[0], 0.0f);
    EXPECT_EQ(FLinearColor::sRGBToLinearTable[255], 1.0f);
    for (int32 Level = 0; Level < 256; ++Level)
    {
        const double C = Level / 255.0;
        const double Linear = C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
        // The curve is evaluated in double and narrowed once. Equality is exact, so a table built
        // with float arithmetic could fail in the last bit.
        EXPECT_EQ(FLinearColor::sRGBToLinearTable[Level], static_cast<float>(Linear)) << Level;
    }

    // Colour channels go through the table, but alpha is scaled linearly: 51 / 255 = 0.2.
    const FLinearColor Converted = FLinearColor::FromSRGBColor(FColor(192, 223, 192, 51));
    EXPECT_EQ(Converted, FLinearColor(0.5271151f, 0.7379104f, 0.5271151f, 51.0f / 255.0f));
}

TEST(FColorConversion, EveryLevelSurvivesLinearAndBack)
{
    for (int32 Level = 0; Level < 256; ++Level)
    {
        // The channels get different values at most levels, so swapped channels would show up as
        // well as lost precision.
        const FColor Original(uint8(Level), uint8(255 - Level), uint8(Level / 2), uint8(Level));
        EXPECT_EQ(FLinearColor(Original).ToFColor(true), Original) << Level;
        EXPECT_EQ(Original.ReinterpretAsLinear().ToFColor(false), Original) << Level;
    }
    // Out of range and NaN channels clamp.
    EXPECT_EQ(FLinearColor(2.0f, -1.0f, NAN, 0.5f).ToFColor(false), FColor(255, 0, 0, 128));
}

TEST(FColorLayout, BytesAreBlueGreenRedAlpha)
{
    static_assert(sizeof(FColor) == 4);
    const FColor Color(0x11, 0x22, 0x33, 0x44);
    uint8 Bytes[4] = {};
    std::memcpy(Bytes, &Color, sizeof(Bytes));
    EXPECT_EQ(Bytes[0], 0x33);
    EXPECT_EQ(Bytes[1], 0x22);
    EXPECT_EQ(Bytes[2], 0x11);
    EXPECT_EQ(Bytes[3], 0x44);
    // The packed value reads alpha first, yet on a little-endian machine 0x44112233 is stored as
    // 33 22 11 44, matching the bytes above.
    EXPECT_EQ(Color.ToPackedARGB(), 0x44112233u);
    EXPECT_EQ(FColor(0x44112233u), Color);
    EXPECT_EQ(Color.ToHex(), "11223344");
    // Six digits leave alpha opaque, while unparsable text gives zero in every channel, alpha
    // included.
    EXPECT_EQ(FColor::FromHex("#112233"), FColor(0x11, 0x22, 0x33, 0xFF));
    EXPECT_EQ(FColor::FromHex("xyz"), FColor(0, 0, 0, 0));

    std::vector<uint8> Saved;
    {
        FMemoryWriter Writer(Saved);
        FColor Copy = Color;
        FLinearColor Linear(1.0f, 2.0f, 3.0f, 4.0f);
        Writer << Copy << Linear;
    }
    // Four bytes for the 8-bit colour, then four floats of four bytes.
    ASSERT_EQ(Saved.size(), 4u + 16u);
    EXPECT_EQ(std::vector<uint8>(Saved.begin(), Saved.begin() + 4), (std::vector<uint8>{0x33, 0x22, 0x11, 0x44}));
}

TEST(FColorHSV, ConvertsBothWays)
{
    EXPECT_EQ(FLinearColor(1.0f, 0.0f, 0.0f, 0.5f).LinearRGBToHSV(), FLinearColor(0.0f, 1.0f, 1.0f, 0.5f));
    // The largest channel is green, so hue is 120. The smallest is 0, which makes saturation 1,
    // and value is the maximum, 0.5.
    EXPECT_EQ(FLinearColor(0.0f, 0.5f, 0.0f).LinearRGBToHSV(), FLinearColor(120.0f, 1.0f, 0.5f));
    EXPECT_EQ(FLinearColor(0.0f, 0.0f, 1.0f).LinearRGBToHSV(), FLinearColor(240.0f, 1.0f, 1.0f));
    // Grey has no hue, so hue and saturation are both expected to be 0.
    EXPECT_EQ(FLinearColor(0.25f, 0.25f, 0.25f).LinearRGBToHSV(), FLinearColor(0.0f, 0.0f, 0.25f));
    const FLinearColor Samples[] = {{0.2f, 0.4f, 0.6f, 1.0f}, {0.9f, 0.1f, 0.5f, 0.3f}, {0.3f, 0.8f, 0.1f, 1.0f}};
    for (const FLinearColor& Sample : Samples)
    {
        EXPECT_TRUE(Sample.LinearRGBToHSV().HSVToLinearRGB().Equals(Sample, 1e-6f)) << Sample.ToString();
    }
    // A hue of a full turn or below zero wraps instead of indexing out of the sector table.
    EXPECT_TRUE(FLinearColor(360.0f, 1.0f, 1.0f).HSVToLinearRGB().Equals(FLinearColor::Red, 1e-6f));
    // -120 + 360 = 240, which is blue.
    EXPECT_TRUE(FLinearColor(-120.0f, 1.0f, 1.0f).HSVToLinearRGB().Equals(FLinearColor::Blue, 1e-6f));
}
