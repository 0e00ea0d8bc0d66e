#include "Game/VertigyroGameMode.h"

#include "Game/VertigyroPlayerController.h"

IMPLEMENT_CLASS(AVertigyroGameMode);

AVertigyroGameMode::AVertigyroGameMode()
{
    PlayerControllerClass = AVertigyroPlayerController::StaticClass();
}
