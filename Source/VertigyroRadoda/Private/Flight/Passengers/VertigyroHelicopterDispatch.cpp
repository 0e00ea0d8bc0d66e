// Fire trucks, police and ambulances sent to or called back from the spotlight's tile.
#include "Core/Strings/Printf.h"
#include "Flight/Passengers/VertigyroDispatchUnits.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

namespace
{
// The traffic's answers to a dispatch.
constexpr int32 DispatchNoUnitAvailable = 0;
// These numbers must match what DispatchStationUnit returns; a value without a case of its own
// ends in the default message.
constexpr int32 DispatchUnreachable = 2;
constexpr int32 DispatchSent = 4;

constexpr const char* NoTrafficMessage = "No traffic system in this map - dispatch unavailable.";
} // namespace

// Sends a unit to the spotlight's tile, or releases one there when bClearInstead is set, in which
// case bChase has no effect. An unknown unit kind is ignored silently. Past that check, each
// outcome leaves a message that also becomes the tool notice.
void AVertigyroHelicopterPawn::RequestDispatch(int32 UnitKind, bool bChase, bool bClearInstead)
{
    if (UnitKind < 0 || UnitKind >= DispatchUnitCount)
    {
        return;
    }
    const char* const Name = DispatchUnitNames[UnitKind];
    // The range check above makes this narrowing lossless.
    const uint8 Kind = static_cast<uint8>(UnitKind);
    AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor();
    const int32 TileX = SpotlightTarget.TileX;
    const int32 TileY = SpotlightTarget.TileY;
    if (!Traffic)
    {
        LastDispatchMessage = NoTrafficMessage;
    }
    else if (TileX < 0 || TileY < 0)
    {
        // A negative tile coordinate means the spotlight has no ground target, so the traffic
        // actor is not asked.
        LastDispatchMessage = "Spotlight has no ground target.";
    }
    else if (bClearInstead)
    {
        // Stored before the call, so the traffic actor already holds this tile while it handles
        // the request.
        Traffic->SpotlightTile = FIntPoint(TileX, TileY);
        LastDispatchMessage = Traffic->ReleaseUnitAtTile(Kind, TileX, TileY)
                                  ? Printf("%s dispatch cleared.", Name)
                                  : Printf("No %s unit at the spotlight to release.", Name);
    }
    else
    {
        Traffic->SpotlightTile = FIntPoint(TileX, TileY);
        switch (Traffic->DispatchStationUnit(Kind, TileX, TileY, bChase))
        {
        case DispatchNoUnitAvailable:
            LastDispatchMessage = Printf("No %s unit available.", Name);
            break;
        case DispatchUnreachable:
            LastDispatchMessage = Printf("%s cannot reach that location.", Name);
            break;
        case DispatchSent:
            LastDispatchMessage = bChase ? Printf("%s following your spotlight.", Name)
                                         : Printf("%s dispatched to (%d,%d).", Name, TileX, TileY);
            break;
        // Takes any other answer, such as 1 or 3.
        default:
            LastDispatchMessage = "Dispatch target is off the map.";
            break;
        }
    }
    ToolNotice = LastDispatchMessage;
    RefreshToolStatus();
}

// Releases all station units wherever they are, so unlike RequestDispatch it needs no spotlight
// target. The count returned only shapes the message.
void AVertigyroHelicopterPawn::ClearAllDispatchVehicles()
{
    if (AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor())
    {
        const int32 Released = Traffic->ReleaseAllStationUnits();
        LastDispatchMessage = Released > 0
                                  ? Printf("Cleared %d dispatch vehicle%s.", Released, Released == 1 ? "" : "s")
                                  : "No dispatch vehicles to clear.";
    }
    else
    {
        LastDispatchMessage = NoTrafficMessage;
    }
    ToolNotice = LastDispatchMessage;
    RefreshToolStatus();
}
