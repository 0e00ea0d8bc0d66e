#pragma once

#include "Object/WeakObjectPtr.h"

class AVertigyroHangar;
class AVertigyroHelicopterPawn;
class AVertigyroMissionSystemActor;
class UVertigyroCareerSubsystem;

// What the hangar store works on; any of them may be gone by the time the player buys or sells.
struct FVertigyroHangarStoreContext
{
    TWeakObjectPtr<UVertigyroCareerSubsystem> Career;
    // Its director holds the pilot's money.
    TWeakObjectPtr<AVertigyroMissionSystemActor> MissionSystem;
    // The helicopter the pilot came with, which owns the equipment.
    TWeakObjectPtr<AVertigyroHelicopterPawn> Helicopter;
    // Where bought helicopters are placed.
    TWeakObjectPtr<AVertigyroHangar> Hangar;
};
