#pragma once

#include "Fixtures/Writers/Files/CityFileWriter.h"

// A 128 x 128 city of mixed terrain named "MIXED": rolling hills, a coast along the west, a
// river, a road grid with buildings of every footprint between the roads, and an airport zone.
FCityFileWriter MakeMixedCity();
