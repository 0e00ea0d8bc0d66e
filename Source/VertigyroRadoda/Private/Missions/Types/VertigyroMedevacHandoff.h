#pragma once

#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"

class AActor;
class AVertigyroGroundAgent;

// A helicopter waiting at a hospital with patients of an event, and the paramedic who takes them.
struct FVertigyroMedevacHandoff
{
    int32 EventId = -1;
    TWeakObjectPtr<AActor> Helicopter;
    TWeakObjectPtr<AVertigyroGroundAgent> Ambulance;
    // Patients aboard when the time last restarted.
    int32 PassengerCount = 0;
    float Seconds = 0.0f;
};
