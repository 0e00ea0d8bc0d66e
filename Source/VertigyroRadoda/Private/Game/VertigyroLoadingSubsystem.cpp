/*
 * Lets code that holds only a world object report loading progress, by way of its world and game
 * instance to the screen.
 */
#include "Game/VertigyroLoadingSubsystem.h"

#include "Game/VertigyroLoadingScreen.h"
#include "World/GameInstance.h"
#include "World/World.h"

IMPLEMENT_CLASS(UVertigyroLoadingSubsystem);

void SetLoadingScreenStep(const UObject* WorldContextObject, int32 Step)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UVertigyroLoadingSubsystem* Loading =
        World ? UGameInstance::GetSubsystem<UVertigyroLoadingSubsystem>(World->GetGameInstance()) : nullptr;
    if (Loading && Loading->LoadingScreen)
    {
        // The step is stored as given, so a lower one replaces a higher.
        Loading->LoadingScreen->LoadingStep.exchange(Step);
    }
}
