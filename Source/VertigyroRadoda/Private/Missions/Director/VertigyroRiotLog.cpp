/*
 * Registers three console variables and hands their current values to callers, which each ask just
 * before writing, so a change at the console takes effect from the next question on.
 */
#include "Missions/Director/VertigyroRiotLog.h"

#include "Core/Console/AutoConsoleVariable.h"

namespace
{
TAutoConsoleVariable<int32> CVarRiotLog("Vertigyro.Riot.Log", 1,
                                        "Trace riot mission lifecycle to LogVertigyroRiot: creation, every counter "
                                        "that moves\ntoward completion, and the agitation behind it. 0 disables all "
                                        "riot logging.");
TAutoConsoleVariable<int32> CVarRiotLogAgitation("Vertigyro.Riot.LogAgitation", 1,
                                                 "Include per-rioter agitation changes and tool hits. Chatty while "
                                                 "gassing a crowd;\nset to 0 to keep only the lifecycle lines.");
TAutoConsoleVariable<float> CVarRiotLogCensusSeconds("Vertigyro.Riot.LogCensusSeconds", 5.0f,
                                                     "How often to log the live rioter census (head count and "
                                                     "agitation histogram).\n0 disables the census.");
} // namespace

bool IsRiotLogEnabled()
{
    return CVarRiotLog.GetValueOnGameThread() != 0;
}

// Reads its own variable alone: with Vertigyro.Riot.Log at 0 and this one at 1 it still answers
// true, so a caller that wants both conditions asks both functions.
bool IsRiotAgitationLogEnabled()
{
    return CVarRiotLogAgitation.GetValueOnGameThread() != 0;
}

// The setting is passed on unclamped, negative values included.
float GetRiotCensusSeconds()
{
    return CVarRiotLogCensusSeconds.GetValueOnGameThread();
}
