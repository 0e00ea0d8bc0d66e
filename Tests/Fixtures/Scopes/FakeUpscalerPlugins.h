/*
 * Answers the upscaler plug-in interface from plain fields instead of real plug-ins. A test sets
 * the availability flags and mode lists, installs the object through FScopedUpscalerPlugins, runs
 * the code it checks and then reads what was recorded. The setters only store their argument, so
 * nothing told to the fake alters a later answer. The scope passes on the object's address, so the
 * fake has to outlive it.
 */
#pragma once

#include "Render/Upscaling/UpscalerPlugins.h"

#include <vector>

// Vendor plug-ins that answer what a test sets and record what they were told. By default every
// plug-in is there, with mode lists that hold unknown values and repeats.
class FFakeUpscalerPlugins final : public IUpscalerPlugins
{
public:
    bool IsSuperResolutionAvailable() const override { return bSuperResolutionAvailable; }
    std::vector<int32> GetSupportedSuperResolutionModes() const override { return SuperResolutionModes; }
    void EnableSuperResolution(bool bEnable) override { bSuperResolutionEnabled = bEnable; }
    bool GetSuperResolutionModeInformation(int32 Mode, FIntPoint Resolution,
                                           FUpscalerModeInformation& OutInformation) const override
    {
        // Recorded from a const query, hence the mutable members; a second query overwrites the
        // first.
        AskedMode = Mode;
        AskedResolution = Resolution;
        // The answer is the same for any mode, so mode 5 counts as supported here though
        // SuperResolutionModes lacks it.
        OutInformation.bIsSupported = true;
        OutInformation.OptimalScreenPercentage = 67.0f;
        return true;
    }
    bool IsFrameGenerationAvailable() const override { return bFrameGenerationAvailable; }
    std::vector<int32> GetSupportedFrameGenerationModes() const override { return FrameGenerationModes; }
    void SetFrameGenerationMode(int32 Mode) override { FrameGenerationMode = Mode; }
    bool IsLatencyReductionAvailable() const override { return bLatencyReductionAvailable; }
    bool IsLatencyModeSupported(int32 Mode) const override
    {
        // With the default list {3}, mode 3 gives true and mode 2 gives false; an emptied list
        // refuses every mode.
        for (const int32 Supported : LatencyModes)
        {
            if (Supported == Mode)
            {
                return true;
            }
        }
        return false;
    }
    void SetLatencyMode(int32 Mode) override { LatencyMode = Mode; }

    bool bSuperResolutionAvailable = true;
    std::vector<int32> SuperResolutionModes{3, 1, 9, 3, 7};
    bool bFrameGenerationAvailable = true;
    std::vector<int32> FrameGenerationModes{41, 17, 99, 23, 17, 31, 37};
    bool bLatencyReductionAvailable = true;
    std::vector<int32> LatencyModes{3};

    bool bSuperResolutionEnabled = false;
    // Stays -1 until the first mode query.
    mutable int32 AskedMode = -1;
    mutable FIntPoint AskedResolution{0, 0};
    int32 FrameGenerationMode = -1;
    int32 LatencyMode = -1;
};

// Plugins installed for the scope's life; the null ones come back after it.
struct FScopedUpscalerPlugins
{
    explicit FScopedUpscalerPlugins(IUpscalerPlugins& Plugins) { SetUpscalerPlugins(&Plugins); }
    ~FScopedUpscalerPlugins() { SetUpscalerPlugins(nullptr); }
    FScopedUpscalerPlugins(const FScopedUpscalerPlugins&) = delete;
    FScopedUpscalerPlugins& operator=(const FScopedUpscalerPlugins&) = delete;
};
