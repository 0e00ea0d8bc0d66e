/*
 * Parses arbitrary bytes as figure animation data, then walks the accepted clips and figures to
 * check that counts and indices agree. A refusal must leave both lists empty, so the loops then
 * have nothing to visit.
 */
#include "OriginalData/Figures/PrivAnimDf.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    FPrivAnimData Anim;
    std::string Error;
    const bool bParsed = ParsePrivAnimDf(std::span<const uint8>(Data, Size), Anim, Error);
    if (bParsed == Anim.Figures.empty() || (!bParsed && (Error.empty() || !Anim.Clips.empty())))
    {
        __builtin_trap();
    }
    // Every clip holds its frames' poses, every parent index names a row, and every clip a figure
    // lists is reachable.
    for (const FPrivAnimClip& Clip : Anim.Clips)
    {
        if (Clip.Poses.size() != static_cast<std::size_t>(Clip.FrameCount) * static_cast<std::size_t>(Clip.PartCount))
        {
            __builtin_trap();
        }
        // The result is dropped: the two calculations run so that a crash or sanitizer report on
        // accepted data shows up.
        FPrivAnimClip::ComputeLowestPointDrop(Clip, FPrivAnimClip::ComputeHeightScale(Clip, 44.0f));
    }
    for (const FPrivAnimFigure& Figure : Anim.Figures)
    {
        for (const FPrivAnimSkeletonRow& Row : Figure.SkeletonRows)
        {
            // With 5 rows the accepted parents are -1 to 4.
            if (Row.ParentIndex < -1 || Row.ParentIndex >= static_cast<int32>(Figure.SkeletonRows.size()))
            {
                __builtin_trap();
            }
        }
        for (const auto& [Name, Index] : Figure.ClipIndexByName)
        {
            // Addresses are compared, so an equal clip at another index does not pass.
            if (Anim.FindClip(Figure, Name) != &Anim.Clips[static_cast<std::size_t>(Index)])
            {
                __builtin_trap();
            }
        }
    }
    return 0;
}
