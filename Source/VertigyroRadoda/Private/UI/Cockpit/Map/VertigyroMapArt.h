#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "UI/Cockpit/Map/VertigyroMapModel.h"

#include <string>
#include <vector>

// The cockpit map's art from the original install: the palette of "DASH5.BMP" and the icon strips
// of "VYR3D.BMP", both found with FindOriginalBitmapFile.

// Fails, with no palette, unless the file is an 8-bit uncompressed Windows bitmap of 1078 bytes or more.
bool LoadMapPalette(const std::string& Root, std::vector<FColor>& OutPalette, std::string& OutError);

// One picture as a strip of square frames as high as the picture, at most MaxFrames of them.
// Fails, leaving OutStrip unusable, for any fault of the file or a picture too narrow for a frame.
bool LoadMapIconStrip(const std::string& Root, int32 PictureIndex, int32 MaxFrames, FVertigyroMapIconStrip& OutStrip,
                      std::string& OutError);
