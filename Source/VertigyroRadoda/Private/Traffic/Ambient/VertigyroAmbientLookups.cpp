/*
 * Finds the actors the ambient vehicles depend on and answers questions of scale and distance from
 * them. Nothing is cached: each lookup searches the world again, so an actor that appears later is
 * picked up, at the price of a walk per call. The traffic system is asked first for the city and
 * the game root, with the city as the second source. The view helpers rest on the player's tile as
 * the mission system gives it.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr float FallbackTileSizeCm = 400.0f;
} // namespace

AVertigyroTrafficSystemActor* AVertigyroAmbientVehiclesActor::FindTrafficSystem() const
{
    UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    TActorIterator<AVertigyroTrafficSystemActor> First(World);
    return First ? *First : nullptr;
}

AUrbanexCityActor* AVertigyroAmbientVehiclesActor::FindCityActor() const
{
    if (const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem())
    {
        if (AUrbanexCityActor* const City = Traffic->GetCityActor())
        {
            return City;
        }
    }
    UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    // Reached when there is no traffic system or it holds no city.
    TActorIterator<AUrbanexCityActor> First(World);
    return First ? *First : nullptr;
}

IVertigyroAmbientMissions* AVertigyroAmbientVehiclesActor::FindMissionSystem() const
{
    // Walks all actors because the interface is no actor class the iterator could filter by; the
    // cast picks out the first that implements it.
    for (TActorIterator<AActor> It(GetWorld()); It; ++It)
    {
        if (IVertigyroAmbientMissions* const Missions = dynamic_cast<IVertigyroAmbientMissions*>(*It))
        {
            return Missions;
        }
    }
    return nullptr;
}

std::string AVertigyroAmbientVehiclesActor::FindOriginalGameRoot() const
{
    if (const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem())
    {
        return Traffic->ResolveOriginalGameRoot();
    }
    const AUrbanexCityActor* const City = FindCityActor();
    return City ? City->GetResolvedOriginalGameRoot() : std::string();
}

float AVertigyroAmbientVehiclesActor::GetTileSizeCm() const
{
    const AUrbanexCityActor* const City = FindCityActor();
    const float Size = City ? City->GetTileSize() : 0.0f;
    // A missing city or a size near zero gives 400, so callers can scale by the result without
    // meeting zero.
    return Size > 0.0001f ? Size : FallbackTileSizeCm;
}

bool AVertigyroAmbientVehiclesActor::GetViewTile(FIntPoint& OutTile) const
{
    IVertigyroAmbientMissions* const Missions = FindMissionSystem();
    int32 X = -1;
    int32 Y = -1;
    if (!Missions || !Missions->GetPlayerPawnTile(X, Y))
    {
        return false;
    }
    OutTile = FIntPoint(X, Y);
    return true;
}

int32 AVertigyroAmbientVehiclesActor::TileDistanceToView(const FIntPoint& Tile) const
{
    FIntPoint View;
    if (!GetViewTile(View))
    {
        // Without a view every tile counts as distance 0, hence as in range.
        return 0;
    }
    // The larger axis counts: from (3, 7) to (10, 9) is 7 tiles.
    return std::max(std::abs(Tile.X - View.X), std::abs(Tile.Y - View.Y));
}

FIntPoint AVertigyroAmbientVehiclesActor::DrawTileBesideView(const FIntPoint& View, int32 Offset, int32 MinTile,
                                                             int32 MaxTile) const
{
    static const FIntPoint Sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const FIntPoint Side = Sides[DrawBelow(4)];
    // Clamping can bring the tile nearer than Offset: X 5 less 10 with a minimum of 0 gives 0.
    return FIntPoint(std::clamp(View.X + Offset * Side.X, MinTile, MaxTile),
                     std::clamp(View.Y + Offset * Side.Y, MinTile, MaxTile));
}

// The result points into the caller's list and lasts only as long as that list is unchanged. Null
// means no tile within the despawn distance; on a tie the earlier tile stays.
const FIntPoint* AVertigyroAmbientVehiclesActor::FindNearestTileInView(const std::vector<FIntPoint>& Tiles) const
{
    const int32 Despawn = GetDespawnDistanceTiles();
    const FIntPoint* Nearest = nullptr;
    int32 NearestDistance = 0;
    for (const FIntPoint& Tile : Tiles)
    {
        const int32 Distance = TileDistanceToView(Tile);
        if (Distance <= Despawn && (!Nearest || Distance < NearestDistance))
        {
            Nearest = &Tile;
            NearestDistance = Distance;
        }
    }
    return Nearest;
}
