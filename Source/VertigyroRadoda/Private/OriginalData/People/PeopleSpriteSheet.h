#pragma once

#include "Core/CoreTypes.h"

#include <optional>
#include <string>
#include <string_view>

// The people sheet PEOPLE1.BMP: twelve people side by side (columns), each in three poses (rows).
// This file names and finds sprites; PeopleSpriteSheetAssets chooses them for agents and makes the
// engine objects.
namespace People1Sheet
{
inline constexpr int32 Width = 324;
inline constexpr int32 Height = 99;
inline constexpr int32 Columns = 12;
inline constexpr int32 Rows = 3;
inline constexpr int32 CellWidth = 27;
inline constexpr int32 CellHeight = 33;
inline constexpr const char* MeshName = "PEOPLE1";
// Without an agent (and the column every agent avoids, so 0 is only ever asked for by name).
inline constexpr int32 DefaultColumn = 1;
} // namespace People1Sheet

// "PEOPLE1", or a name starting "PEOPLE1:" or "PEOPLE1_", all ignoring case.
bool IsPeople1MeshName(std::string_view Name);

// The sheet column a sprite name asks for: the number after "PEOPLE1:" (or "PEOPLE1_"), clamped
// to 0..11, a text that is no number counting as 0. None when the name gives no number or gives
// -1: the agent's own column is wanted (GetPeople1SpriteVariant).
std::optional<int32> GetPeople1NamedColumn(std::string_view MeshName);

// BMP/PEOPLE1.BMP under the root as an absolute path (a relative root is taken from the project
// folder); empty for an empty root.
std::string GetPeople1BmpPath(const std::string& OriginalGameRoot);
