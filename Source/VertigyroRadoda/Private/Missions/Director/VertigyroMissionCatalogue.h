#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <string_view>

// The event types the single-mission console command starts by index.
struct FVertigyroMissionCatalogueRow
{
    int32 TypeFlags = 0;
    std::string_view Name;
    std::string_view Category;
    std::string_view Note; // for developers; nothing displays it
};

std::span<const FVertigyroMissionCatalogueRow> GetMissionCatalogue();

// The label of an event whose own name is empty: the type-name row whose flags are all contained
// in Flags with the most bits, the earlier row on ties; "Unknown" when none is contained.
std::string_view MissionTypeNameForFlags(int32 Flags);
