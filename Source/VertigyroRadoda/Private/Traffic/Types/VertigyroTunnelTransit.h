#pragma once

#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"

class AVertigyroGroundAgent;

// A vehicle hidden inside a tunnel until it may come out at the exit portal.
struct FVertigyroTunnelTransit
{
    TWeakObjectPtr<AVertigyroGroundAgent> Vehicle;
    int32 ExitNode = -1;
    int32 BeyondNode = -1;
    float SecondsLeft = 0.0f;
    // Vehicle height minus the entry portal's height, kept for the way out.
    float HeightOffset = 0.0f;
};
