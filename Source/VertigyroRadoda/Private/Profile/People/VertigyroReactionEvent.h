#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

class AActor;

// The reaction modes that the tools, weapons, water and vehicles send (0..19 in all).
namespace EVertigyroReactionMode
{
inline constexpr int32 Megaphone = 2;
inline constexpr int32 MissileStrike = 3;
inline constexpr int32 LandingWater = 4;
inline constexpr int32 TearGas = 5;
inline constexpr int32 MachineGunStrike = 7;
inline constexpr int32 Bumped = 13;
inline constexpr int32 TearGasCanisterStrike = 14;
} // namespace EVertigyroReactionMode

// What tools, weapons, water, vehicles and persons send to the people of the city.
struct FVertigyroReactionEvent
{
    // 0..19, EVertigyroReactionMode.
    int32 Mode = 0;
    AActor* Source = nullptr;
    // -1, -1 when the event concerns one person only.
    int32 TileX = -1;
    int32 TileY = -1;
    FVector Location = FVector::ZeroVector;
    int32 Value = 0;
    int32 SourceSlot = -1;
    // Water strength (16.16 / 65536) for mode 4.
    float Strength = 0.0f;
};
