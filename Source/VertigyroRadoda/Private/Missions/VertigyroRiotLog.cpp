/*
 * Both riot log switches simply return true, reading no setting.
 */
#include "Missions/VertigyroRiotLog.h"

bool IsRiotLogEnabled()
{
    return true;
}

bool IsRiotAgitationLogEnabled()
{
    return true;
}
