#pragma once

#include "Core/CoreTypes.h"

// How building codes read as road pieces. Connection bits: 1 toward y - 1, 2 toward x + 1,
// 4 toward y + 1, 8 toward x - 1.

inline constexpr int32 RoadBitUp = 1;
inline constexpr int32 RoadBitRight = 2;
inline constexpr int32 RoadBitDown = 4;
inline constexpr int32 RoadBitLeft = 8;

// Codes that carry a road node.
bool IsTrafficRoadCode(uint8 BuildingCode);
// Every code has bits; those that are not pieces of a line count as joining all four sides.
int32 GetRoadConnectionBits(uint8 BuildingCode);
bool IsStraightRoadCode(uint8 BuildingCode);
// Exactly two bits that do not make a straight line.
bool IsBendRoadCode(uint8 BuildingCode);
bool IsTunnelPortalCode(uint8 BuildingCode);
// Where vehicles trace for the road mesh to find the drivable surface.
bool IsElevatedRoadMeshCode(uint8 BuildingCode);
// Road tiles a station's units can start from.
bool IsStationRoadCode(uint8 BuildingCode);
