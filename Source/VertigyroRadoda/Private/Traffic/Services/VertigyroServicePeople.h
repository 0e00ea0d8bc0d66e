#pragma once

#include "Core/Math/Vector.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Types/TrafficLiveAgent.h"

// What the traffic's services mean by a person that is gone or free.
namespace VertigyroServicePeople
{
inline bool IsGone(const AActor* Actor)
{
    return !IsLiveAgent(Actor);
}

// Not held as a body, and no live actor carries it.
inline bool IsFree(const AVertigyroGroundAgent& Person)
{
    return !Person.bHeldAsBody && IsGone(Person.Carrier.Get());
}
} // namespace VertigyroServicePeople
