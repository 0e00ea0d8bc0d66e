#pragma once

#include "World/GameFramework/GameModeBase.h"

// Game mode of the city map /Game/CityRender. For now it only keeps the loading screen up through
// the city start and lifts it on the frame after play begins.
class AVertigyroGameMode : public AGameModeBase
{
    DECLARE_CLASS(AVertigyroGameMode, AGameModeBase)

public:
    AVertigyroGameMode();
    void BeginPlay() override;
    // The city-ready step, run once on the frame after BeginPlay.
    void OnCityReady();
    void FinishCityStart();
};
