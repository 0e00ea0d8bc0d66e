#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

class AActor;
class AVertigyroGroundAgent;

// A burning flame or car that a person may walk to; tile x -1 when none was found.
struct FVertigyroFireTarget
{
    FVector WorldPoint = FVector::ZeroVector;
    int32 TileX = -1;
    int32 TileY = -1;
    int32 Id = -1;
};

// What people ask of the world's mission system, a floor above them. A person takes the first
// actor of the world that answers to this face.
class IVertigyroAgentMissions
{
public:
    virtual ~IVertigyroAgentMissions() = default;
    // Of an active event; false for one that is not active.
    virtual bool GetEventTargetTile(int32 EventId, int32& OutX, int32& OutY) const = 0;
    // The first active event whose type flags hold all the bits; -1 when none.
    virtual int32 FindEventIdWithFlags(int32 Flags) const = 0;
    virtual bool FindNearestFireTarget(int32 TileX, int32 TileY, int32 RadiusTiles,
                                       FVertigyroFireTarget& OutTarget) const = 0;
    // Both riot log switches are on.
    virtual bool AreRiotLogsEnabled() const = 0;

    // What a person's slots report and start. A face that does not serve one answers nothing.
    virtual int32 CountEventsWithFlags(int32 Flags) const { return (void)Flags, 0; }
    virtual int32 GetCityTier() const { return 1; }
    virtual void NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward)
    {
        (void)Code, (void)EventId, (void)Count, (void)bNoReward;
    }
    virtual void ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count, bool bNoReward)
    {
        (void)Code, (void)EventId, (void)X, (void)Y, (void)Count, (void)bNoReward;
    }
    virtual void FirebombAtWorldPoint(const FVector& WorldLocation) { (void)WorldLocation; }
    virtual bool StartMedevacForAgent(AVertigyroGroundAgent* Pedestrian) { return (void)Pedestrian, false; }
    virtual bool HasPendingMedevac(const AActor* Helicopter) const { return (void)Helicopter, false; }
    virtual bool IsEventActive(int32 EventId) const { return (void)EventId, false; }
    // An arsonist's throw; false when no fire started.
    virtual bool StartArsonFireAtAgent(const FVector& Location) { return (void)Location, false; }
    // A civilian hurt by a fall; the earlier event, when not -1, loses its fare.
    virtual bool StartInjuryEventForAgent(AVertigyroGroundAgent* Person, int32 PreviousEventId)
    {
        return (void)Person, (void)PreviousEventId, false;
    }
    // A set-down person standing where its event wants it is delivered; on acceptance its mission
    // role ends.
    virtual bool TryDeliverStandingPassenger(AVertigyroGroundAgent* Person) { return (void)Person, false; }
    // The passenger bookkeeping of a person's outcome; true when it counted.
    virtual bool TryCountPassengerPickup(AVertigyroGroundAgent* Person) { return (void)Person, false; }
    virtual bool TryCountPassengerDelivery(AVertigyroGroundAgent* Person) { return (void)Person, false; }
    virtual bool TryCountPassengerCasualty(AVertigyroGroundAgent* Person) { return (void)Person, false; }
    // People put back into the world may be picked up again.
    virtual void ReturnPickedUpPassengers(int32 EventId, int32 Count) { (void)EventId, (void)Count; }
    // Whether people may be set down at the point; height rule 1 (medevac) ignores the height.
    virtual bool IsDropOffGround(int32 HeightRule, const FVector& WorldLocation) const
    {
        return (void)HeightRule, (void)WorldLocation, false;
    }
};
