/*
 * Checks the winch as a small state machine. Its step runs from 3, all the way out, to 17 at the
 * top, and two flags tell whether the bucket and the harness are stowed. The deploy and stow
 * queries turn that state into a signed command, and TakeStep applies a command by moving one step
 * and updating the flags and the hook.
 */
#include "Flight/Rope/VertigyroWinchState.h"

#include <gtest/gtest.h>

namespace
{
// The hook kind is 0 for the bucket and 1 for the harness, so a case that names none has the
// bucket on the hook.
FVertigyroWinchState MakeWinch(int32 Step, bool bBucketStowed, bool bHarnessStowed, uint8 HookKind = 0)
{
    FVertigyroWinchState Winch;
    Winch.Step = Step;
    Winch.bBucketStowed = bBucketStowed;
    Winch.bHarnessStowed = bHarnessStowed;
    Winch.HookKind = HookKind;
    return Winch;
}
} // namespace

// An item comes down only once the other one is up; at either end of the winch nothing moves.
TEST(VertigyroWinchStateTest, CommandRulesFollowWhatIsOut)
{
    struct FCase
    {
        const char* Name;
        FVertigyroWinchState Winch;
        int32 DeployBucket;
        int32 DeployHarness;
        int32 StowBucket;
        int32 StowHarness;
    };
    // The size of a command names the item, 1 for the bucket and 2 for the harness; a negative one
    // lowers and a positive one raises. Asking for the harness while the bucket is out therefore
    // gives 1, which raises the bucket first.
    const FCase Cases[] = {
        {"both up", MakeWinch(17, true, true), -1, -2, 0, 0},
        {"bucket half out", MakeWinch(10, false, true), -1, 1, 1, 0},
        {"bucket all out", MakeWinch(3, false, true), 0, 1, 1, 0},
        {"harness half out", MakeWinch(10, true, false), 2, -2, 0, 2},
        {"harness all out", MakeWinch(3, true, false), 2, 0, 0, 2},
        {"bucket out at the top", MakeWinch(17, false, true), -1, 1, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Case.Winch.DeployBucket(), Case.DeployBucket);
        EXPECT_EQ(Case.Winch.DeployHarness(), Case.DeployHarness);
        EXPECT_EQ(Case.Winch.StowBucket(), Case.StowBucket);
        EXPECT_EQ(Case.Winch.StowHarness(), Case.StowHarness);
    }
}

// Leaving the top unstows the item and hangs it on the hook; reaching the top stows it.
TEST(VertigyroWinchStateTest, StepsMoveBetweenTheEndsAndStowAtTheTop)
{
    struct FCase
    {
        const char* Name;
        FVertigyroWinchState Before;
        int32 Command;
        FVertigyroWinchState After;
        bool bHookChanged;
    };
    // The hook keeps its kind when an item is stowed. That is why the bucket leaving the top
    // reports a change only after the harness was the last item out.
    const FCase Cases[] = {
        {"bucket leaves the top", MakeWinch(17, true, true), -1, MakeWinch(16, false, true), false},
        {"harness leaves the top", MakeWinch(17, true, true), -2, MakeWinch(16, true, false, 1), true},
        {"bucket after the harness", MakeWinch(17, true, true, 1), -1, MakeWinch(16, false, true), true},
        {"lowering stops at 3", MakeWinch(3, false, true), -1, MakeWinch(3, false, true), false},
        {"lowering on the way", MakeWinch(10, false, true), -1, MakeWinch(9, false, true), false},
        {"raising reaches the top", MakeWinch(16, false, true), 1, MakeWinch(17, true, true), false},
        {"raising already at the top", MakeWinch(17, true, false, 1), 2, MakeWinch(17, true, true, 1), false},
        {"raising on the way", MakeWinch(5, true, false, 1), 2, MakeWinch(6, true, false, 1), false},
        {"no command", MakeWinch(9, false, true), 0, MakeWinch(9, false, true), false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FVertigyroWinchState Winch = Case.Before;
        // TakeStep changes the winch in place, so it works on a copy and must run before the
        // fields are compared.
        EXPECT_EQ(Winch.TakeStep(Case.Command), Case.bHookChanged);
        EXPECT_EQ(Winch.Step, Case.After.Step);
        EXPECT_EQ(Winch.bBucketStowed, Case.After.bBucketStowed);
        EXPECT_EQ(Winch.bHarnessStowed, Case.After.bHarnessStowed);
        EXPECT_EQ(Winch.HookKind, Case.After.HookKind);
    }
}
