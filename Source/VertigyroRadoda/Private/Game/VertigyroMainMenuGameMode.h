#pragma once

#include "World/GameFramework/GameModeBase.h"

// Game mode of the front-end map /Game/MainMenu.
class AVertigyroMainMenuGameMode : public AGameModeBase
{
    DECLARE_CLASS(AVertigyroMainMenuGameMode, AGameModeBase)
};
