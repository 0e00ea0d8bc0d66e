/*
 * Looks up the mission game flow by its interface in the context object's world, giving null
 * without context or world.
 */
#include "Missions/VertigyroMissionGameFlow.h"

#include "Object/Object.h"
#include "World/World.h"

IVertigyroMissionGameFlow* FindMissionGameFlow(const UObject* WorldContextObject)
{
    const UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystemCollection().FindSubsystemFace<IVertigyroMissionGameFlow>() : nullptr;
}
