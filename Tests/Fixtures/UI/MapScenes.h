#pragma once

#include "UI/Cockpit/Map/VertigyroMapModel.h"

#include <vector>

// Small scenes of the cockpit map for its tests and the platform test that shows one.

// A city whose tiles show the map's colour rules at a glance: land in a checker of the two class
// ranges with the height level rising every 8 tiles of x, a strip of water along y < 8 and x < 16,
// a row of the three service buildings, parks and buildings both sides of code 112, a marked tile
// at (64, 70) and the hangar site at (80, 40).
FVertigyroMapTileBuffer MakeMapFixtureTiles();

// FrameCount square frames of FrameSize pixels; frame k is filled with 240 + k and its top-left
// pixel is see-through (0).
FVertigyroMapIconStrip MakeMapFixtureStrip(int32 FrameSize, int32 FrameCount);

// 256 colours easy to tell apart on a screen (hue by index), entry 0 see-through.
std::vector<FColor> MakeMapFixturePalette();

// The fixture city at zoom 1 around (64, 64) with a heading, a selected mission with two points,
// missions near and far with icons, and one service unit of each kind with a target. The strips
// must outlive the context.
FVertigyroMapDrawContext MakeMapMissionScene(const FVertigyroMapTileBuffer& Tiles,
                                             const FVertigyroMapIconStrip& MissionIcons,
                                             const FVertigyroMapIconStrip& ServiceIcons);
