#pragma once

#include "Core/Math/Vector2D.h"
#include "Core/Strings/CaseRules.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The flap layout calibration file: a JSON object with "GlobalScale" and one member per element,
// {"x", "y", "scaleX", "scaleY"}. The file comes from outside, so the reader refuses it whole or
// keeps only finite values inside the bounds below; it touches neither Slate nor the disk.

struct FVertigyroFlapLayout
{
    using FElementVectors = std::map<std::string, FVector2D, FCaseFoldLess>;

    static constexpr double MinGlobalScale = 0.1;
    static constexpr double MaxGlobalScale = 10.0;
    static constexpr double MaxAbsOffset = 10000.0;
    static constexpr double MinElementScale = 0.05;
    static constexpr double MaxElementScale = 20.0;
    static constexpr std::size_t MaxFileBytes = 256 * 1024;
    static constexpr std::size_t MaxMembers = 512;
    static constexpr std::size_t MaxMemberNameBytes = 128;

    // Set only by a numeric value greater than MinGlobalScale.
    std::optional<double> GlobalScale;
    FElementVectors Offsets;
    FElementVectors Scales;

    static FVector2D ClampOffset(FVector2D Offset);
    static FVector2D ClampScale(FVector2D Scale);
    static double ClampGlobalScale(double Scale);
};

// False with the reason and an empty layout when the text is refused as a whole.
bool ParseFlapLayout(std::string_view Text, FVertigyroFlapLayout& OutLayout, std::string& OutReason);

// Every offset entry in map order with its scale, or DefaultScale's when it has none; an element
// with only a scale is left out. Empty when the writer fails.
std::string WriteFlapLayout(double GlobalScale, const FVertigyroFlapLayout::FElementVectors& Offsets,
                            const FVertigyroFlapLayout::FElementVectors& Scales,
                            FVector2D (*DefaultScale)(std::string_view Name));
