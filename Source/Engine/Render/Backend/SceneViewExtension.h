#pragma once

#include <memory>

class UWorld;

// One view being set up for drawing, as extensions see it.
struct FSceneViewSetup
{
    const UWorld* World = nullptr;
    // The average scene luminance (nits) the automatic exposure measured for this world's last
    // frame; 0 when nothing was measured.
    float LastAverageSceneLuminanceNits = 0.0f;
    // Views that only feed other images (captures, reflections) rather than the screen.
    bool bIsSceneCapture = false;
    bool bIsReflectionCapture = false;
    bool bIsPlanarReflection = false;
};

// Code that wants to see every view before it is drawn. Extensions are held weakly: one lives as
// long as its owner keeps the shared pointer.
class ISceneViewExtension
{
public:
    virtual ~ISceneViewExtension() = default;
    virtual void SetupView(const FSceneViewSetup& View) = 0;
};

namespace FSceneViewExtensions
{
void Register(const std::shared_ptr<ISceneViewExtension>& Extension);
// Hands the view to every living extension, in registration order.
void SetupView(const FSceneViewSetup& View);
} // namespace FSceneViewExtensions
