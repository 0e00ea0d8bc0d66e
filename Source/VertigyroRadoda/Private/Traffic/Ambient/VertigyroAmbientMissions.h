#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// What the ambient vehicles ask of the world's mission system, a floor above the traffic. The
// actor takes the first actor of the world that answers to this face.
class IVertigyroAmbientMissions
{
public:
    virtual ~IVertigyroAmbientMissions() = default;
    // The tile under the local player's pawn; false when there is none.
    virtual bool GetPlayerPawnTile(int32& OutX, int32& OutY) = 0;
    virtual int32 GetCityTier() const = 0;
    virtual void NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward) = 0;
    virtual void ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count, bool bNoReward) = 0;
    // The new event's id, or -1.
    virtual int32 CreateEvent(int32 X, int32 Y, int32 TypeFlags) = 0;
    virtual void AddFireAtWorldPoint(const FVector& Location, int32 EventId) = 0;
    virtual bool IsTileFreeForEvent(int32 X, int32 Y) = 0;
    virtual void AddEventFlags(int32 EventId, int32 Flags) = 0;
    // False for -1 and for an event the director no longer runs.
    virtual bool IsEventActive(int32 EventId) const = 0;
    // The traffic agents of the event go; -1 is ignored.
    virtual void RemoveMissionAgents(int32 EventId) = 0;
};
