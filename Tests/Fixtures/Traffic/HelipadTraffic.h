#pragma once

#include "Core/Math/IntPoint.h"

class AVertigyroTrafficSystemActor;
class UWorld;

// A traffic system whose hangar site at Site gives all twelve pad locations at PadHeight, without
// a city: what the helipad placement reads and nothing more.
AVertigyroTrafficSystemActor* SpawnHelipadTraffic(UWorld* World, FIntPoint Site = FIntPoint(60, 60),
                                                  float PadHeight = 100.0f);
