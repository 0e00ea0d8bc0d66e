#pragma once

class AActor;

// Puts the city's fog, day-length, moon and star components on a day-sequence actor (the city
// map's, before it finishes spawning) and registers them.
void AddVertigyroSkyComponents(AActor* DaySequence);
