#include "Ground/VertigyroBehaviorTrace.h"

DEFINE_LOG_CATEGORY(LogVertigyroPeople);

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

bool IsBehaviorRecordTraceWanted(int32 PersonState)
{
    return IsPeopleTraceEnabled() && IsOpcodeTraceEnabled() && IsPersonStateTraced(PersonState);
}

const char* GetPersonStateTraceName(int32 PersonState)
{
    switch (PersonState)
    {
    case 0:
        return "ambient";
    case 1:
        return "rescue";
    case 2:
        return "roof-victim";
    case 3:
        return "rioter";
    case 4:
        return "transport";
    case 5:
        return "hospital";
    case 6:
        return "medevac";
    case 7:
        return "cop-air";
    case 8:
        return "cop-foot";
    case 9:
        return "fireman";
    case 10:
        return "robber";
    case 11:
        return "arsonist";
    case 12:
        return "mugger";
    case 13:
        return "burglar";
    case 17:
        return "band-leader";
    case 18:
        return "band-member";
    default:
        return "state";
    }
}
