#pragma once

#include "Core/CoreTypes.h"

// The winch that lowers and raises the bucket or the harness.
struct FVertigyroWinchState
{
    // 3..17; 17 is fully raised.
    int32 Step = 17;
    bool bBucketStowed = true;
    bool bHarnessStowed = true;
    // This sub-step's: -1 lower bucket, +1 raise bucket, -2 lower harness, +2 raise harness, 0 none.
    int32 Command = 0;
    // 0 bucket, 1 harness.
    uint8 HookKind = 0;
    // The winch moves one step on every 4th sub-step.
    int32 SubStepCounter = 0;
    // Set by the rope toggle and kept until the winch reaches its end.
    int32 PendingCommand = 0;
};
