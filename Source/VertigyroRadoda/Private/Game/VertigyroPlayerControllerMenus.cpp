// The player controller's in-city menu and replay flows. For now only what the input and the
// replay's change notification reach; the screens, the panel and the status line come with them.
#include "Game/VertigyroPlayerController.h"

void AVertigyroPlayerController::VyrSettings() {}

void AVertigyroPlayerController::VyrReplay() {}

void AVertigyroPlayerController::CloseSettingsMenu() {}

void AVertigyroPlayerController::OnReplayChanged()
{
    UpdateFreeCameraInput();
}

void AVertigyroPlayerController::CloseReplayPanel() {}

void AVertigyroPlayerController::RemoveReplayStatusLine() {}
