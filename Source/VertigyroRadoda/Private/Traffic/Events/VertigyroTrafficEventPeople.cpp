// Event people: roof places and persons spawned for mission events.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Math/Box.h"

#include <algorithm>

// Stands in for the sampled roof post: the top of the building's box above its node.
bool AVertigyroTrafficSystemActor::FindBuildingRoofPost(int32 TileX, int32 TileY, FVector& OutPoint,
                                                        float& OutHalfWidthCm)
{
    OutPoint = FVector::ZeroVector;
    OutHalfWidthCm = 0.0f;
    const auto Found = PedestrianNodeByTile.find(FIntPoint(TileX, TileY));
    const AUrbanexCityActor* const City = GetCityActor();
    if (!GetWorld() || !City || Found == PedestrianNodeByTile.end() || Found->second < 0 ||
        Found->second >= static_cast<int32>(PedestrianNodes.size()))
    {
        return false;
    }
    FBox Box;
    if (!City->GetBuildingBoundsAtTile(TileX, TileY, Box))
    {
        return false;
    }
    const FVector& Node = PedestrianNodes[Found->second].WorldPosition;
    const FVector Extent = Box.GetExtent();
    OutPoint = FVector(Node.X, Node.Y, Box.Max.Z);
    OutHalfWidthCm = static_cast<float>(std::min(Extent.X, Extent.Y));
    return true;
}

bool AVertigyroTrafficSystemActor::FindMissionRoofSpawnPoint(const FVector& Centre, float RadiusCm, int32 StartIndex,
                                                             FVector& OutPoint) const
{
    (void)Centre;
    (void)RadiusCm;
    (void)StartIndex;
    OutPoint = FVector::ZeroVector;
    return false;
}

bool AVertigyroTrafficSystemActor::SpawnEventPersonsAtTile(int32 PersonState, int32 BehaviorClass, int32 TileX,
                                                           int32 TileY, int32 EventId, const std::string& FigureName,
                                                           AVertigyroGroundAgent*& OutPerson)
{
    (void)PersonState, (void)BehaviorClass, (void)TileX, (void)TileY, (void)EventId, (void)FigureName;
    OutPerson = nullptr;
    return false;
}
