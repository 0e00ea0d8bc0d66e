#pragma once

#include "Core/CoreTypes.h"
#include "OriginalData/Images/QuorlImage.h"

#include <string>

// One 32 x 32 cell of the original texture sheet that skins the hangar: image 40 of
// "BMP/VYR3D.BMP" decoded in the palette of "GEO/vyr3d1.qrl", index 0 transparent. False, with
// OutCell untouched, for an empty root and for any file, image or cell that is not there.
bool ReadHangarSkinCell(const std::string& OriginalGameRoot, int32 Cell, FQuorlImage& OutCell);
