#pragma once

#include "Core/CoreTypes.h"

class UObject;

// The loading screen belongs to the game flow, above the city and traffic rebuilds that advance its
// caption; the game-instance subsystem that shows it takes the step through this face.
class IVertigyroLoadingStepTarget
{
public:
    virtual ~IVertigyroLoadingStepTarget() = default;
    // Called on the game thread while the screen may be painted on another.
    virtual void StoreLoadingStep(int32 Step) = 0;
};

// Stores the step in the loading screen of the object's game instance; does nothing without a
// world, a target or a screen.
void SetLoadingScreenStep(const UObject* WorldContextObject, int32 Step);
