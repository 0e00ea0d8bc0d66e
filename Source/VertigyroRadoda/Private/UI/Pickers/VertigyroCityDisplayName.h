#pragma once

#include "Core/CoreTypes.h"

#include <string>

// How New User Game names a city file: the name stored in the file when it has one, else the file
// name, cleaned and title-cased.

// The picker reads a file only for its name, so a larger file is not loaded and keeps its row.
inline constexpr int64 MaxCityFileBytesForName = 4LL * 1024 * 1024;

// The city name of the file's CNAM chunk; empty for a file that is missing, too large, malformed
// or has no CNAM chunk.
std::string ReadCityNameFromFile(const std::string& Path);
// Separators become one blank, blanks around a hyphen go, words start with a capital (ASCII case
// changes only), a ".ux2" ending goes; when the stored name gives nothing the file name is used.
// May be empty for a file name without letters or digits.
std::string MakeCityDisplayName(const std::string& Path, const std::string& StoredName);
