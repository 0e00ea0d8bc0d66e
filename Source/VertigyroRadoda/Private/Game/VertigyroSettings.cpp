/*
 * Finds the live settings by going from an object to its world and on to the game instance, giving
 * null where a link is missing.
 */
#include "Game/VertigyroSettings.h"

#include "World/GameInstance.h"
#include "World/World.h"

IMPLEMENT_CLASS(UVertigyroSettings);

UVertigyroSettings* GetVertigyroSettingsForObject(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? UGameInstance::GetSubsystem<UVertigyroSettings>(World->GetGameInstance()) : nullptr;
}
