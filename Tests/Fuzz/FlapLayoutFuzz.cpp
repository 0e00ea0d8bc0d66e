/*
 * Feeds arbitrary text to the flap layout parser and traps on a broken rule. Refused text must
 * leave nothing behind, accepted values must lie within the layout's limits, and an accepted
 * layout must survive being written and parsed again.
 */
#include "UI/Cockpit/Flaps/VertigyroFlapLayoutFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
bool IsIn(double Value, double Min, double Max)
{
    // The limits themselves are allowed; NaN and infinities are not.
    return std::isfinite(Value) && Value >= Min && Value <= Max;
}

FVector2D UnitScale(std::string_view)
{
    return FVector2D(1.0, 1.0);
}

bool SameStore(const FVertigyroFlapLayout& A, const FVertigyroFlapLayout& B)
{
    // Compares exactly, without a tolerance, so writing must not lose digits.
    return A.GlobalScale == B.GlobalScale && A.Offsets == B.Offsets && A.Scales == B.Scales;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    FVertigyroFlapLayout Layout;
    std::string Reason;
    if (!ParseFlapLayout(Text, Layout, Reason))
    {
        if (Reason.empty() || !Layout.Offsets.empty() || !Layout.Scales.empty() || Layout.GlobalScale)
        {
            __builtin_trap();
        }
        return 0;
    }
    using FLayout = FVertigyroFlapLayout;
    if (Layout.GlobalScale && !IsIn(*Layout.GlobalScale, FLayout::MinGlobalScale, FLayout::MaxGlobalScale))
    {
        __builtin_trap();
    }
    for (const auto& [Name, Offset] : Layout.Offsets)
    {
        // A name with an offset must also have a scale; the reverse is not required.
        if (!IsIn(Offset.X, -FLayout::MaxAbsOffset, FLayout::MaxAbsOffset) ||
            !IsIn(Offset.Y, -FLayout::MaxAbsOffset, FLayout::MaxAbsOffset) || !Layout.Scales.contains(Name))
        {
            __builtin_trap();
        }
    }
    for (const auto& [Name, Scale] : Layout.Scales)
    {
        if (!IsIn(Scale.X, FLayout::MinElementScale, FLayout::MaxElementScale) ||
            !IsIn(Scale.Y, FLayout::MinElementScale, FLayout::MaxElementScale))
        {
            __builtin_trap();
        }
    }
    // What the game writes back it reads as the same store.
    const double Global = Layout.GlobalScale.value_or(1.0);
    FLayout Again;
    if (!ParseFlapLayout(WriteFlapLayout(Global, Layout.Offsets, Layout.Scales, &UnitScale), Again, Reason))
    {
        __builtin_trap();
    }
    // The first text may have had no global scale, while the written one was given 1.0 for it.
    // Without this step an absent scale would be compared with 1.0 and count as a difference.
    Layout.GlobalScale = Global;
    if (!SameStore(Layout, Again))
    {
        __builtin_trap();
    }
    return 0;
}
