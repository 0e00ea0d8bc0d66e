#pragma once

#include "Core/CoreTypes.h"

// What the ambient vehicles ask of the world's mission system, a floor above the traffic. The
// actor takes the first actor of the world that answers to this face.
class IVertigyroAmbientMissions
{
public:
    virtual ~IVertigyroAmbientMissions() = default;
    // The tile under the local player's pawn; false when there is none.
    virtual bool GetPlayerPawnTile(int32& OutX, int32& OutY) = 0;
    virtual int32 GetCityTier() const = 0;
};
