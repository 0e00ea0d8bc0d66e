#pragma once

#include "Core/CoreTypes.h"

#include <string>

namespace EVertigyroMissionMessageKind
{
enum Type : int32
{
    Charge = 1,
    Started = 5,
    Ended = 6,
    Points = 8,
    Cash = 9,
};
} // namespace EVertigyroMissionMessageKind

// What the director hands to its host to show and log.
struct FVertigyroMissionMessage
{
    int32 Kind = 0; // EVertigyroMissionMessageKind
    int32 EventId = -1;
    int32 Code = 0;   // type message id 571..587 (Started, Ended), message code 930..961, 80 the level goal
    int32 Value = 0;  // points, or the amount of a Points or Cash message
    int32 Value2 = 0; // money
    int32 EventFlags = 0;
    std::string EventName;
    bool bNegative = false; // the first amount is below zero

    bool operator==(const FVertigyroMissionMessage&) const = default;
};
