#pragma once

// Files of the original game that more than one reader opens, relative to a root (spelt as the
// original install spells them).
namespace OriginalGameFiles
{
// The city's composite bitmap; the people's heads are cut from it too.
inline constexpr const char* CityBitmap = "BMP/VYR3D.BMP";
// The first city mesh file, whose palette the city bitmap is drawn in.
inline constexpr const char* FirstCityMesh = "GEO/vyr3d1.qrl";
inline constexpr const char* HelicopterTweaks = "tweak/heli.twk";
} // namespace OriginalGameFiles
