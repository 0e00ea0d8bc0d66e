#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <vector>

class UObject;
class UTexture2D;

// Largest side an SVG is drawn at.
inline constexpr int32 MaxSlateSvgSide = 4096;

// Draws an SVG file's document scaled into Width x Height straight-alpha RGBA pixels (row by row, top
// first). False with a reason quoting the path for a file that is missing, not regular, larger than
// its cap or not an SVG the rasteriser takes, or a size outside 1..MaxSlateSvgSide.
bool RasterizeSvgFile(const std::string& Path, int32 Width, int32 Height, std::vector<uint8>& OutRgba,
                      std::string& OutError);
// The same drawn into a new UI texture; null with the reason.
UTexture2D* LoadSvgFileToTexture(const std::string& Path, int32 Width, int32 Height, UObject* Outer,
                                 std::string& OutError);
