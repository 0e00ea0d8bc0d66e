#include "Missions/Director/VertigyroMissionDirector.h"

// New events and the building-code classes they are placed by. Only the tile classes the fires need
// are here yet; event set-up comes with the event types.

int32 FVertigyroMissionDirector::CreateEvent(int32 /*X*/, int32 /*Y*/, int32 /*TypeFlags*/)
{
    return -1;
}

bool FVertigyroMissionDirector::IsEventTileCode(int32 Code)
{
    const bool bInExcludedBand = Code >= 29 && Code <= 107;
    const bool bExcludedBuilding = (Code >= 209 && Code <= 211) || Code == 222 || Code == 246; // 209 the hospital
    return Code > 4 && !bInExcludedBand && !bExcludedBuilding;
}

bool FVertigyroMissionDirector::HasRooftopProperty(int32 /*Code*/)
{
    return false;
}
