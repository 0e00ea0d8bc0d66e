/*
 * Draws the fixture city at 22:00 and judges the picture by counting colours: bright, warm pixels
 * anywhere stand for lit windows, and dark ones in the top rows for the sky. The hour and the
 * night state are asserted before drawing, so a wrong time fails there and not as a puzzling
 * colour count. A golden image comparison comes last.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Engine/World/WorldTestFixture.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"

#include <gtest/gtest.h>

namespace
{
// A lit window: bright and not blue against the night (the exposure of a dark town takes the
// warm light close to white).
bool IsLitWindowColor(const FColor& Color)
{
    // The margin of 8 lets near-white through when blue is slightly ahead: (250, 248, 255) counts,
    // (180, 190, 220) does not.
    return Color.R > 170 && Color.G > 140 && Color.R + 8 >= Color.B;
}

// Blue has the higher limit, so a deep blue such as (20, 30, 80) still counts as dark.
bool IsNightSkyColor(const FColor& Color)
{
    return Color.R < 70 && Color.G < 70 && Color.B < 90;
}
} // namespace

TEST(FixtureCityNight, TheTownAtNightShowsLitWindowsUnderADarkSky)
{
    const FIntPoint Size(320, 180);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTestWorld World(false);
    const FMinimalViewInfo View = BuildFixtureCityNightScene(*World.World);
    World->BeginPlay();
    World.Tick(2, 1.0f / 30.0f);
    const UVertigyroDayNightSubsystem* const DayNight = UVertigyroDayNightSubsystem::Get(World.World);
    ASSERT_NE(DayNight, nullptr);
    ASSERT_FLOAT_EQ(DayNight->GetTimeOfDayHours(), 22.0f);
    ASSERT_TRUE(DayNight->IsNight());

    const FRenderedImage Image = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    ASSERT_EQ(Image.Size, Size);
    const std::string Artifact = KeepArtifact(Image, "FixtureCityNight");
    SCOPED_TRACE("drawn image: " + Artifact);

    int32 LitWindowPixels = 0;
    int32 DarkSkyPixels = 0;
    int32 SkyPixels = 0;
    for (int32 Y = 0; Y < Size.Y; ++Y)
    {
        for (int32 X = 0; X < Size.X; ++X)
        {
            LitWindowPixels += IsLitWindowColor(Image.At(X, Y)) ? 1 : 0;
            // 180 / 8 gives 22, so rows 0 to 21 are taken as sky: 7040 pixels, of which at least
            // 6336 must be dark.
            if (Y < Size.Y / 8)
            {
                ++SkyPixels;
                DarkSkyPixels += IsNightSkyColor(Image.At(X, Y)) ? 1 : 0;
            }
        }
    }
    EXPECT_GE(LitWindowPixels, 20) << "no lit windows";
    EXPECT_GE(DarkSkyPixels, SkyPixels * 9 / 10) << "the sky is not dark";
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "FixtureCityNight", Message)) << Message;
}
