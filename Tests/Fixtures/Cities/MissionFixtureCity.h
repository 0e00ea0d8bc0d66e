#pragma once

#include "Fixtures/Missions/RecordingMissionHost.h"

// Scripts the recording host with the fixture city's building codes, each tile's size the footprint
// side of its code: roads, houses, shops, works, the hangar and the helipads.
void ScriptFixtureCityCodes(FRecordingMissionHost& Host);

// The fixture city's codes on a host that grants every vehicle, boat, train and person (vehicles
// answer with tile 70, 50), with the player's view on tile 64, 60.
void ScriptGrantingFixtureCity(FRecordingMissionHost& Host);
