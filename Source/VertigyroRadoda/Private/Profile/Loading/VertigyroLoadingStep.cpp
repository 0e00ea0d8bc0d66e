/*
 * Passes a loading step from an object in a world to the game-instance subsystem that implements
 * the step interface; each pointer on the way may be null, which ends the walk quietly.
 */
#include "Profile/Loading/VertigyroLoadingStep.h"

#include "Object/Object.h"
#include "World/GameInstance.h"
#include "World/World.h"

void SetLoadingScreenStep(const UObject* WorldContextObject, int32 Step)
{
    const UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UGameInstance* const GameInstance = World ? World->GetGameInstance() : nullptr;
    if (GameInstance)
    {
        if (IVertigyroLoadingStepTarget* const Target =
                GameInstance->GetSubsystemCollection().FindSubsystemFace<IVertigyroLoadingStepTarget>())
        {
            Target->StoreLoadingStep(Step);
        }
    }
}
