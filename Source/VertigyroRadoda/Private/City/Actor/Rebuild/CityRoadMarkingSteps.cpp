// The rebuild's road markings: the dashes of each tile go into the marking buffer, which becomes
// the marking component's one section.
#include "City/Actor/Rebuild/CityRebuildContext.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Mesh/CityRoadMarkings.h"

void AppendRoadMarkingsOnTile(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 X, int32 Y)
{
    FCityRoadMarkingSettings Settings;
    Settings.TileSize = Context.TileSize;
    Settings.HeightScale = Context.HeightScale;
    Settings.TerrainLift = City.RoadMarkingZOffset + City.OriginalMeshZOffset;
    Settings.DeckLift = City.RoadMarkingZOffset;
    Settings.Width = City.RoadMarkingWidth;
    Settings.Color = City.RoadMarkingColor;
    const int32 Index = X + CityTilesPerSide * Y;
    const FCityDeckPlane* const Deck =
        City.DeckPlanes.size() == static_cast<std::size_t>(CityTileCount) ? &City.DeckPlanes[Index] : nullptr;
    BuildTileRoadMarkings(Context.MarkingBuffer, Context.CornerGrid, Context.City.Tiles[Index].BuildingCode, X, Y, Deck,
                          Settings);
}
