#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"

#include <vector>

// What a vendor's super-resolution upscaler reports for one of its modes at a resolution.
struct FUpscalerModeInformation
{
    bool bIsSupported = false;
    float OptimalScreenPercentage = 100.0f;
    float MinScreenPercentage = 100.0f;
    float MaxScreenPercentage = 100.0f;
    float Sharpness = 0.0f;
};

// The seam to the vendor plug-ins behind the graphics options: super resolution, frame
// generation and latency reduction, each with the plug-in's own mode numbers. None of them exists
// on Linux, so the installed implementation is the null one (nothing available) unless a test
// puts a fake in its place.
class IUpscalerPlugins
{
public:
    virtual ~IUpscalerPlugins() = default;

    virtual bool IsSuperResolutionAvailable() const = 0;
    virtual std::vector<int32> GetSupportedSuperResolutionModes() const = 0;
    virtual void EnableSuperResolution(bool bEnable) = 0;
    // False (OutInformation untouched) when the plug-in does not know the mode.
    virtual bool GetSuperResolutionModeInformation(int32 Mode, FIntPoint ScreenResolution,
                                                   FUpscalerModeInformation& OutInformation) const = 0;

    virtual bool IsFrameGenerationAvailable() const = 0;
    virtual std::vector<int32> GetSupportedFrameGenerationModes() const = 0;
    virtual void SetFrameGenerationMode(int32 Mode) = 0;

    virtual bool IsLatencyReductionAvailable() const = 0;
    virtual bool IsLatencyModeSupported(int32 Mode) const = 0;
    virtual void SetLatencyMode(int32 Mode) = 0;
};

class FNullUpscalerPlugins final : public IUpscalerPlugins
{
public:
    bool IsSuperResolutionAvailable() const override { return false; }
    std::vector<int32> GetSupportedSuperResolutionModes() const override { return {}; }
    void EnableSuperResolution(bool) override {}
    bool GetSuperResolutionModeInformation(int32, FIntPoint, FUpscalerModeInformation&) const override { return false; }
    bool IsFrameGenerationAvailable() const override { return false; }
    std::vector<int32> GetSupportedFrameGenerationModes() const override { return {}; }
    void SetFrameGenerationMode(int32) override {}
    bool IsLatencyReductionAvailable() const override { return false; }
    bool IsLatencyModeSupported(int32) const override { return false; }
    void SetLatencyMode(int32) override {}
};

// The installed plug-ins; the null ones unless SetUpscalerPlugins put others in place.
IUpscalerPlugins& GetUpscalerPlugins();
// Null puts the null plug-ins back. The caller keeps ownership.
void SetUpscalerPlugins(IUpscalerPlugins* Plugins);
