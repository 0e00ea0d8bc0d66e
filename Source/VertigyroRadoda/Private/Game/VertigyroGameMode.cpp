#include "Game/VertigyroGameMode.h"

IMPLEMENT_CLASS(AVertigyroGameMode);
