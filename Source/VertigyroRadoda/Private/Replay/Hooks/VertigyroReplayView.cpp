/*
 * Reaches the replay view through the object's world, giving null when there is no object or no
 * world.
 */
#include "Replay/Hooks/VertigyroReplayView.h"

#include "Object/Object.h"
#include "World/World.h"

const IVertigyroReplayView* FindReplayView(const UObject* WorldContextObject)
{
    const UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystemCollection().FindSubsystemFace<IVertigyroReplayView>() : nullptr;
}
