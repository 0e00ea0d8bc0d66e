#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateHandle.h"
#include "Profile/Loading/VertigyroLoadingStep.h"
#include "World/Subsystems/GameInstanceSubsystem.h"

#include <memory>
#include <string>

class SVertigyroLoadingScreen;
class UObject;
class UWorld;

// Covers the long synchronous city start with the loading screen; kept by the game instance so
// the screen survives the map load. The movie player paints it while the game thread is busy;
// without one it is laid over the game viewport.
class UVertigyroLoadingSubsystem : public UGameInstanceSubsystem, public IVertigyroLoadingStepTarget
{
    DECLARE_CLASS(UVertigyroLoadingSubsystem, UGameInstanceSubsystem)

    // Above every other viewport widget.
    static constexpr int32 ViewportZOrder = 10000;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Both safe to call repeatedly.
    void ShowLoadingScreen();
    void HideLoadingScreen();

    // Stored with an atomic exchange; nothing while no screen is shown.
    void StoreLoadingStep(int32 Step) override;

    void OnPreLoadMap(const std::string& MapName);
    void OnPostLoadMapWithWorld(UWorld* LoadedWorld);

    // Null while no screen is shown.
    std::shared_ptr<SVertigyroLoadingScreen> LoadingScreen;
    // The movie player accepted and plays the screen.
    bool bShownByMoviePlayer = false;
    // The screen was added to the game viewport instead.
    bool bShownInViewport = false;

private:
    FDelegateHandle PreLoadMapHandle;
    FDelegateHandle PostLoadMapHandle;
};
