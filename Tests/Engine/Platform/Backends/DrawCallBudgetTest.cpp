/*
 * Renders two test scenes through an offscreen OpenGL renderer and holds the draw calls counted
 * for each frame against a fixed limit. One renderer serves both scenes, while each scene is built
 * in a world of its own.
 */
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Engine/World/WorldTestFixture.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Backend/RenderScene.h"

#include <gtest/gtest.h>

// A frame at 1280 x 720 stays within the draw-call budget. The frame time is a benchmark
// (BenchFixtureCityRendering).
TEST(DrawCallBudget, ScenesAt1280x720StayUnderTwoHundredDrawCalls)
{
    constexpr int32 DrawCallBudget = 200;
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(1280, 720, Reason);
    if (!Renderer)
    {
        // The test ends here when there is no context, so Renderer is not null below.
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const struct
    {
        const char* Name;
        FMinimalViewInfo (*Build)(UWorld&);
    } Scenes[] = {{"TerrainAndWater", &BuildTerrainAndWaterScene}, {"FixtureCity", &BuildFixtureCityScene}};
    for (const auto& Scene : Scenes)
    {
        FTestWorld World;
        const FMinimalViewInfo View = Scene.Build(*World.World);
        FOpenGLRenderBackend& Backend = Renderer->GetBackend();
        Backend.RenderFrame(GatherRenderScene(World.World), View);
        // The comparison is strict: 199 calls pass and 200 fail. The scene name tells which one
        // went over.
        EXPECT_LT(Backend.GetLastFrameStats().DrawCalls, DrawCallBudget) << Scene.Name;
    }
}
