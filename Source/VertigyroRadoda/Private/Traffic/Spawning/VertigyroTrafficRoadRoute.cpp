#include "Traffic/VertigyroTrafficSystemActor.h"

// No road search yet: every route is reported as not found.
bool AVertigyroTrafficSystemActor::FindRoadRoute(const FIntPoint& StartTile, const FIntPoint& GoalTile,
                                                 std::vector<int32>& OutPath) const
{
    (void)StartTile;
    (void)GoalTile;
    OutPath.clear();
    return false;
}
