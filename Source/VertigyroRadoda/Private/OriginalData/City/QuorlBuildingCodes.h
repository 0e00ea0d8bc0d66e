#pragma once

#include "Core/CoreTypes.h"

#include <optional>
#include <span>
#include <string_view>

// Which mesh object stands for a city building code. Codes come from two sources: a fixed table of
// (file stem, object ordinal) rows, and digits at the end of an object's name ("RD29", "TR12H").
// The mesh library offers both with a priority and keeps the lowest.

struct FGeoBuildingCodeRow
{
    const char* Stem; // upper-case file stem, e.g. "VYR3D1"
    int32 Ordinal;    // 1-based position of the object in its file (its entry row), not its GEO id
    int32 BuildingCode;
};

inline constexpr int32 MinBuildingCode = 1;
inline constexpr int32 MaxBuildingCode = 255;

// Priority added to a name-derived code so that every table row beats it.
inline constexpr int32 NameDerivedBuildingCodePriority = 100;

// The 219 table rows in table order. No (stem, ordinal) pair occurs twice.
std::span<const FGeoBuildingCodeRow> GetGeoBuildingCodeTable();

// The code of the first table row for this ordinal whose stem equals Stem ignoring case.
std::optional<int32> FindGeoBuildingCode(std::string_view Stem, int32 Ordinal);

// 5 when the name ends with "F", "H" or "L" (any case), else 0.
int32 GetMeshNamePriority(std::string_view Name);

// A known prefix ignoring case ("RD", "TREE", ...) followed by the last run of digits in the name,
// read as 1..255; letters may trail the digits. Names starting with "BASE" never yield a code.
std::optional<int32> ParseBuildingCodeFromMeshName(std::string_view Name);

// True when Prefix is one of the building name prefixes, ignoring case.
bool IsBuildingNamePrefix(std::string_view Prefix);
