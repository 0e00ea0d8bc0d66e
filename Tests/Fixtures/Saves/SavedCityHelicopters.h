#pragma once

#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"

#include <string>

// The helicopters of the saved cities' install, types 0 and 4 (the type a helicopter starts as),
// so that a helicopter respawned from a save can switch to its type: the meshes go into the
// fixture city's first mesh file, the tuning into "tweak/heli.twk".
FHelicopterInstallWriter MakeSavedCityHelicopters();
// The fixture city's options with those meshes.
FFixtureCityOptions MakeSavedCityOptions();
// The tuning into the install at Root; false when it cannot be written.
bool WriteSavedCityHelicopterTuning(const std::string& Root);
