#pragma once

#include "Core/Delegates/Delegate.h"
#include "Core/Strings/CaseRules.h"

#include <map>
#include <string>

// Low-power mode: one process-wide switch that trades picture quality for speed. It forces a table
// of renderer variables to cheap values (remembering what they were), keeps a flag that systems
// which spawn lights or animate details read, and tells them through one delegate when it flips.

DECLARE_MULTICAST_DELEGATE_OneParam(FOnLowPowerModeChanged, bool);

// Enabling sets the table's variables at the game's priority, remembering each one's value at the
// first enable; disabling withdraws what the game set and gives back the remembered values where
// they differ. Broadcasts only when the state changes.
void SetLowPowerMode(bool bEnable);

bool IsLowPowerModeActive();

// For adding and removing handlers; broadcast with the new state on every switch.
FOnLowPowerModeChanged& GetLowPowerModeChangedDelegate();

// The value text of each variable before low-power mode first set it, by name ignoring case;
// empty while the mode is off.
const std::map<std::string, std::string, FCaseFoldLess>& GetLowPowerRestoreValues();
