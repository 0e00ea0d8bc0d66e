/*
 * Gives a new effect its starting values, looked up by type, and a puff its rise speed, looked up
 * by burst kind. The particle component uses an entry's category to claim a slot, copies the
 * starting values into that slot, and then reads PuffKind to decide on a follow-up puff. Both
 * lookups have a fallback for input they don't list.
 */
#include "City/Effects/Particles/VertigyroEffectTypes.h"

#include <array>

namespace
{
using EColor = EVertigyroEffectColorSource;
using EShape = EVertigyroEffectShapeSource;

// Whole seconds to 16.16: 5 becomes 327680. Whole must stay below 32768 to fit. The raw lives
// 117964 and 58982 in the table are about 1.8 and 0.9 seconds.
constexpr int32 Seconds(int32 Whole)
{
    return Whole << 16;
}

constexpr int32 HalfSecond = 1 << 15;

// Indexed by type; entry 0 stands for every type outside 1 to 14.
constexpr std::array<FVertigyroEffectTypeInfo, 15> TypeTable = {{
    {5, Seconds(5), HalfSecond, 125.0f, EShape::None, -1, 1, 0, EColor::Fixed, 0, 1, false},
    {0, Seconds(5), HalfSecond, 37.5f, EShape::Fixed, 174, 1, 0, EColor::Fixed, 0, 1, false},
    {5, Seconds(5), HalfSecond, 125.0f, EShape::None, -1, 3, 23, EColor::FireCounter, 0, 4, false},
    {1, Seconds(5), HalfSecond, 18.75f, EShape::Fixed, 327, 1, 0, EColor::Fixed, 0, 4, false},
    {3, Seconds(30), HalfSecond, 18.75f, EShape::DebrisCounter, -1, 1, 0, EColor::Fixed, 0, 1, true},
    {5, Seconds(5), HalfSecond, 125.0f, EShape::None, -1, 3, 26, EColor::Fixed, 3, 8, false},
    {5, Seconds(5), HalfSecond, 125.0f, EShape::None, -1, 3, 26, EColor::Fixed, 0, 8, false},
    {5, 117964, HalfSecond, 125.0f, EShape::None, -1, 3, 26, EColor::Fixed, 3, -1, false},
    {4, Seconds(6), HalfSecond, 6.25f, EShape::None, -1, 1, 23, EColor::Fixed, 8, -1, false},
    {5, 58982, HalfSecond, 125.0f, EShape::None, -1, 3, 26, EColor::Fixed, 5, 4, false},
    {3, Seconds(4), HalfSecond, 18.75f, EShape::DebrisCounter, -1, 1, 0, EColor::Fixed, 0, 1, true},
    {2, Seconds(5), HalfSecond, 37.5f, EShape::Fixed, 124, 1, 0, EColor::Fixed, 0, 1, false},
    {6, Seconds(5), 3 * HalfSecond + Seconds(2), 31.25f, EShape::Fixed, 174, 1, 0, EColor::Fixed, 0, 9, false},
    {6, Seconds(3), 3 * HalfSecond, 31.25f, EShape::None, -1, 4, 23, EColor::SparkCounter, 0, 8, false},
    {5, Seconds(5), HalfSecond, 125.0f, EShape::None, -1, 3, 23, EColor::FireCounter, 0, 4, false},
}};
} // namespace

const FVertigyroEffectTypeInfo& GetEffectTypeInfo(uint8 EffectType)
{
    // Type 0 and types above 14 share entry 0. The reference points into a constant table, so it
    // stays valid for the whole run.
    return EffectType >= 1 && EffectType <= VertigyroLastEffectType ? TypeTable[EffectType] : TypeTable[0];
}

int32 GetPuffRiseUnitsPerSecond(uint8 BurstKind)
{
    // The top bit is ignored, so 0x81 rises like kind 1, at 25 units or 156.25 cm a second.
    switch (BurstKind & 0x7F)
    {
    case 0:
        return 10;
    case 1:
    case 5:
        return 25;
    case 2:
        return 17;
    case 3:
        return 13;
    case 4:
        return 30;
    case 10:
        return 20;
    default:
        return 15;
    }
}
