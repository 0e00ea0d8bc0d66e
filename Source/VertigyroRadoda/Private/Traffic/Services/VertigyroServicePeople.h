#pragma once

#include "Core/Math/Vector.h"
#include "Ground/Agent/VertigyroGroundAgent.h"

// What the traffic's services mean by a person that is gone or free.
namespace VertigyroServicePeople
{
inline bool IsGone(const AActor* Actor)
{
    return !IsValid(Actor) || Actor->IsActorBeingDestroyed();
}

// Not held as a body, and no live actor carries it.
inline bool IsFree(const AVertigyroGroundAgent& Person)
{
    return !Person.bHeldAsBody && IsGone(Person.Carrier.Get());
}

inline double PlanarSquared(const FVector& A, const FVector& B)
{
    const double X = A.X - B.X;
    const double Y = A.Y - B.Y;
    return X * X + Y * Y;
}
} // namespace VertigyroServicePeople
