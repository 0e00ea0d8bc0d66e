#pragma once

#include "Core/CoreTypes.h"

#include <string>

// The career's records that the mission system and the menus hand to the career and read back.

enum class EVertigyroCareerLogKind : uint8
{
    EnteredCity = 0,
    MissionStarted = 1,
    MissionEnded = 2,
    CashAward = 3,
    PointsAward = 4,
    Purchase = 5,
};

struct FVertigyroCareerLogEntry
{
    std::string Text;
    // Mission type flags of the mission concerned, 0 for none.
    int32 TypeMask = 0;
    // The mission system's elapsed session time when the line was written.
    float SessionSeconds = 0.0f;
    EVertigyroCareerLogKind Kind = EVertigyroCareerLogKind::EnteredCity;
};

// What a finished city hands to the next one.
struct FVertigyroCareerCityTransfer
{
    bool bValid = false;
    // Never negative while bValid is set.
    int32 Cash = 0;
    // A registry row; 4 is the career's starting type.
    int32 ActiveHelicopterTypeIndex = 4;
    int32 CareerEquipmentMask = 0;
    int32 CareerTearGasRounds = 0;
};
