#include "Profile/FixedPoint/FlightFixedPoint.h"

#include "Core/Math/MathUtility.h"

#include <cmath>

int32 ToFixed(float Value)
{
    // Rounded in single precision as the original did; the engine's halving saturates where a plain
    // float-to-int cast would be undefined.
    return FMath::HalveToInt32(static_cast<double>(std::nearbyint(Value * 131072.0f + 0.5f)));
}

int32 NormalizeAngleTenths(int32 AngleTenths)
{
    // A 32-bit angle is within ten turns of the range, so the loops stay short.
    while (AngleTenths < 0)
    {
        AngleTenths += FixedFullTurnTenths;
    }
    while (AngleTenths > FixedFullTurnTenths)
    {
        AngleTenths -= FixedFullTurnTenths;
    }
    return AngleTenths;
}

const std::array<int32, FixedSineTableSize>& GetFixedSineTable()
{
    // A function-local static is initialised once, and thread-safely, on first use.
    static const std::array<int32, FixedSineTableSize> Table = []
    {
        constexpr double RadiansPerTenth = 0.0017453293;
        std::array<int32, FixedSineTableSize> Entries{};
        for (int32 Index = 0; Index < FixedSineTableSize; ++Index)
        {
            Entries[Index] = FMath::HalveToInt32(std::nearbyint(std::sin(Index * RadiansPerTenth) * 131072.0 + 0.5));
        }
        return Entries;
    }();
    return Table;
}
