#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"

#include <string>

enum class EVertigyroRadialMenuState : uint8
{
    None = 0,
    DispatchWheel = 1,
    ToolWheel = 2,
    PassengerSelect = 3,
    PassengerAction = 4,
};

struct FVertigyroDispatchWheelEntry
{
    // 0 fire truck, 1 police, 2 ambulance; -1 for no entry.
    int32 UnitKind = -1;
    bool bChase = false;
    std::string Label;
};

inline constexpr int32 DispatchWheelEntryCount = 4;

FVertigyroDispatchWheelEntry GetDispatchWheelEntry(int32 Index);

// Sector 0 points along -Y of the stick plane (stick up), the others follow clockwise; (0, 0) for
// no sectors. The wheel widgets lay out their slots along the same directions.
FVector2D GetRadialSectorDirection(int32 Index, int32 Count);

// The sector the stick points at, -1 inside the dead zone or without sectors.
int32 PickRadialSector(const FVector2D& Stick, int32 Count, int32 Current, double DeadZone);
