/*
 * Records what each frame was given instead of drawing it.
 */
#include "Render/Backend/NullRenderBackend.h"

#include "Render/Backend/RenderScene.h"

void FNullRenderBackend::RenderFrame(const FRenderScene& Scene, const FMinimalViewInfo& View)
{
    ++FramesRendered;
    LastPrimitiveCount = Scene.GetNumPrimitives();
    // Local and directional lights count together; the scene's fog and sky do not.
    LastLightCount = static_cast<int32>(Scene.LocalLights.size() + Scene.DirectionalLights.size());
    LastView = View;
}

std::unique_ptr<IRenderBackend> CreateNullRenderBackend()
{
    return std::make_unique<FNullRenderBackend>();
}
