#pragma once

#include "Core/CoreTypes.h"

#include <string>

class UVertigyroSaveGame;

// Whether a loaded save can be played: false with the player's message for the first check that
// fails. ExpectedKind 0 takes either kind, 1 only career saves, 2 only user-game saves.
bool ValidateSaveGame(const UVertigyroSaveGame* Save, uint8 ExpectedKind, std::string& OutError);
