#pragma once

#include "Core/CoreTypes.h"

// The winch's commands: negative lowers, positive raises; 1 works the bucket, 2 the harness.
namespace VertigyroWinchCommand
{
inline constexpr int32 None = 0;
inline constexpr int32 LowerBucket = -1;
inline constexpr int32 RaiseBucket = 1;
inline constexpr int32 LowerHarness = -2;
inline constexpr int32 RaiseHarness = 2;
} // namespace VertigyroWinchCommand

// The winch that lowers and raises the bucket or the harness.
struct FVertigyroWinchState
{
    static constexpr int32 LowestStep = 3;
    static constexpr int32 RaisedStep = 17;
    static constexpr uint8 BucketHook = 0;
    static constexpr uint8 HarnessHook = 1;

    // 3..17; 17 is fully raised.
    int32 Step = RaisedStep;
    bool bBucketStowed = true;
    bool bHarnessStowed = true;
    // This sub-step's VertigyroWinchCommand.
    int32 Command = VertigyroWinchCommand::None;
    // BucketHook or HarnessHook.
    uint8 HookKind = BucketHook;
    // The winch moves one step on every 4th sub-step.
    int32 SubStepCounter = 0;
    // Set by the rope toggle and kept until the winch reaches its end.
    int32 PendingCommand = VertigyroWinchCommand::None;

    // The command that brings each item down or up; an item goes down only once the other is
    // stowed, so while the other is out the answer raises that one.
    int32 DeployBucket() const;
    int32 DeployHarness() const;
    int32 StowBucket() const;
    int32 StowHarness() const;
    // One winch step for the command; true when it changed what hangs on the hook.
    bool TakeStep(int32 StepCommand);
};
