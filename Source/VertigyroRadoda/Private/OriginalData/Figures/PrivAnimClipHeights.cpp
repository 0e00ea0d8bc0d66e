/*
 * Fits a clip's z bytes to a wanted height and measures how far later frames go beyond the first
 * one's largest z.
 */
#include "OriginalData/Figures/PrivAnimDf.h"

#include <algorithm>

// First-frame z from -40 to 50 and a wanted height of 180 give a span of 90, a ByteScale of 2 and
// a TopHeight of 100. Without poses the span is negative and the scale stays 1.
FFigureScale FPrivAnimClip::ComputeHeightScale(const FPrivAnimClip& Clip, float WantedHeight)
{
    int32 Highest = -128;
    int32 Lowest = 127;
    const std::size_t FirstFrame = std::min(static_cast<std::size_t>(std::max(Clip.PartCount, 0)), Clip.Poses.size());
    for (std::size_t Index = 0; Index < FirstFrame; ++Index)
    {
        const FPrivAnimPose& Pose = Clip.Poses[Index];
        Highest = std::max({Highest, int32(Pose.Z1), int32(Pose.Z2)});
        Lowest = std::min({Lowest, int32(Pose.Z1), int32(Pose.Z2)});
    }
    FFigureScale Scale;
    const int32 Span = Highest - Lowest;
    Scale.ByteScale = Span > 1 ? WantedHeight / static_cast<float>(Span) : 1.0f;
    Scale.TopHeight = static_cast<float>(Highest) * Scale.ByteScale;
    return Scale;
}

float FPrivAnimClip::ComputeLowestPointDrop(const FPrivAnimClip& Clip, const FFigureScale& Scale)
{
    int32 Highest = -128;
    for (const FPrivAnimPose& Pose : Clip.Poses)
    {
        Highest = std::max({Highest, int32(Pose.Z1), int32(Pose.Z2)});
    }
    if (Clip.Poses.empty() || Highest == -128)
    {
        return 0.0f;
    }
    // If a later frame reaches z 60 in that example, the result is 120 - 100 = 20.
    return std::max(0.0f, static_cast<float>(Highest) * Scale.ByteScale - Scale.TopHeight);
}

float ComputeFigureHeightOffset(const FPrivAnimClip& A, const FPrivAnimClip& B, const FFigureScale& Scale)
{
    // Drops of 20 and 5 give 15; swapped, they give 0.
    return std::max(0.0f,
                    FPrivAnimClip::ComputeLowestPointDrop(A, Scale) - FPrivAnimClip::ComputeLowestPointDrop(B, Scale));
}
