/*
 * Steers a station unit's vehicle along its stored path by copying the current path entry and its
 * neighbours into the vehicle's route fields, and stops it when the path runs out.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Routes/TrafficPlanarMath.h"

void AVertigyroTrafficSystemActor::AdvanceUnitRoute(FVertigyroStationUnit& Unit)
{
    AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
    if (!IsValid(Vehicle))
    {
        return;
    }
    const int32 Count = static_cast<int32>(Unit.Path.size());
    // Saved paths may hold entries outside the node array: they are stepped over.
    for (; Unit.PathIndex >= 0 && Unit.PathIndex < Count; ++Unit.PathIndex)
    {
        const int32 Node = Unit.Path[Unit.PathIndex];
        if (!IsValidTrafficNode(RoadNodes, Node))
        {
            continue;
        }
        const int32 Previous = Unit.PathIndex > 0 ? Unit.Path[Unit.PathIndex - 1] : -1;
        const int32 Following = Unit.PathIndex + 1 < Count ? Unit.Path[Unit.PathIndex + 1] : -1;
        Vehicle->RouteTargetNode = Node;
        Vehicle->RoutePreviousNode = Previous;
        Vehicle->RouteFollowingNode = Following;
        // The node before Previous is given as -1, so no corner clip is applied for the last turn.
        Vehicle->SetMoveTarget(GetVehicleTargetPoint(RoadNodes, Node, Previous, -1, Following));
        // PathIndex stays on this node; another call without advancing it sets the same target
        // again.
        return;
    }
    Vehicle->ClearMoveTarget();
}
