#pragma once

#include "Core/CoreTypes.h"

#include <optional>

// When each riot event began and was last described by the riot trace, in seconds on the
// monotonic clock. Diagnostics only: one table for the whole process, used on the game thread.
struct FVertigyroRiotTraceTimes
{
    double CreatedSeconds = 0.0;
    double LastCensusSeconds = 0.0;
};

// Enters a new riot (or starts an old id afresh) at the current time.
void EnterRiotTraceEvent(int32 EventId);
// When the riot ends.
void RemoveRiotTraceEvent(int32 EventId);
std::optional<FVertigyroRiotTraceTimes> FindRiotTraceEvent(int32 EventId);
// True, with the riot's age, when its last census is PeriodSeconds or more ago; the census is then
// taken now. False for a riot not entered.
bool TakeRiotTraceCensus(int32 EventId, double PeriodSeconds, double& OutAgeSeconds);
