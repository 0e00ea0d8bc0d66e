/*
 * Keeps a process-wide map from event id to two clock times, entered when a riot starts, consulted
 * and moved on by the census check, and erased when the riot ends.
 */
#include "Missions/Director/VertigyroRiotTraceClock.h"

#include "Core/Time/PlatformTime.h"

#include <unordered_map>

namespace
{
std::unordered_map<int32, FVertigyroRiotTraceTimes>& RiotTraceTimes()
{
    static std::unordered_map<int32, FVertigyroRiotTraceTimes> Times;
    return Times;
}
} // namespace

void EnterRiotTraceEvent(int32 EventId)
{
    const double Now = FPlatformTime::Seconds();
    // Both times start equal, so the first census falls due one full period after creation.
    RiotTraceTimes()[EventId] = {Now, Now};
}

void RemoveRiotTraceEvent(int32 EventId)
{
    RiotTraceTimes().erase(EventId);
}

std::optional<FVertigyroRiotTraceTimes> FindRiotTraceEvent(int32 EventId)
{
    const auto Found = RiotTraceTimes().find(EventId);
    if (Found == RiotTraceTimes().end())
    {
        return std::nullopt;
    }
    return Found->second;
}

bool TakeRiotTraceCensus(int32 EventId, double PeriodSeconds, double& OutAgeSeconds)
{
    const auto Found = RiotTraceTimes().find(EventId);
    if (Found == RiotTraceTimes().end())
    {
        return false;
    }
    const double Now = FPlatformTime::Seconds();
    FVertigyroRiotTraceTimes& Times = Found->second;
    if (Now - Times.LastCensusSeconds < PeriodSeconds)
    {
        return false;
    }
    // The next period counts from this call: with a period of 5, a census taken at 7 makes the
    // next one due at 12.
    Times.LastCensusSeconds = Now;
    OutAgeSeconds = Now - Times.CreatedSeconds;
    return true;
}
