#pragma once

#include <array>

// Files of the original game that more than one reader opens, relative to a root (spelt as the
// original install spells them).
namespace OriginalGameFiles
{
// The city's composite bitmap; the people's heads are cut from it too.
inline constexpr const char* CityBitmap = "BMP/VYR3D.BMP";
// The city's mesh files, in the order their objects are numbered; the first one's palette is the
// one the city bitmap is drawn in.
inline constexpr const char* CityMeshFolder = "GEO";
inline constexpr std::array<const char*, 3> CityMeshFileNames = {"vyr3d1.qrl", "VYR3D2.QRL", "VYR3D3.QRL"};
inline constexpr const char* HelicopterTweaks = "tweak/heli.twk";
} // namespace OriginalGameFiles
