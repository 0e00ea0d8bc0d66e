#include "Platform/OffscreenRendering.h"
#include "Platform/RenderTestScenes.h"

#include "Core/Time/PlatformTime.h"
#include "Engine/World/WorldTestFixture.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Backend/RenderScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Frame time of a scene at 1280 x 720 on whatever GL the machine has (Mesa's software rasteriser
// in CI). A normal run draws a few frames to keep the path tested; VERTIGYRO_RENDER_BENCHMARK=1
// draws 300 and prints the figure. The draw-call budget holds either way.
TEST(RenderBenchmark, TerrainAndWaterAt1280x720)
{
    constexpr int32 DrawCallBudget = 200;
    const char* const Switch = std::getenv("VERTIGYRO_RENDER_BENCHMARK");
    const int32 Frames = Switch && std::strcmp(Switch, "1") == 0 ? 300 : 10;
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(1280, 720, Reason);
    if (!Renderer)
    {
        GTEST_SKIP() << "No OpenGL context: " << Reason;
    }
    FTestWorld World;
    const FMinimalViewInfo View = BuildTerrainAndWaterScene(*World.World);
    FOpenGLRenderBackend& Backend = Renderer->GetBackend();
    const FRenderScene Scene = GatherRenderScene(World.World);
    Backend.RenderFrame(Scene, View);

    const double Start = FPlatformTime::Seconds();
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        Backend.RenderFrame(Scene, View);
    }
    const double MillisecondsPerFrame = (FPlatformTime::Seconds() - Start) * 1000.0 / Frames;
    const FGLFrameStats& Stats = Backend.GetLastFrameStats();
    std::printf("Terrain and water, 1280x720: %.2f ms per frame over %d frames, %d draw calls, %lld triangles\n",
                MillisecondsPerFrame, Frames, Stats.DrawCalls, static_cast<long long>(Stats.Triangles));
    EXPECT_LT(Stats.DrawCalls, DrawCallBudget);
}
