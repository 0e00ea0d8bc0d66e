#pragma once

#include "Core/CoreTypes.h"

// The in-city menu screen the player controller shows; None while no menu is open.
enum class EVertigyroSettingsScreen : uint8
{
    None = 0,
    Menu = 1,
    CitySettings = 2,
    Graphics = 3,
    Sound = 4,
    Controls = 5,
    SaveName = 6,
    Message = 7,
    Confirm = 8,
    SaveBeforeLeave = 9,
};
