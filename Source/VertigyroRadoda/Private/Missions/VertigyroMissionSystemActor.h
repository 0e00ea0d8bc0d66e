#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "World/Actor.h"

// The actor that hosts the mission director in the world.
class AVertigyroMissionSystemActor : public AActor
{
    DECLARE_CLASS(AVertigyroMissionSystemActor, AActor)

    // Lowers the fires on the point's tile and douses the burning cars near it by a 16.16
    // strength; how many it reached. Nothing burns yet.
    int32 DouseCarsAt(const FVector& ImpactPoint, int32 Strength);
    // Lowers the event's reward adjustment by one step.
    virtual void PenalizeEvent(int32 EventId);
};
