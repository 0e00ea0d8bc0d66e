// The player controller's in-city menu flows. For now only what the input reaches; the screens
// come with them.
#include "Game/VertigyroPlayerController.h"

void AVertigyroPlayerController::VyrSettings() {}

void AVertigyroPlayerController::CloseSettingsMenu() {}
