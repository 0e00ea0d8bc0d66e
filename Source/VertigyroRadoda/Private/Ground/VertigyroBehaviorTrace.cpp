#include "Ground/VertigyroBehaviorTrace.h"

bool IsPeopleTraceEnabled()
{
    return false;
}

bool IsOpcodeTraceEnabled()
{
    return false;
}

bool IsPersonStateTraced(int32 PersonState)
{
    (void)PersonState;
    return false;
}
