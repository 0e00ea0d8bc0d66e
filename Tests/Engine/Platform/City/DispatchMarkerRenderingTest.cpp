/*
 * Draws the fixture city with a dispatched fire unit's marker shown and then hidden, and takes the
 * pixels that differ as the marker's own picture. Their number and mean position tell whether it
 * stands over the dispatch target. The test runs once at noon and once at 22:00. The night run
 * goes on to a third picture with the emissive console variable at 0 and compares brightness over
 * the same pixels. That variable outlives a test, so the fixture sets it back after each run.
 */
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Core/Console/IConsoleManager.h"
#include "Engine/World/WorldTestFixture.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Traffic/VertigyroDispatchMarkerComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
const FIntPoint ImageSize(320, 180);

// The centre is a fraction of the image's width and height, so 0.5 is the middle. With no changed
// pixel every field stays 0.
struct FBeaconPixels
{
    int32 Count = 0;
    double CentreX = 0.0;
    double CentreY = 0.0;
    double MeanLuma = 0.0;
};

int32 Luma(const FColor& Color)
{
    // The weights add up to 8, so the result stays within 0 to 255: white gives (510 + 1275 + 255)
    // / 8 = 255.
    return (2 * Color.R + 5 * Color.G + Color.B) / 8;
}

// The pixels that change when the beacon is hidden, and how bright they are in Measured (With
// when none).
FBeaconPixels FindBeacon(const FRenderedImage& With, const FRenderedImage& Without,
                         const FRenderedImage* Measured = nullptr)
{
    FBeaconPixels Found;
    double LumaSum = 0.0;
    for (int32 Y = 0; Y < With.Size.Y; ++Y)
    {
        for (int32 X = 0; X < With.Size.X; ++X)
        {
            const FColor& A = With.At(X, Y);
            const FColor& B = Without.At(X, Y);
            // The limit is on the sum of the three channels: a change of 8 in each makes 24 and
            // just counts.
            if (std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) < 24)
            {
                continue;
            }
            ++Found.Count;
            Found.CentreX += X;
            Found.CentreY += Y;
            // Measured supplies only the brightness. Which pixels count depends on With and
            // Without alone, so two calls with the same pair measure the same pixels.
            LumaSum += Luma(Measured ? Measured->At(X, Y) : A);
        }
    }
    if (Found.Count > 0)
    {
        // A mean column of 160 in a picture 320 wide becomes 0.5.
        Found.CentreX /= Found.Count * double(With.Size.X);
        Found.CentreY /= Found.Count * double(With.Size.Y);
        Found.MeanLuma = LumaSum / Found.Count;
    }
    return Found;
}

IConsoleVariable& MarkerEmissive()
{
    return *IConsoleManager::Get().FindConsoleVariable("Vertigyro.Dispatch.MarkerEmissive");
}

class DispatchMarkerRenderingTest : public testing::TestWithParam<float>
{
protected:
    // This also runs when an assertion has ended the test early, so the 0 set by the night run
    // does not reach later tests.
    void TearDown() override { MarkerEmissive().Set("0.35"); }
};
} // namespace

TEST_P(DispatchMarkerRenderingTest, TheBeaconStandsOverTheFireUnitsTarget)
{
    const float Hours = GetParam();
    const std::string Name = Hours < 18.0f ? "DispatchMarkerNoon" : "DispatchMarkerNight";
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(ImageSize.X, ImageSize.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTestWorld World(false);
    FFixtureCityDispatch Dispatch;
    const FMinimalViewInfo View = BuildFixtureCityDispatchScene(*World.World, Hours, Dispatch);
    ASSERT_NE(Dispatch.Target.X, -1) << "no town road for the station";
    World->BeginPlay();
    AVertigyroTrafficSystemActor& Traffic = *Dispatch.Traffic;
    ASSERT_EQ(Traffic.DispatchStationUnit(0, Dispatch.Target.X, Dispatch.Target.Y, false), 4);
    World.Tick(2, 1.0f / 30.0f);
    ASSERT_EQ(UVertigyroDayNightSubsystem::Get(World.World)->IsNight(), Hours >= 18.0f);
    FVertigyroStationUnit* Unit = nullptr;
    for (FVertigyroStationUnit& Slot : Traffic.StationUnits[0])
    {
        // Without a break, the last slot that is not free wins; if all are free, Unit stays null
        // and the assertion below stops the test.
        Unit = Slot.State != EVertigyroDispatchUnitState::Free ? &Slot : Unit;
    }
    ASSERT_NE(Unit, nullptr);
    UVertigyroDispatchMarkerComponent* const Marker = Unit->Marker.Get();
    ASSERT_NE(Marker, nullptr);
    ASSERT_TRUE(Marker->IsVisible()) << Marker->LastError;
    EXPECT_EQ(FIntPoint(Unit->MarkerTileX, Unit->MarkerTileY), Dispatch.Target);

    const FRenderedImage Shown = RenderWorld(Renderer->GetBackend(), World.World, View, 4);
    SCOPED_TRACE("drawn image: " + KeepArtifact(Shown, Name));
    // No tick runs between the two pictures, so hiding the marker is the only change made to the
    // scene.
    Marker->SetVisibility(false, true);
    const FRenderedImage Hidden = RenderWorld(Renderer->GetBackend(), World.World, View, 4);
    const FBeaconPixels Beacon = FindBeacon(Shown, Hidden);
    EXPECT_GE(Beacon.Count, 200) << "no beacon drawn";
    EXPECT_NEAR(Beacon.CentreX, 0.5, 0.1) << "not over the target";
    EXPECT_NEAR(Beacon.CentreY, 0.5, 0.12) << "not over the target";
    if (Hours < 18.0f)
    {
        return;
    }

    // At night its glow is what makes it a beacon.
    MarkerEmissive().Set("0");
    // The world is not ticked again, so the marker is updated by hand once the new value is set.
    Traffic.UpdateUnitMarker(EVertigyroStationKind::Fire, *Unit);
    const FRenderedImage Unlit = RenderWorld(Renderer->GetBackend(), World.World, View, 4);
    KeepArtifact(Unlit, Name + "Unlit");
    const FBeaconPixels Dark = FindBeacon(Shown, Hidden, &Unlit);
    EXPECT_GT(Beacon.MeanLuma, Dark.MeanLuma + 20.0) << "0.35 draws no brighter than 0";
}

// The test names split at 18 as the test body does. Names must be unique within the suite, so a
// second value on either side needs a name of its own.
INSTANTIATE_TEST_SUITE_P(NoonAndNight, DispatchMarkerRenderingTest, testing::Values(12.0f, 22.0f),
                         [](const testing::TestParamInfo<float>& Info)
                         { return Info.param < 18.0f ? std::string("Noon") : std::string("Night"); });
