#pragma once

#include "Core/Math/IntPoint.h"
#include "World/GameFramework/Camera/CameraTypes.h"

#include <memory>

struct FRenderScene;

// The seam between the render data and whatever draws it. The engine hands a back end one scene
// and one view per frame; the null back end draws nothing, so everything stays inspectable.
class IRenderBackend
{
public:
    virtual ~IRenderBackend() = default;

    virtual const char* GetName() const = 0;
    virtual void RenderFrame(const FRenderScene& Scene, const FMinimalViewInfo& View) = 0;
    // The average scene luminance (nits) the automatic exposure measured in the last frame drawn;
    // 0 when nothing was measured.
    virtual float GetMeasuredSceneLuminanceNits() const = 0;
    // Pixels of the picture it draws; zero when it draws into no window.
    virtual FIntPoint GetViewportSize() const { return FIntPoint(0, 0); }
};

std::unique_ptr<IRenderBackend> CreateNullRenderBackend();
