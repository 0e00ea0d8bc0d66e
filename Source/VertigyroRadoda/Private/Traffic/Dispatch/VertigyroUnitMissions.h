#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"
#include "Ground/Faces/VertigyroAgentMissions.h"

class AVertigyroGroundAgent;

// The director's type flag of a traffic-jam event, which a stuck emergency unit may start.
inline constexpr int32 TrafficJamEventTypeFlag = 0x800;

// What the station units ask of the world's mission system, a floor above the traffic. The traffic
// takes the first actor of the world that answers to this face.
class IVertigyroUnitMissions
{
public:
    virtual ~IVertigyroUnitMissions() = default;
    virtual void NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward) = 0;
    // The burning flame or car nearest the tile within the radius; tile x -1 when none.
    virtual bool FindNearestFireTarget(int32 TileX, int32 TileY, int32 RadiusTiles,
                                       FVertigyroFireTarget& OutTarget) const = 0;
    virtual bool FindNearestTrafficJamEvent(const FIntPoint& Tile, int32 Radius, FIntPoint& OutTile,
                                            int32& OutEventId) const = 0;
    // False unless the event was an active traffic jam.
    virtual bool ClearTrafficJamEvent(int32 EventId) = 0;
    virtual bool FindNearestRescueEvent(const FIntPoint& Tile, int32 Radius, FIntPoint& OutTile,
                                        int32& OutEventId) const = 0;
    // One water particle of a fire truck's jet, from the nozzle toward the fire.
    virtual void SprayFireTruckWater(const FVector& NozzleBase, const FVector& Target) = 0;

    // The events a unit's vehicle starts when it is stuck or touches a civilian car. A face that
    // does not serve them starts nothing.
    virtual int32 GetCityTier() const { return 0; }
    // The new event's id, or -1.
    virtual int32 CreateEvent(int32 X, int32 Y, int32 TypeFlags) { return (void)X, (void)Y, (void)TypeFlags, -1; }
    virtual bool StartCarFireForAgent(AVertigyroGroundAgent* Vehicle) { return (void)Vehicle, false; }

    // What the robber cars ask; a face that does not serve them knows no event and tells nobody.
    virtual bool IsEventActive(int32 EventId) const { return (void)EventId, false; }
    virtual void ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count, bool bNoReward)
    {
        (void)Code, (void)EventId, (void)X, (void)Y, (void)Count, (void)bNoReward;
    }
    virtual void NotifyCriminalCaught(int32 EventId) { (void)EventId; }
    // The event's state becomes 4.
    virtual void CancelEvent(int32 EventId) { (void)EventId; }
    // 16.16 seconds, 100.0 up to 100.5.
    virtual int32 NextRandomPeriod() { return 100 << 16; }
};
