#pragma once

#include "Core/CoreTypes.h"
#include "Core/Logging/LogMacros.h"

// People behaviour tracing. Until the console switches are registered they answer false, so no
// trace line is formatted and nobody asks for a label.

DECLARE_LOG_CATEGORY_EXTERN(LogVertigyroPeople, Log, All);

bool IsPeopleTraceEnabled();
bool IsOpcodeTraceEnabled();
bool IsPersonStateTraced(int32 PersonState);
// The interpreter's call and record lines are wanted for this person state.
bool IsBehaviorRecordTraceWanted(int32 PersonState);
const char* GetPersonStateTraceName(int32 PersonState);
