#pragma once

#include "Core/CoreTypes.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"

class IVertigyroBehaviorHost;

enum class EVertigyroPrimitiveResult : int32
{
    False = 0,
    True = 1,
    Yield = 2, // stop this run; the same record runs again next run
    Stop = 3,  // the behaviour is finished or written off
};

// One primitive record (opcode below 256) of the top frame.
EVertigyroPrimitiveResult ExecuteBehaviorPrimitive(FVertigyroPersonBehavior& Behavior,
                                                   const FVertigyroBehaviorRecord& Record,
                                                   IVertigyroBehaviorHost& Host);
// The Expression opcode: compare or assign person attributes, frame locals and literals.
bool EvaluateBehaviorExpression(FVertigyroPersonBehavior& Behavior, const FVertigyroBehaviorRecord& Record);
