#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <string>

class AActor;
class AUrbanexCityActor;
class AVertigyroGroundAgent;

// The ground under an agent as its owner, the traffic system, knows it from its copy of the city's
// tiles, and what a person looks for around it there. Agents stand a floor below traffic, so they
// reach their owner through this face.
class IVertigyroAgentGround
{
public:
    virtual ~IVertigyroAgentGround() = default;
    virtual AUrbanexCityActor* GetCityActor() const = 0;
    virtual bool GetTerrainHeightAt(const FVector& WorldLocation, float& OutHeight) const = 0;
    // Centimetres per original distance unit.
    virtual float GetOriginalUnitScale() const = 0;
    virtual int32 GetPeopleTileClassAt(const FVector& WorldLocation) const = 0;
    // The road height under a vehicle, between the nodes of its route; the flag says whether the
    // tile has a road mesh that vehicles trace instead.
    virtual bool GetRoadSurfaceHeight(const AVertigyroGroundAgent* Vehicle, const FVector& WorldLocation,
                                      float& OutHeight, bool& bOutElevatedRoadMeshTile) const = 0;

    // Tiles: false with (-1, -1) outside the city; the centre at its height, false outside.
    virtual bool WorldToTile(const FVector& WorldLocation, int32& OutTileX, int32& OutTileY) const = 0;
    virtual bool TileToWorld(int32 TileX, int32 TileY, FVector& OutWorldLocation) const = 0;
    // The 8-way direction code (0 along the city's local +x, counting toward +y) from one point to another.
    virtual int32 GetCityOctantBetween(const FVector& From, const FVector& To) const = 0;
    // The helicopter's lit ground point; false while the spotlight is off the ground.
    virtual bool GetSpotlightGroundPoint(FVector& OutPoint) const = 0;

    // What people look for. Group and state -2 mean any.
    virtual AVertigyroGroundAgent* FindNearestAgentWithCodes(const AVertigyroGroundAgent* Asking, int32 Group,
                                                             int32 State) const = 0;
    // Row 0 fire, 1 police, 2 hospital unit vehicles out on duty, 3 robber cars.
    virtual AVertigyroGroundAgent* FindNearestServiceVehicle(const FVector& Point, int32 Row) const = 0;
    // The people within the radius (tiles, per axis) of the agent's tile: true only when someone
    // counted is agitated, with the integer mean agitation and the people's mean location.
    virtual bool ProbeCrowdNearAgent(AVertigyroGroundAgent* Agent, int32 RadiusTiles, int32& OutCount,
                                     int32& OutMeanAgitation, FVector& OutCentre) const = 0;

    // What a person's pace and its slots ask of the tiles and the people around.
    virtual bool IsWaterTile(int32 TileX, int32 TileY) const = 0;
    virtual uint8 GetTileBuildingCode(int32 TileX, int32 TileY) const = 0;
    // The point one distance away in a city direction, at the location's height, with its people
    // tile class; false (class -1) off the city, before the grids exist and for no distance.
    virtual bool GetOctantOffsetPoint(const FVector& Location, int32 Direction, float DistanceCm, FVector& OutPoint,
                                      int32& OutPeopleTileClass) const = 0;
    // A running, present person other than Except strictly within the radius; the earlier on ties.
    virtual AVertigyroGroundAgent* FindNearestActiveAgent(const AVertigyroGroundAgent* Except, const FVector& Point,
                                                          float RadiusCm) const = 0;
    // The first person the carrier carries that is a medevac patient or written off.
    virtual AVertigyroGroundAgent* FindRescuedAgentCarriedBy(const AActor* Carrier) const = 0;
    virtual AVertigyroGroundAgent* FindFirstCarriedAgent(const AActor* Carrier) const = 0;
    // The first person other than Except hanging at the carrier's rope end; null for no carrier.
    virtual AVertigyroGroundAgent* FindPassengerOf(const AActor* Carrier,
                                                   const AVertigyroGroundAgent* Except) const = 0;
    // A running person in that state who is not present in the world.
    virtual bool HasAgentWithRole(int16 PersonState) const = 0;
    // The planar unit world vector of a city direction (taken modulo 8).
    virtual FVector GetWorldDirection(int32 CityDirection) const = 0;
    // A tile near that is neither water nor built.
    virtual bool FindFreeTileNear(int32 TileX, int32 TileY, int32& OutTileX, int32& OutTileY) const = 0;
    // The agitation-weighted centre of the event's rioters other than Except.
    virtual bool GetEventCrowdCentre(int32 EventId, const AVertigyroGroundAgent* Except, FVector& OutPoint) const = 0;

    // Every move of a person's root, and a person leaving this owner, so the owner's copy of where
    // its people stand keeps up.
    virtual void NotePersonMoved(const AVertigyroGroundAgent& Person, const FVector& Location) const
    {
        (void)Person;
        (void)Location;
    }
    virtual void ForgetPerson(const AVertigyroGroundAgent& Person) const { (void)Person; }
    // The original game root the owner's agents load from; empty when it has none.
    virtual std::string GetResolvedOriginalGameRoot() const { return {}; }
};
