/*
 * Adds a moon and stars to the day sequence and turns them whenever the base class updates the
 * sun. Both use absolute rotation, so turning the actor does not turn the sky.
 */
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"

#include "Core/Math/MathUtility.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Sky/MoonDiscComponent.h"
#include "Render/Sky/StarFieldComponent.h"

IMPLEMENT_CLASS(ACelestialVaultDaySequenceActor);

ACelestialVaultDaySequenceActor::ACelestialVaultDaySequenceActor()
{
    MoonComponent = CreateDefaultSubobject<UMoonDiscComponent>("MoonComponent");
    MoonComponent->SetupAttachment(GetRootComponent());
    MoonComponent->SetUsingAbsoluteRotation(true);
    StarsComponent = CreateDefaultSubobject<UStarFieldComponent>("StarsComponent");
    StarsComponent->SetupAttachment(GetRootComponent());
    StarsComponent->SetUsingAbsoluteRotation(true);
}

void ACelestialVaultDaySequenceActor::UpdateCelestialBodies()
{
    // The base call must come first, because the moon is placed from the sun's new rotation.
    Super::UpdateCelestialBodies();
    if (SunComponent && MoonComponent)
    {
        // Looking at the moon is looking back along the sunlight, a little off the sun's path.
        const FRotator SunRotation = SunComponent->GetComponentRotation();
        MoonComponent->SetWorldRotation(FRotator(SunRotation.Pitch + 10.0, SunRotation.Yaw + 20.0, 0.0));
    }
    if (StarsComponent)
    {
        // One full turn per day: hour 6 of 24 gives 90 degrees, applied as roll, about the X axis.
        const float Turn = 360.0f * GetTimeOfDay() / GetDayLength();
        StarsComponent->SetWorldRotation(FRotator(0.0, 0.0, Turn));
    }
}
