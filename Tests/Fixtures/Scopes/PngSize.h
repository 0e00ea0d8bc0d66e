#pragma once

#include "Core/Math/IntPoint.h"

#include <string>
#include <string_view>

// Width and height from the IHDR chunk that follows a PNG's eight-byte signature; (0, 0) when the
// bytes are no PNG.
FIntPoint ReadPngSize(std::string_view Bytes);

// The same for the file at Path; (0, 0) when it cannot be read.
FIntPoint ReadPngFileSize(const std::string& Path);
