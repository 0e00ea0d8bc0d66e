#pragma once

#include "World/Actor.h"

// An agent the traffic still counts: one in a list may be gone, or on its way out this frame.
inline bool IsLiveAgent(const AActor* Agent)
{
    return IsValid(Agent) && !Agent->IsActorBeingDestroyed();
}
