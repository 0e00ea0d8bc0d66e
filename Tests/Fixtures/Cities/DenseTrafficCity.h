#pragma once

#include "Fixtures/Writers/Files/CityFileWriter.h"

// A 128 x 128 town of roads on every even row and column (crossings where they meet, 12,288 road
// tiles) with a one-tile house in every block between them.
FCityFileWriter MakeDenseTrafficCity();
