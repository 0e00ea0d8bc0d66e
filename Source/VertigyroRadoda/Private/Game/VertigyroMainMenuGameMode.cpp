/*
 * Supplies the class implementation of a game mode that adds nothing.
 */
#include "Game/VertigyroMainMenuGameMode.h"

IMPLEMENT_CLASS(AVertigyroMainMenuGameMode);
