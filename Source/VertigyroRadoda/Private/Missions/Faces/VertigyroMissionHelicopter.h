#pragma once

#include "Profile/Career/VertigyroCareerRecords.h"

#include <memory>
#include <vector>

class SWidget;

// What the mission system reads of a helicopter, which flies on a floor above it: whether it stands
// over the hangar site's service ring, what of it a finished career city carries over, and the HUD
// widgets the mission markers keep clear of.
class IVertigyroMissionHelicopter
{
public:
    virtual ~IVertigyroMissionHelicopter() = default;
    virtual bool IsServicePadUnderCraft() const = 0;
    // Fills the type, the career equipment mask and the tear-gas rounds; leaves the rest.
    virtual void FillCareerCityTransfer(FVertigyroCareerCityTransfer& Transfer) const = 0;
    // Appends the live HUD widgets in drawing order.
    virtual void CollectHudWidgets(std::vector<std::shared_ptr<SWidget>>& OutWidgets) const = 0;
};
