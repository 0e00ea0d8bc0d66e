#pragma once

#include "World/GameFramework/PlayerController.h"

// The player controller of the city map.
class AVertigyroPlayerController : public APlayerController
{
    DECLARE_CLASS(AVertigyroPlayerController, APlayerController)

    // The cockpit HUD is clicked with the mouse, so the cursor shows from the start.
    AVertigyroPlayerController();

    // Applies the user's sound, radio and render settings, so each city starts with them.
    void BeginPlay() override;
};
