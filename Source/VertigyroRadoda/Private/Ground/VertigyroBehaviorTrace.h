#pragma once

#include "Core/CoreTypes.h"

// The switches of people behaviour tracing. Until the console variables are registered they
// answer false, so no trace line is formatted and nobody asks for a label.

bool IsPeopleTraceEnabled();
bool IsOpcodeTraceEnabled();
bool IsPersonStateTraced(int32 PersonState);
