#include "Ground/VertigyroOnFootPawn.h"

IMPLEMENT_CLASS(AVertigyroOnFootPawn);
