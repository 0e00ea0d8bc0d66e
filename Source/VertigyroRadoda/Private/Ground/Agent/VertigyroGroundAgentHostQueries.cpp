// The host slots that select, probe and walk to things.
#include "Ground/Agent/VertigyroGroundAgent.h"

int32 AVertigyroGroundAgent::GetPeopleTileClassHere()
{
    return -1;
}

bool AVertigyroGroundAgent::GetAgentTile(int32& OutTileX, int32& OutTileY)
{
    (void)OutTileX, (void)OutTileY;
    return false;
}

bool AVertigyroGroundAgent::IsExtraWalkableTileClass(int32 BehaviorClass, int32 PeopleTileClass)
{
    (void)BehaviorClass, (void)PeopleTileClass;
    return false;
}

bool AVertigyroGroundAgent::IsPlayerNearby()
{
    return false;
}

bool AVertigyroGroundAgent::GetPlayerTileSpeedAndDirection(FVertigyroPersonBehavior& Behavior,
                                                           FVertigyroPlayerTileMotion& OutMotion)
{
    (void)Behavior, (void)OutMotion;
    return false;
}

std::string AVertigyroGroundAgent::GetTraceLabel(std::string& OutLabel)
{
    OutLabel = GetName();
    return OutLabel;
}

bool AVertigyroGroundAgent::SelectNearestObject(FVertigyroPersonBehavior& Behavior, int32 ObjectClass,
                                                int32& OutDistanceTiles)
{
    (void)Behavior, (void)ObjectClass, (void)OutDistanceTiles;
    return false;
}

bool AVertigyroGroundAgent::FaceSelection(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::FaceAwayFromSelection(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::FaceReactionSource(FVertigyroPersonBehavior& Behavior, bool bToward)
{
    (void)Behavior, (void)bToward;
    return false;
}

bool AVertigyroGroundAgent::ProbeRiotCensus(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles, int32& OutDirection,
                                            int32& OutMeanAgitation, int32& OutCount)
{
    (void)Behavior, (void)RadiusTiles, (void)OutDirection, (void)OutMeanAgitation, (void)OutCount;
    return false;
}

void AVertigyroGroundAgent::SetBumpRadiusFactor(float Factor)
{
    BumpRadiusFactor = Factor;
}

bool AVertigyroGroundAgent::LocateNearestFire(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles,
                                              int32& OutDistanceTiles)
{
    (void)Behavior, (void)RadiusTiles, (void)OutDistanceTiles;
    return false;
}

int32 AVertigyroGroundAgent::GetBehaviorRunCount()
{
    return BehaviorRunCount;
}

EVertigyroGotoResult AVertigyroGroundAgent::GotoSelectedObject(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return EVertigyroGotoResult::Failed;
}
