#include "Missions/VertigyroMissionSystemActor.h"

IMPLEMENT_CLASS(AVertigyroMissionSystemActor);
