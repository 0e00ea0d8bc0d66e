#pragma once

#include "Core/CoreTypes.h"
#include "World/GameInstanceSubsystem.h"

#include <memory>

class SVertigyroLoadingScreen;
class UObject;

// Covers the long synchronous city start with the loading screen; kept by the game instance so
// the screen survives the map load.
class UVertigyroLoadingSubsystem : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVertigyroLoadingSubsystem, UGameInstanceSubsystem)

    // Null while no screen is shown.
    std::shared_ptr<SVertigyroLoadingScreen> LoadingScreen;
    // The movie player accepted and plays the screen.
    bool bShownByMoviePlayer = false;
    // The screen was added to the game viewport instead.
    bool bShownInViewport = false;
};

// Stores the step in the loading screen of the object's game instance with an atomic exchange;
// does nothing without a world, a loading subsystem or a screen.
void SetLoadingScreenStep(const UObject* WorldContextObject, int32 Step);
