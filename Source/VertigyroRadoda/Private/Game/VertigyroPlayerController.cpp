#include "Game/VertigyroPlayerController.h"

#include "Profile/Settings/VertigyroSettings.h"

IMPLEMENT_CLASS(AVertigyroPlayerController);

AVertigyroPlayerController::AVertigyroPlayerController()
{
    bShowMouseCursor = true;
}

void AVertigyroPlayerController::BeginPlay()
{
    Super::BeginPlay();
    if (UVertigyroSettings* Settings = GetVertigyroSettingsForObject(this))
    {
        Settings->ApplyAudioSettings(this);
    }
}
