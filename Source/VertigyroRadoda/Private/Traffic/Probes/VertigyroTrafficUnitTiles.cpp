#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

bool AVertigyroTrafficSystemActor::IsTileOpenForUnit(int32 TileX, int32 TileY) const
{
    const uint8 Code = GetTileBuildingCode(TileX, TileY);
    if (Code >= 39 && Code <= 43)
    {
        return false;
    }
    for (const std::vector<FVertigyroStationUnit>& Units : StationUnits)
    {
        for (const FVertigyroStationUnit& Unit : Units)
        {
            const AVertigyroGroundAgent* Vehicle = Unit.Vehicle.Get();
            int32 X = -1;
            int32 Y = -1;
            if (Unit.State == EVertigyroDispatchUnitState::OnScene && IsValid(Vehicle) &&
                WorldToTile(Vehicle->GetActorLocation(), X, Y) && X == TileX && Y == TileY)
            {
                return false;
            }
        }
    }
    return true;
}
