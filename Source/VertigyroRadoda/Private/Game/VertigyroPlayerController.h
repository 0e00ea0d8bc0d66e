#pragma once

#include "Flight/Controls/VertigyroGamepadInUse.h"
#include "World/GameFramework/PlayerController.h"

// The player controller of the city map.
class AVertigyroPlayerController : public APlayerController, public IVertigyroGamepadInUse
{
    DECLARE_CLASS(AVertigyroPlayerController, APlayerController)

    // The cockpit HUD is clicked with the mouse, so the cursor shows from the start.
    AVertigyroPlayerController();

    // Applies the user's sound, radio and render settings, so each city starts with them.
    void BeginPlay() override;

    bool IsGamepadInUse() const override { return bGamepadInUse; }

    // Read by the HUD: the last meaningful input came from a gamepad.
    bool bGamepadInUse = false;
    // Flipped by the left thumbstick button; shows the controller help rows in full.
    bool bControllerHelpToggled = false;
    bool bPlayStationPad = false;
};
