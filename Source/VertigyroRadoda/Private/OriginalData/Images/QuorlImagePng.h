#pragma once

#include "OriginalData/Images/QuorlImage.h"

#include <string>

// Debug aid: writes a decoded image to a PNG file, row 0 at the top, alpha kept. False with a
// message quoting the path for an empty image, one whose pixel count is not Width * Height, or a
// failed write.
bool WriteQuorlImageToPng(const FQuorlImage& Image, const std::string& Path, std::string* OutError = nullptr);
