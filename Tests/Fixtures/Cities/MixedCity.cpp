/*
 * Builds a city file in memory from plain formulas of X and Y, with no random draw, so each call
 * gives the same tiles.
 */
#include "Fixtures/Cities/MixedCity.h"

#include <algorithm>
#include <cmath>

FCityFileWriter MakeMixedCity()
{
    FCityFileWriter Writer;
    Writer.CityName = "MIXED";
    for (int32 Y = 0; Y < FCityFileWriter::TilesPerSide; ++Y)
    {
        for (int32 X = 0; X < FCityFileWriter::TilesPerSide; ++X)
        {
            const double Hills = 6.0 + 4.0 * std::sin(X * 0.07) * std::cos(Y * 0.05) + 2.0 * std::sin((X + Y) * 0.13);
            const bool bCoast = X < 18 + static_cast<int32>(6.0 * std::sin(Y * 0.1));
            // The river is three tiles wide around its winding centre row and ends at X 99.
            const bool bRiver = std::abs(Y - 64 - static_cast<int32>(10.0 * std::sin(X * 0.08))) <= 1 && X < 100;
            // Hills stays between 0 and 12, so in practice the clamp only lifts the low end to 1.
            const uint8 Land = static_cast<uint8>(std::clamp(static_cast<int32>(Hills), 1, 30));
            Writer.SetAltitude(X, Y, bCoast ? 0 : Land, bCoast || bRiver ? static_cast<uint8>(Land / 2 + 1) : 0);
            Writer.SetTerrain(X, Y, bCoast || bRiver ? 16 : static_cast<uint8>((X * 7 + Y) % 5));
            uint8 Building = 0;
            if (!bCoast && !bRiver)
            {
                // Every eighth row and column takes codes 29 to 39. Inside a block all tiles share
                // one code from 112 to 255: tile (9, 17) gets 112 + (13 + 14) % 144 = 139.
                Building = X % 8 == 0 || Y % 8 == 0 ? static_cast<uint8>(29 + (X + Y) % 11)
                                                    : static_cast<uint8>(112 + (X / 8 * 13 + Y / 8 * 7) % 144);
            }
            Writer.SetBuilding(X, Y, Building);
            const bool bAirport = X >= 100 && X < 112 && Y >= 20 && Y < 30;
            Writer.SetZone(X, Y, static_cast<uint8>(bAirport ? 8 : (X / 8 + Y / 8) % 8));
        }
    }
    return Writer;
}
