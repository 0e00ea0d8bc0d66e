#include "Game/VertigyroLowPowerMode.h"

namespace
{
bool GLowPowerModeActive = false;
} // namespace

FOnLowPowerModeChanged& GetLowPowerModeChangedDelegate()
{
    // A function-local object so handlers bound during static initialisation find it.
    static FOnLowPowerModeChanged OnLowPowerModeChanged;
    return OnLowPowerModeChanged;
}

void SetLowPowerMode(bool bEnable)
{
    if (bEnable == GLowPowerModeActive)
    {
        return;
    }
    GLowPowerModeActive = bEnable;
    GetLowPowerModeChangedDelegate().Broadcast(bEnable);
}

bool IsLowPowerModeActive()
{
    return GLowPowerModeActive;
}
