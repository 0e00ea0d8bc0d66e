#include "Traffic/VertigyroAmbientVehiclesActor.h"

IMPLEMENT_CLASS(AVertigyroAmbientVehiclesActor);
