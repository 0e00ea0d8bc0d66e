#pragma once

#include "Core/CoreTypes.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"

#include <string>

// What the debug panel's water and tool lines are built from.
struct FVertigyroToolStatusInput
{
    int32 BucketWaterPounds = 0;
    int32 MaxLoadPounds = 0;
    bool bRopeDeployed = false;
    float RopeLengthCm = 0.0f;
    EVertigyroHelicopterTool ActiveTool = EVertigyroHelicopterTool::WaterBucket;
    // "CAREER", "DEBUG GRANT", "MODEL" or "UNAVAILABLE".
    std::string AvailabilityLabel;
    int32 SelectedMegaphoneMessage = 0;
    int32 TearGasRounds = 0;
    float ToolCooldownSeconds = 0.0f;
    std::string ToolNotice;
};

// The bucket's share of the capacity, 0..1; 0 under a capacity of 1 pound.
float GetToolStatusWaterFill(const FVertigyroToolStatusInput& Input);
std::string FormatToolStatusWaterText(const FVertigyroToolStatusInput& Input);
// The active tool's line with its keys, and the notice under it.
std::string FormatToolStatusToolText(const FVertigyroToolStatusInput& Input);
