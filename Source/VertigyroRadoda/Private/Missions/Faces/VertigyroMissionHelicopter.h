#pragma once

#include "Profile/Career/VertigyroCareerRecords.h"

// What the mission system reads of a helicopter, which flies on a floor above it: whether it stands
// over the hangar site's service ring, and what of it a finished career city carries over.
class IVertigyroMissionHelicopter
{
public:
    virtual ~IVertigyroMissionHelicopter() = default;
    virtual bool IsServicePadUnderCraft() const = 0;
    // Fills the type, the career equipment mask and the tear-gas rounds; leaves the rest.
    virtual void FillCareerCityTransfer(FVertigyroCareerCityTransfer& Transfer) const = 0;
};
