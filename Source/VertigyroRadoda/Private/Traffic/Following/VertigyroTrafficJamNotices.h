#pragma once

#include "Core/CoreTypes.h"

// What the traffic tells the world's mission system, a floor above it, when the pilot ends a
// vehicle's traffic-jam claim.
class IVertigyroTrafficJamNotices
{
public:
    virtual ~IVertigyroTrafficJamNotices() = default;
    // False unless the event is an active traffic jam that takes the notice.
    virtual bool NotifyTrafficJamCleared(int32 EventId) = 0;
};
