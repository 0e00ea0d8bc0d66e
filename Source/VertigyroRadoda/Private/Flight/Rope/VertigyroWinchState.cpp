/*
 * Picks the command that moves the winch towards a wanted state, and carries out one step of a
 * command. The Deploy and Stow methods only read the state, so their answer has to be passed on to
 * TakeStep before anything moves. TakeStep alone changes Step, the stowed flags and HookKind, and
 * it changes the flags and the hook only at the top of the travel.
 */
#include "Flight/Rope/VertigyroWinchState.h"

int32 FVertigyroWinchState::DeployBucket() const
{
    if (!bHarnessStowed)
    {
        return VertigyroWinchCommand::RaiseHarness;
    }
    return Step <= LowestStep ? VertigyroWinchCommand::None : VertigyroWinchCommand::LowerBucket;
}

int32 FVertigyroWinchState::DeployHarness() const
{
    if (!bBucketStowed)
    {
        return VertigyroWinchCommand::RaiseBucket;
    }
    return Step <= LowestStep ? VertigyroWinchCommand::None : VertigyroWinchCommand::LowerHarness;
}

int32 FVertigyroWinchState::StowBucket() const
{
    return bBucketStowed || Step >= RaisedStep ? VertigyroWinchCommand::None : VertigyroWinchCommand::RaiseBucket;
}

int32 FVertigyroWinchState::StowHarness() const
{
    return bHarnessStowed || Step >= RaisedStep ? VertigyroWinchCommand::None : VertigyroWinchCommand::RaiseHarness;
}

bool FVertigyroWinchState::TakeStep(int32 StepCommand)
{
    const uint8 OldHookKind = HookKind;
    if (StepCommand < 0)
    {
        if (Step > LowestStep)
        {
            // Read before the decrement: only the step from 17 to 16 brings an item out and
            // changes the hook. From 16 to 15 the flags stay as they are, whichever item the
            // command names.
            const bool bLeavesTheTop = Step == RaisedStep;
            --Step;
            if (bLeavesTheTop && StepCommand == VertigyroWinchCommand::LowerBucket)
            {
                bBucketStowed = false;
                HookKind = BucketHook;
            }
            else if (bLeavesTheTop && StepCommand == VertigyroWinchCommand::LowerHarness)
            {
                bHarnessStowed = false;
                HookKind = HarnessHook;
            }
        }
    }
    else if (StepCommand > 0)
    {
        if (Step < RaisedStep)
        {
            ++Step;
        }
        // Tested after the increment, so the step from 16 to 17 stows the item in the same call.
        if (Step >= RaisedStep && StepCommand == VertigyroWinchCommand::RaiseBucket)
        {
            bBucketStowed = true;
        }
        else if (Step >= RaisedStep && StepCommand == VertigyroWinchCommand::RaiseHarness)
        {
            bHarnessStowed = true;
        }
    }
    // Raising leaves HookKind alone, so this is true only when an item leaves the top and the
    // other kind was on the hook before.
    return HookKind != OldHookKind;
}
