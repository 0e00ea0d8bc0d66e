#pragma once

#include "Profile/Session/VertigyroSessionKind.h"

class UVertigyroSaveGame;

// A save that passes validation with every field away from its default and every array filled, so
// a field left out of the layout or read in the wrong order shows. Owned by the caller.
UVertigyroSaveGame* MakeFilledSaveGame(EVertigyroSessionKind Kind);
