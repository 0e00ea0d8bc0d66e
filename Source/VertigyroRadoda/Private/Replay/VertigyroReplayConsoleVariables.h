#pragma once

#include "Core/CoreTypes.h"

// The replay's console variables, read where they are used.

// Stand-in actors a review spawns for one clip, at least 1.
int32 GetReplayMaxPuppets();
// Bytes a take may grow to before recording stops itself, at least one megabyte.
int64 GetReplayMemoryBudgetBytes();
// Whether a take starting now records every behaviour opcode.
bool ShouldReplayRecordOpcodes();
