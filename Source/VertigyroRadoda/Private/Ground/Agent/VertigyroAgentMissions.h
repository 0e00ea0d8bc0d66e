#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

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
};
