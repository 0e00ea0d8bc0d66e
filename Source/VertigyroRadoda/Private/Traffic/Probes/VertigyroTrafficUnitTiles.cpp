/*
 * Tells which tiles dispatch units occupy, working from the position of each station unit's
 * vehicle. IsTileOpenForUnit lets only units on scene block a tile, while CollectActiveUnitTiles
 * reports every unit that isn't free and whose vehicle stands on a known tile.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

bool AVertigyroTrafficSystemActor::IsTileOpenForUnit(int32 TileX, int32 TileY) const
{
    const uint8 Code = GetTileBuildingCode(TileX, TileY);
    // Codes 39 to 43 are closed to units whether or not one stands there.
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
            // Validity is tested before the position is read, as the weak pointer may be empty.
            if (Unit.State == EVertigyroDispatchUnitState::OnScene && IsValid(Vehicle) &&
                WorldToTile(Vehicle->GetActorLocation(), X, Y) && X == TileX && Y == TileY)
            {
                return false;
            }
        }
    }
    return true;
}

void AVertigyroTrafficSystemActor::CollectActiveUnitTiles(std::vector<FVertigyroActiveUnitTile>& OutUnits) const
{
    OutUnits.clear();
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        const std::vector<FVertigyroStationUnit>& Units = StationUnits[Kind];
        for (int32 Slot = 0; Slot < static_cast<int32>(Units.size()); ++Slot)
        {
            const FVertigyroStationUnit& Unit = Units[Slot];
            const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
            int32 X = -1;
            int32 Y = -1;
            if (Unit.State != EVertigyroDispatchUnitState::Free && IsValid(Vehicle) &&
                WorldToTile(Vehicle->GetActorLocation(), X, Y))
            {
                // Slot is the index into StationUnits, so a caller can get back to the unit.
                OutUnits.push_back(
                    {static_cast<EVertigyroStationKind>(Kind), Slot, X, Y, Unit.TargetTileX, Unit.TargetTileY});
            }
        }
    }
}
