#pragma once

#include "Core/Delegates/Delegate.h"

// Low-power mode: one process-wide switch that systems which spawn lights or animate details read,
// and one delegate that tells them when it flips.

DECLARE_MULTICAST_DELEGATE_OneParam(FOnLowPowerModeChanged, bool);

// Stores the new state and broadcasts it when it differs from the current one.
void SetLowPowerMode(bool bEnable);

bool IsLowPowerModeActive();

// For adding and removing handlers; broadcast with the new state on every switch.
FOnLowPowerModeChanged& GetLowPowerModeChangedDelegate();
