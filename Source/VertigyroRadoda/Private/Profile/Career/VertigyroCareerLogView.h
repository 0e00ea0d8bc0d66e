#pragma once

#include "Profile/Career/VertigyroCareerRecords.h"

#include <vector>

// The career's mission log as the hangar screen on the floor of the widgets reads it; the career
// subsystem of the game flow implements it.
class IVertigyroCareerLogView
{
public:
    virtual ~IVertigyroCareerLogView() = default;
    // Oldest first.
    virtual const std::vector<FVertigyroCareerLogEntry>& GetCareerLogEntries() const = 0;
};
