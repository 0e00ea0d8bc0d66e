#pragma once

#include "World/DaySequence/DaySequenceActor.h"

class UMoonDiscComponent;
class UStarFieldComponent;

// The day sequence with a night sky: a moon disc opposite the sun and a star field that turns
// with the hour.
class ACelestialVaultDaySequenceActor : public ADaySequenceActor
{
    DECLARE_CLASS(ACelestialVaultDaySequenceActor, ADaySequenceActor)

    ACelestialVaultDaySequenceActor();

    UMoonDiscComponent* MoonComponent = nullptr;
    UStarFieldComponent* StarsComponent = nullptr;

protected:
    void UpdateCelestialBodies() override;
};
