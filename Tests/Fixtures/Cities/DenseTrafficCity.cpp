/*
 * Fills the whole map with a repeating two-by-two pattern, chosen by whether each coordinate is
 * even or odd.
 */
#include "Fixtures/Cities/DenseTrafficCity.h"

namespace
{
constexpr uint8 RoadAlongX = 29;
constexpr uint8 RoadAlongY = 30;
constexpr uint8 Crossing = 43;
constexpr uint8 House = 113;
} // namespace

FCityFileWriter MakeDenseTrafficCity()
{
    FCityFileWriter Writer;
    Writer.CityName = "DENSE";
    for (int32 Y = 0; Y < FCityFileWriter::TilesPerSide; ++Y)
    {
        for (int32 X = 0; X < FCityFileWriter::TilesPerSide; ++X)
        {
            const bool bRoadRow = Y % 2 == 0;
            const bool bRoadColumn = X % 2 == 0;
            // The crossing is tested first because its tile also passes both road tests. Tile (0,
            // 0) is a crossing, (1, 0) a road along x, (0, 1) one along y and (1, 1) a house.
            const uint8 Code = bRoadRow && bRoadColumn ? Crossing
                               : bRoadRow              ? RoadAlongX
                               : bRoadColumn           ? RoadAlongY
                                                       : House;
            Writer.SetBuilding(X, Y, Code);
        }
    }
    return Writer;
}
