#pragma once

#include "Core/CoreTypes.h"

// How the game's window covers the display, numbered as the user settings file stores it.
namespace EWindowMode
{
enum Type : int32
{
    Fullscreen = 0,
    WindowedFullscreen = 1,
    Windowed = 2,
};

inline constexpr int32 NumWindowModes = 3;

// A stored number outside the modes reads as windowed, which every display can show.
inline Type ConvertIntToWindowMode(int32 Number)
{
    return Number >= Fullscreen && Number <= Windowed ? static_cast<Type>(Number) : Windowed;
}
} // namespace EWindowMode
