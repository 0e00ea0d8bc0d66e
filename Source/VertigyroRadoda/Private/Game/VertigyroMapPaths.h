#pragma once

// The game's two maps: the engine opens the main menu at start, the front end travels to the city
// once a game is chosen.
namespace VertigyroMapPaths
{
inline constexpr const char* MainMenu = "/Game/MainMenu";
inline constexpr const char* CityRender = "/Game/CityRender";
} // namespace VertigyroMapPaths
