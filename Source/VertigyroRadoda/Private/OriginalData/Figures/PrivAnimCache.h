#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "OriginalData/Figures/PrivAnimDf.h"
#include "OriginalData/Images/QuorlImage.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The people art of one data root, read once and shared by every figure drawn from it: the
// figures and clips, the original palette and the head images of VYR3D.BMP.
struct FPrivAnimCache
{
    FPrivAnimData Data;
    std::vector<FColor> Palette;             // of the first GEO mesh file that has one
    std::map<int32, FQuorlImage> HeadImages; // by image id of the head table; empty without VYR3D.BMP
};

// The cache of the root (made absolute against the current directory, which is also its key),
// read on first use and kept until the process ends. Null with a message when the figures or the
// palette cannot be read; such a root is remembered and not read again until restart, and later
// calls report its first message.
std::shared_ptr<const FPrivAnimCache> LoadPrivAnimCache(const std::string& Root, std::string& OutError);

// Head image ids by head variant 0..10.
const std::array<int32, 11>& GetFigureHeadImageIds();
