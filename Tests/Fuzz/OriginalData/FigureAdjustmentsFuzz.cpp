/*
 * Feeds arbitrary bytes, taken as text, to the figure adjustments parser and traps when the result
 * breaks its contract. A refusal must give a reason and keep no figures; an accepted text may hold
 * only scales and offsets within range.
 */
#include "OriginalData/Figures/FigureAdjustments.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    FFigureAdjustments Adjustments;
    std::string Error;
    if (!ParseFigureAdjustments(Text, Adjustments, Error))
    {
        if (Error.empty() || !Adjustments.PartsByFigure.empty())
        {
            __builtin_trap();
        }
        return 0;
    }
    // Whatever was stored lies within the bounds the file is held to.
    for (const auto& [Figure, Parts] : Adjustments.PartsByFigure)
    {
        for (const auto& [Part, Adjustment] : Parts)
        {
            for (const double Value : {Adjustment.Scale.X, Adjustment.Scale.Y, Adjustment.Scale.Z})
            {
                // The range test is negated so that NaN, which fails both comparisons, traps as
                // well; testing Value < 0.01 || Value > 100.0 instead would let it through.
                if (!(Value >= 0.01 && Value <= 100.0))
                {
                    __builtin_trap();
                }
            }
            for (const double Value : {Adjustment.Offset.X, Adjustment.Offset.Y, Adjustment.Offset.Z})
            {
                if (!(std::fabs(Value) <= 10000.0))
                {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}
