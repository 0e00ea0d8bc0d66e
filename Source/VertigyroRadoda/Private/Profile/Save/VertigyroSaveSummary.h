#pragma once

#include "Core/CoreTypes.h"
#include "Core/Time/DateTime.h"
#include "Profile/Session/VertigyroSessionKind.h"

#include <string>

// One row of the saved-game list.
struct FVertigyroSaveSummary
{
    // The engine's save-slot name.
    std::string SlotName;
    std::string DisplayName;
    EVertigyroSessionKind Kind = EVertigyroSessionKind::None;
    std::string CityLabel;
    FDateTime SavedAtUtc;
    int32 Cash = 0;
    int32 Score = 0;
};
