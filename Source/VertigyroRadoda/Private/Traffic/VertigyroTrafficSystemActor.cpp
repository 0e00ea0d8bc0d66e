#include "Traffic/VertigyroTrafficSystemActor.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/HangarSite.h"
#include "OriginalData/CityFile.h"
#include "World/GameplayStatics.h"

#include <algorithm>

IMPLEMENT_CLASS(AVertigyroTrafficSystemActor);

namespace
{
constexpr double MinTileSize = 0.0001;
}

AUrbanexCityActor* AVertigyroTrafficSystemActor::GetCityActor() const
{
    if (!bUseActiveCityActor)
    {
        return nullptr;
    }
    AUrbanexCityActor* const Source = SourceCityActor.Get();
    if (Source && !Source->IsActorBeingDestroyed())
    {
        return Source;
    }
    return Cast<AUrbanexCityActor>(UGameplayStatics::GetActorOfClass(this, AUrbanexCityActor::StaticClass()));
}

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

bool AVertigyroTrafficSystemActor::GetHelipadLocation(int32 Slot, FVector& OutLocation) const
{
    OutLocation = FVector::ZeroVector;
    const double T = EffectiveTileSize;
    if (T <= MinTileSize || TileHeights.size() != static_cast<std::size_t>(CityTileCount))
    {
        return false;
    }
    const FIntPoint Pad = GetPadSlotTile(HangarSiteTile, Slot);
    if (Pad.X < 0 || Pad.Y < 0)
    {
        return false;
    }
    const FVector Local((Pad.X + 0.5) * T - 64.0 * T, 64.0 * T - (Pad.Y + 0.5) * T, 0.0);
    OutLocation = CityTransform.TransformPosition(Local);
    // Every pad stands at the height of the site's middle, which the site search levelled.
    const FIntPoint Centre = GetHangarSiteCenterTile(HangarSiteTile);
    const int32 CentreX = std::clamp(Centre.X, 0, CityTilesPerSide - 1);
    const int32 CentreY = std::clamp(Centre.Y, 0, CityTilesPerSide - 1);
    OutLocation.Z = TileHeights[CentreX + CityTilesPerSide * CentreY];
    return true;
}
