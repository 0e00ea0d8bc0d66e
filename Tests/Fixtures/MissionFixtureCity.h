#pragma once

#include "Fixtures/RecordingMissionHost.h"

// Scripts the recording host with the fixture city's building codes, each tile's size the footprint
// side of its code: roads, houses, shops, works, the hangar and the helipads.
void ScriptFixtureCityCodes(FRecordingMissionHost& Host);
