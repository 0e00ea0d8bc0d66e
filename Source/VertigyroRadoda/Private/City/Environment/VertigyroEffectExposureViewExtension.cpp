/*
 * Takes the luminance in the order the views are set up, so the last ordinary view of the world
 * with a positive reading wins.
 */
#include "City/Environment/VertigyroEffectExposureViewExtension.h"

#include "World/World.h"

void FVertigyroEffectExposureViewExtension::SetupView(const FSceneViewSetup& View)
{
    if (!View.World || View.World != World.Get())
    {
        return;
    }
    if (View.bIsSceneCapture || View.bIsReflectionCapture || View.bIsPlanarReflection)
    {
        return;
    }
    if (View.LastAverageSceneLuminanceNits > 0.0f)
    {
        MeasuredLuminance = View.LastAverageSceneLuminanceNits;
    }
}
