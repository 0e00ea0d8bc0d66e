#pragma once

#include "Core/CoreTypes.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"
#include "OriginalData/People/PeopleDf.h"

class IVertigyroBehaviorHost;

enum class EVertigyroBehaviorRunResult : int32
{
    Yielded = 0,
    Done = 1,        // the frame stack became empty
    Stopped = 2,     // a primitive ended or wrote off the behaviour
    OutOfBudget = 3, // 128 steps used, or a call would have gone past 12 frames
};

namespace VertigyroBehavior
{
constexpr int32 StepBudget = 128;
} // namespace VertigyroBehavior

// One run of the person's machine: at most 128 steps, continuing where the last run stopped.
EVertigyroBehaviorRunResult RunBehavior(FVertigyroPersonBehavior& Behavior, const FBehaviorProgramSet& Programs,
                                        IVertigyroBehaviorHost& Host);

// Sets the person state and its group and starts the state's initial program as the only frame.
void ResetPersonForState(FVertigyroPersonBehavior& Behavior, int32 PersonState);

// Pushes the initial program of the current person state unless it already runs on top; true
// when it pushed.
bool RestartStateProgram(FVertigyroPersonBehavior& Behavior);
