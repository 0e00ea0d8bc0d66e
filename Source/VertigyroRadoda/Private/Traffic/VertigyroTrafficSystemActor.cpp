#include "Traffic/VertigyroTrafficSystemActor.h"

#include "OriginalData/CityFile.h"

IMPLEMENT_CLASS(AVertigyroTrafficSystemActor);

void AVertigyroTrafficSystemActor::ClearTileCodes(const std::vector<FIntPoint>& Tiles)
{
    if (TileBuildingCodes.size() != static_cast<std::size_t>(CityTileCount))
    {
        return;
    }
    for (const FIntPoint& Tile : Tiles)
    {
        if (Tile.X >= 0 && Tile.Y >= 0 && Tile.X < CityTilesPerSide && Tile.Y < CityTilesPerSide)
        {
            TileBuildingCodes[Tile.X + CityTilesPerSide * Tile.Y] = 0;
        }
    }
}
