#pragma once

#include "Core/Console/ConsoleVariableFlags.h"
#include "Core/CoreTypes.h"

// Every console variable the game sets from its settings goes in at this one priority: a value the
// player types at the console outranks it, and low-power mode can withdraw exactly what it set.
inline constexpr EConsoleVariableFlags VertigyroSettingsSetBy = ECVF_SetByGameSetting;

// Sets the variable of that name to the value's decimal text; nothing when it does not exist.
void SetConsoleVariableInt(const char* Name, int32 Value);
