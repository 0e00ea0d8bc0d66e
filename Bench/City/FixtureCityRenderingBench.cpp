// The fixture city rebuilt in a world and drawn offscreen at 1280 x 720 on whatever OpenGL the
// machine has (Mesa's software rasteriser without a GPU). Reported in milliseconds per frame, the
// scene gathered and drawn each frame, with the last frame's draw calls and triangles as counters.
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Engine/World/WorldTestFixture.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Backend/RenderScene.h"

#include <benchmark/benchmark.h>

namespace
{
void RenderFixtureCity(benchmark::State& State)
{
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(1280, 720, Reason);
    if (!Renderer)
    {
        State.SkipWithError(("No OpenGL context: " + Reason).c_str());
        return;
    }
    FTestWorld World;
    const FMinimalViewInfo View = BuildFixtureCityScene(*World.World);
    FOpenGLRenderBackend& Backend = Renderer->GetBackend();
    // The first frame uploads the meshes and textures.
    Backend.RenderFrame(GatherRenderScene(World.World), View);
    for (auto _ : State)
    {
        Backend.RenderFrame(GatherRenderScene(World.World), View);
    }
    const FGLFrameStats& Stats = Backend.GetLastFrameStats();
    State.counters["DrawCalls"] = Stats.DrawCalls;
    State.counters["Triangles"] = static_cast<double>(Stats.Triangles);
    State.counters["LocalLights"] = Stats.LocalLights;
}
BENCHMARK(RenderFixtureCity)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
