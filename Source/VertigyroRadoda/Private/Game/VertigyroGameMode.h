#pragma once

#include "World/GameFramework/GameModeBase.h"

// Game mode of the city map /Game/CityRender.
class AVertigyroGameMode : public AGameModeBase
{
    DECLARE_CLASS(AVertigyroGameMode, AGameModeBase)

    AVertigyroGameMode();
};
