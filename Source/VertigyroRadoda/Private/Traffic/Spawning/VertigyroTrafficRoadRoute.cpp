// Shortest road routes for the station units: Dijkstra over the road graph, tunnels included.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Traffic/Grid/TrafficRoadCodes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
using FHeapEntry = std::pair<float, int32>;

// Lifts the new entry while its parent is strictly costlier, so the cheapest stays at the front.
// Pushing cost 2 into {4, 5} places it at index 2, then swaps it with index 0.
void PushHeap(std::vector<FHeapEntry>& Heap, FHeapEntry Entry)
{
    std::size_t Child = Heap.size();
    Heap.push_back(Entry);
    while (Child > 0)
    {
        const std::size_t Parent = (Child - 1) / 2;
        if (!(Heap[Parent].first > Heap[Child].first))
        {
            break;
        }
        std::swap(Heap[Parent], Heap[Child]);
        Child = Parent;
    }
}

// The original's sift-down: toward the smaller child, the right one when both are equal.
FHeapEntry PopHeap(std::vector<FHeapEntry>& Heap)
{
    const FHeapEntry Top = Heap.front();
    // The heap must hold an entry here. With just one, Count becomes 0 after the pop and the loop
    // ends at once.
    Heap.front() = Heap.back();
    Heap.pop_back();
    const std::size_t Count = Heap.size();
    std::size_t Index = 0;
    for (;;)
    {
        const std::size_t Left = 2 * Index + 1;
        const std::size_t Right = Left + 1;
        if (Left >= Count)
        {
            break;
        }
        std::size_t Smaller = Left;
        if (Right < Count && Heap[Right].first <= Heap[Left].first)
        {
            Smaller = Right;
        }
        if (!(Heap[Index].first > Heap[Smaller].first))
        {
            break;
        }
        std::swap(Heap[Index], Heap[Smaller]);
        Index = Smaller;
    }
    return Top;
}

// Yields -1 for an unmapped tile and for a mapped index outside the current node list, so callers
// need only test for a negative value.
int32 FindTileNode(const std::unordered_map<FIntPoint, int32>& ByTile, const FIntPoint& Tile, int32 NodeCount)
{
    const auto Found = ByTile.find(Tile);
    return Found != ByTile.end() && Found->second >= 0 && Found->second < NodeCount ? Found->second : -1;
}
} // namespace

// On success OutPath runs from start to goal, both included; on failure it is left empty. Costs
// count tiles: 1 per link, and the tile span for a tunnel.
bool AVertigyroTrafficSystemActor::FindRoadRoute(const FIntPoint& StartTile, const FIntPoint& GoalTile,
                                                 std::vector<int32>& OutPath) const
{
    OutPath.clear();
    const int32 NodeCount = static_cast<int32>(RoadNodes.size());
    const int32 Start = FindTileNode(RoadNodeByTile, StartTile, NodeCount);
    const int32 Goal = FindTileNode(RoadNodeByTile, GoalTile, NodeCount);
    if (NodeCount == 0 || Start < 0 || Goal < 0)
    {
        return false;
    }
    if (Start == Goal)
    {
        OutPath.push_back(Start);
        return true;
    }

    // These work arrays are members that each search overwrites, so nothing in them outlives the
    // next call.
    RouteCosts.assign(NodeCount, std::numeric_limits<float>::max());
    RoutePredecessors.assign(NodeCount, -1);
    RouteVisited.assign(NodeCount, 0);
    RouteHeap.clear();
    RouteCosts[Start] = 0.0f;
    PushHeap(RouteHeap, {0.0f, Start});

    const auto Relax = [this](int32 From, int32 To, float Cost)
    {
        // The strict comparison keeps the first predecessor found when two routes cost the same.
        if (To < 0 || To >= static_cast<int32>(RoadNodes.size()) || RouteVisited[To] || !(Cost < RouteCosts[To]))
        {
            return;
        }
        RouteCosts[To] = Cost;
        RoutePredecessors[To] = From;
        // An older, costlier entry for the same node stays in the heap; the visited test after the
        // pop discards it.
        PushHeap(RouteHeap, {Cost, To});
    };

    while (!RouteHeap.empty())
    {
        const int32 Node = PopHeap(RouteHeap).second;
        if (RouteVisited[Node])
        {
            continue;
        }
        RouteVisited[Node] = 1;
        // The goal counts as reached when popped, not when first pushed, because a cheaper way to
        // it could still turn up until then.
        if (Node == Goal)
        {
            for (int32 Step = Goal; Step != -1; Step = RoutePredecessors[Step])
            {
                OutPath.push_back(Step);
            }
            std::reverse(OutPath.begin(), OutPath.end());
            return !OutPath.empty();
        }
        const FVertigyroTrafficNode& Here = RoadNodes[Node];
        for (const int32 Link : Here.Links)
        {
            Relax(Node, Link, RouteCosts[Node] + 1.0f);
        }
        if (!IsTunnelPortalCode(Here.BuildingCode))
        {
            continue;
        }
        for (const int32 Link : Here.Links)
        {
            int32 Exit = -1;
            int32 Beyond = -1;
            if (FindTunnelExit(Node, Link, Exit, Beyond))
            {
                const FVertigyroTrafficNode& Far = RoadNodes[Exit];
                // A portal at (10, 4) with its exit at (10, 9) costs 5, the same as five road
                // links. The two ends become neighbours in the path although no link joins them.
                const int32 Tiles = std::abs(Here.TileX - Far.TileX) + std::abs(Here.TileY - Far.TileY);
                Relax(Node, Exit, RouteCosts[Node] + static_cast<float>(Tiles));
            }
        }
    }
    return false;
}
