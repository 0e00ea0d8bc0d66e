#pragma once

#include "Object/WeakObjectPtr.h"
#include "Render/Backend/SceneViewExtension.h"

class UWorld;

// Keeps the last average scene luminance the automatic exposure measured for views of one world.
class FVertigyroEffectExposureViewExtension : public ISceneViewExtension
{
public:
    explicit FVertigyroEffectExposureViewExtension(const UWorld* InWorld) : World(InWorld) {}

    // Views of other worlds, captures and reflections are skipped; a view without a measurement
    // (0 or less) leaves the stored value as it was.
    void SetupView(const FSceneViewSetup& View) override;

    float MeasuredLuminance = 0.0f;

private:
    TWeakObjectPtr<const UWorld> World;
};
