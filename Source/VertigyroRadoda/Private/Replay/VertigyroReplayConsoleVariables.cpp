/*
 * Holds the replay's settings as console variables and hands them out through getters that raise
 * the two numeric limits to at least 1. Each call reads the present value on the game thread.
 */
#include "Replay/VertigyroReplayConsoleVariables.h"

#include "Core/Console/AutoConsoleVariable.h"

#include <algorithm>

namespace
{
constexpr int64 BytesPerMegabyte = 1024LL * 1024;

TAutoConsoleVariable<int32> CVarReplayMaxPuppets("Vertigyro.Replay.MaxPuppets", 600,
                                                 "Most stand-in actors playback will spawn for a clip.");
TAutoConsoleVariable<int32>
    CVarReplayMemoryBudgetMB("Vertigyro.Replay.MemoryBudgetMB", 512,
                             "Memory a single replay take may use before recording stops itself, in megabytes.");
TAutoConsoleVariable<int32>
    CVarReplayRecordOpcodes("Vertigyro.Replay.RecordOpcodes", 0,
                            "Record every behaviour-VM opcode into the replay event track. Very chatty.");
} // namespace

int32 GetReplayMaxPuppets()
{
    return std::max(1, CVarReplayMaxPuppets.GetValueOnGameThread());
}

int64 GetReplayMemoryBudgetBytes()
{
    // Widened to 64 bits before multiplying, so large budgets do not overflow: 0 gives 1048576
    // bytes, 512 gives 536870912.
    return std::max<int64>(1, CVarReplayMemoryBudgetMB.GetValueOnGameThread()) * BytesPerMegabyte;
}

bool ShouldReplayRecordOpcodes()
{
    return CVarReplayRecordOpcodes.GetValueOnGameThread() != 0;
}
