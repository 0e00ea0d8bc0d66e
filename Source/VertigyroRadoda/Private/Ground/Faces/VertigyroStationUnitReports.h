#pragma once

#include "Core/CoreTypes.h"

class AVertigyroGroundAgent;

// Where a person put on foot by a vehicle reports back to it (the behaviour's unit-returned slot);
// the person's owner, the traffic system a floor above, answers.
class IVertigyroStationUnitReports
{
public:
    virtual ~IVertigyroStationUnitReports() = default;
    virtual void OnStationUnitReturned(AVertigyroGroundAgent* Person, int32 Code) = 0;
};
