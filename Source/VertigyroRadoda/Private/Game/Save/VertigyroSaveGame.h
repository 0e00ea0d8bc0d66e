#pragma once

#include "World/SaveGame.h"

// A saved career or user game. Its fields come with the saved-game format.
class UVertigyroSaveGame : public USaveGame
{
    DECLARE_CLASS(UVertigyroSaveGame, USaveGame)
};
