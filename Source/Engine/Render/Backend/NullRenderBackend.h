#pragma once

#include "Core/CoreTypes.h"
#include "Render/Backend/RenderBackend.h"

// Draws nothing; counts frames and remembers how much the last scene held, for tests.
class FNullRenderBackend : public IRenderBackend
{
public:
    const char* GetName() const override { return "Null"; }
    void RenderFrame(const FRenderScene& Scene, const FMinimalViewInfo& View) override;
    float GetMeasuredSceneLuminanceNits() const override { return MeasuredSceneLuminanceNits; }
    // What the back end reports as measured (tests stand in for an automatic exposure).
    void SetMeasuredSceneLuminanceNits(float Nits) { MeasuredSceneLuminanceNits = Nits; }

    uint64 GetFramesRendered() const { return FramesRendered; }
    int32 GetLastPrimitiveCount() const { return LastPrimitiveCount; }
    int32 GetLastLightCount() const { return LastLightCount; }
    const FMinimalViewInfo& GetLastView() const { return LastView; }

private:
    uint64 FramesRendered = 0;
    int32 LastPrimitiveCount = 0;
    int32 LastLightCount = 0;
    FMinimalViewInfo LastView;
    float MeasuredSceneLuminanceNits = 0.0f;
};
