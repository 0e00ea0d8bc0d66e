#include "UI/Gamepad/SVertigyroControllerHelp.h"

bool IsPlayStationController(const std::string& DeviceName)
{
    (void)DeviceName;
    return false;
}
