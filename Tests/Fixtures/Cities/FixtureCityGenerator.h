#pragma once

#include "Core/CoreTypes.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <string>
#include <vector>

// A believable city for tests and for looking at, written as a small original-game root:
//
//   <Root>/cities/fixture.ux2   the city (128 x 128 tiles)
//   <Root>/GEO/vyr3d1.qrl, VYR3D2.QRL, VYR3D3.QRL
//                               the mesh files: the original palette, the four bridge-ramp objects
//                               and plain boxes and plates for the city's roads and crossings,
//                               buildings with their lot plates, trees, rubble of every footprint,
//                               hangar and helipads; the crossings' signal posts and the hangar
//                               carry blinking lights, the works a smoking chimney; the third
//                               file also holds the flame object, in flame colours
//   <Root>/BMP/VYR3D.BMP        14 images; image 13 is the 256 x 256 high terrain atlas
//   <Root>/BMP/TILED1.BMP       image 0 is the 256 x 256 low terrain atlas
//   <Root>/BMP/PEOPLE1.BMP      the pedestrian sprite sheet; the traffic's vehicles (AUTO ...
//                               CARAMBUL) and the ambient vehicles are boxes in the third mesh file
//   <Root>/X/privanim.df        a people figure for every name a pedestrian may be given, a dog
//                               and the pilot
//
// The city: hills in the north and west with a bare mountain, a town plateau at land altitude 4, a coast and sea along
// the south, a river from the north edge to the sea with a road bridge (ramps 64 and 66 on its
// banks, bridge pieces over the water), a grid of roads, houses (code 113, 1 x 1), shops (150,
// 2 x 2) and works (180, 3 x 3) between them, an airport zone that holds the hangar site, trees on
// the hills and a patch of rubble. The atlases paint every class code of the tile class map with
// its band's colour and the transition edges its mask asks for, the water cells as wave frames.
//
// Usage: root = a temporary folder; path = WriteFixtureCity(root); point the city actor's
// OriginalGameRoot at root and its CityFile at path.

namespace FixtureCity
{
inline constexpr const char* CityName = "FIXTURE CITY";
inline constexpr const char* CityFileRelativePath = "cities/fixture.ux2";

// The sea covers the rows from about here on (the coast wobbles by three tiles).
inline constexpr int32 CoastRow = 104;
// The road that crosses the river; its bridge ramps stand on the river's banks.
inline constexpr int32 BridgeRow = 50;
inline constexpr uint8 WestRampCode = 64;
inline constexpr uint8 EastRampCode = 66;
inline constexpr uint8 BridgeCode = 81;
// The river's first column at a row; it is two tiles wide.
int32 RiverColumn(int32 Row);
// The airport zone; the hangar site is found at its lowest corner.
inline constexpr int32 AirportMinX = 94;
inline constexpr int32 AirportMinY = 66;
inline constexpr int32 AirportMaxX = 106;
inline constexpr int32 AirportMaxY = 76;
// Land altitude of the town plateau (surface level 5).
inline constexpr uint8 TownAltitude = 4;
} // namespace FixtureCity

struct FFixtureCityOptions
{
    // Without them the root holds the city file alone: no meshes, no runtime textures.
    bool bWriteMeshFiles = true;
    bool bWriteBitmaps = true;
    // VYR3D.BMP also holds images 15 to 40, image 40 being the 256 x 256 texture sheet whose 64
    // cells of 32 x 32 are each one colour, palette index 1 + the cell's number.
    bool bWriteTextureSheet = false;
    // Added to the first mesh file: a helicopter's objects, for a city whose helicopters switch type.
    std::vector<FQuorlMeshFileWriter::FObject> ExtraMeshObjects;
};

// The fixture city's tile layers, for tests that change a tile or two before writing.
FCityFileWriter MakeFixtureCityWriter();

// Writes the root described above into RootFolder (created when missing) and returns the
// absolute path of the city file, or "" when a file could not be written.
std::string WriteFixtureCity(const std::string& RootFolder, const FFixtureCityOptions& Options = {});
