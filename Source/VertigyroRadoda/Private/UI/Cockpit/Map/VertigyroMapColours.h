#pragma once

#include "Core/CoreTypes.h"

// Palette indices of the cockpit map, in the palette of "DASH5.BMP".
namespace MapColours
{
inline constexpr uint8 Clear = 0;
// Marked tiles cycle through the 16 colours from here.
inline constexpr uint8 FirstMarker = 16;
inline constexpr uint8 Hospital = 234;
inline constexpr uint8 PoliceStation = 154;
inline constexpr uint8 FireStation = 26;
inline constexpr uint8 HangarSite = 202;
inline constexpr uint8 Park = 92;
inline constexpr uint8 Building = 212;
inline constexpr uint8 TallBuilding = 59;
inline constexpr uint8 Water = 144;
// Land colours run from these bases by height level (0..15).
inline constexpr uint8 RaisedLandBase = 80;
inline constexpr uint8 LandBase = 128;

// The helicopter's own tile at the closer zooms, and the heading dots.
inline constexpr uint8 Helicopter = 112;
inline constexpr uint8 GridLine = 232;
// A service unit of another kind than fire, police or hospital.
inline constexpr uint8 OtherServiceUnit = 112;
// Route colours fade with the distance t = 2 max + min of the tile delta: base - trunc(scale * t / 97).
inline constexpr int32 FirstRouteBase = 63;
inline constexpr int32 FirstRouteScale = 4;
inline constexpr int32 SecondRouteBase = 106;
inline constexpr int32 SecondRouteScale = 2;
inline constexpr int32 RouteFadeDivisor = 97;
} // namespace MapColours
