/*
 * Creates the four sky components with the day-sequence actor as their outer and registers each at
 * once, so no pointer to them is kept here. The moon component looks for its vault actor through
 * GetOwner, which makes the choice of actor matter.
 */
#include "City/Environment/Sky/VertigyroCitySky.h"

#include "City/Environment/Sky/VertigyroMoonDiscComponent.h"
#include "City/Environment/Sky/VertigyroStarsComponent.h"
#include "City/Environment/VertigyroDayNightFogComponent.h"
#include "City/Environment/VertigyroDayNightLengthComponent.h"
#include "World/Actor.h"

void AddVertigyroSkyComponents(AActor* DaySequence)
{
    if (!DaySequence)
    {
        return;
    }
    NewObject<UVertigyroDayNightFogComponent>(DaySequence, "DayNightFog")->RegisterComponent();
    NewObject<UVertigyroDayNightLengthComponent>(DaySequence, "DayNightLength")->RegisterComponent();
    NewObject<UVertigyroMoonDiscComponent>(DaySequence, "MoonDisc")->RegisterComponent();
    NewObject<UVertigyroStarsComponent>(DaySequence, "Stars")->RegisterComponent();
}
