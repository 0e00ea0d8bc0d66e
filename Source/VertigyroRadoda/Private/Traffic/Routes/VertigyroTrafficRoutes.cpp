/*
 * Moves agents along the road graph one node at a time and works out the point each vehicle steers
 * for. An agent carries its route as three node indexes: previous, target and following.
 * AdvanceAgentRoute shifts them by one step, draws the node beyond through ChooseNextRoadNode, and
 * falls back on FindNearestRoadNode when the indexes no longer fit the graph. For vehicles,
 * GetVehicleTargetPoint starts from GetLanePoint's sideways offset and shifts it at turns and
 * tunnel portals. Lane and turn offsets are worked out in city-local space and brought into world
 * space by CityTransform; -1 stands for no node.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "Traffic/Routes/TrafficPlanarMath.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
using FNodes = std::vector<FVertigyroTrafficNode>;

// The unit lateral of a turn from In to Out in [-0.25, 0.92] cosine, or zero for none.
FVector TurnLateral(const FVector& In, const FVector& Out)
{
    if (In.IsZero() || Out.IsZero())
    {
        return FVector::ZeroVector;
    }
    // Both inputs are unit vectors, so this is the cosine of the turn angle: above 0.92 (under
    // about 23 degrees) counts as straight on, below -0.25 (over about 104 degrees) as turning
    // back.
    const double Cosine = In.X * Out.X + In.Y * Out.Y;
    if (Cosine < -0.25 || Cosine > 0.92)
    {
        return FVector::ZeroVector;
    }
    // What is left of In after removing its part along Out points to the outside of the turn, so
    // callers negate it to cut the corner. In (1, 0) and Out (0, 1) give cosine 0 and lateral (1,
    // 0).
    return PlanarUnit(In - Out * Cosine);
}
} // namespace

// Takes one route step: the current target becomes the previous node and the following node
// becomes the target. With target 5, previous 4 and following 6, a vehicle ends up with target 6,
// previous 5 and a fresh draw beyond 6.
void AVertigyroTrafficSystemActor::AdvanceAgentRoute(AVertigyroGroundAgent* Agent, const FNodes& Nodes)
{
    if (!Agent)
    {
        return;
    }
    if (Nodes.empty())
    {
        Agent->ClearMoveTarget();
        return;
    }
    const bool bVehicle = Agent->GetAgentKind() == EVertigyroGroundAgentKind::Vehicle;
    const bool bPreferStraight = TrafficAiMode == EVertigyroTrafficAiMode::Modernized;
    // An index that no longer fits the graph restarts the route at the nearest node; the other two
    // are dropped with it, since they described a path through the old target.
    if (!IsValidTrafficNode(Nodes, Agent->RouteTargetNode))
    {
        Agent->RouteTargetNode = FindNearestRoadNode(Nodes, Agent->GetActorLocation());
        Agent->RoutePreviousNode = -1;
        Agent->RouteFollowingNode = -1;
    }
    const int32 Target = Agent->RouteTargetNode;
    const int32 Previous = IsValidTrafficNode(Nodes, Agent->RoutePreviousNode) ? Agent->RoutePreviousNode : -1;
    const std::vector<int32>& Links = Nodes[Target].Links;
    int32 Next = Agent->RouteFollowingNode;
    const bool bFollowingLinked =
        IsValidTrafficNode(Nodes, Next) && std::find(Links.begin(), Links.end(), Next) != Links.end();
    // A following node that is still linked is kept, because the last move target was shaped for a
    // turn towards it. A new draw is made only when there is none or the link has gone.
    if (!bFollowingLinked)
    {
        Next = ChooseNextRoadNode(Nodes, Target, Previous, TrafficRandom, bPreferStraight);
    }
    if (Next >= 0)
    {
        // Only vehicles look a node further ahead, as their target point depends on the coming
        // turn. Pedestrians store -1 and so draw afresh at each step.
        const int32 Following = bVehicle ? ChooseNextRoadNode(Nodes, Next, Target, TrafficRandom, bPreferStraight) : -1;
        Agent->RouteTargetNode = Next;
        Agent->RoutePreviousNode = Target;
        Agent->RouteFollowingNode = Following;
        // The indexes have already moved on by one: Next is the node aimed at, Target the one
        // before it and Previous the one before that.
        Agent->SetMoveTarget(bVehicle ? GetVehicleTargetPoint(Nodes, Next, Target, Previous, Following)
                                      : Nodes[Next].WorldPosition);
        return;
    }
    // The target has no usable link, so the agent heads for the nearest node's centre. Nodes is
    // not empty here, so the search returns a valid index.
    Agent->RouteTargetNode = FindNearestRoadNode(Nodes, Agent->GetActorLocation());
    Agent->RoutePreviousNode = -1;
    Agent->RouteFollowingNode = -1;
    Agent->SetMoveTarget(Nodes[Agent->RouteTargetNode].WorldPosition);
}

// Picks a linked node to go on to, or -1 when Node is invalid or has no valid link. The stream is
// drawn from only when there is a real choice, so the number of draws depends on the graph.
int32 AVertigyroTrafficSystemActor::ChooseNextRoadNode(const FNodes& Nodes, int32 Node, int32 CameFrom,
                                                       FRandomStream& Stream, bool bPreferStraight) const
{
    if (!IsValidTrafficNode(Nodes, Node))
    {
        return -1;
    }
    // Up to four links per road piece; a fixed buffer keeps the route step free of allocation.
    int32 Candidates[8];
    int32 Count = 0;
    const std::vector<int32>& Links = Nodes[Node].Links;
    for (const int32 Link : Links)
    {
        // Leaving out CameFrom prevents turning back while another way exists; the count test
        // keeps writes inside the buffer.
        if (IsValidTrafficNode(Nodes, Link) && Link != CameFrom && Count < 8)
        {
            Candidates[Count++] = Link;
        }
    }
    // A dead end: the only way on is the way back, so the links are gathered again with CameFrom
    // allowed.
    if (Count == 0)
    {
        for (const int32 Link : Links)
        {
            if (IsValidTrafficNode(Nodes, Link) && Count < 8)
            {
                Candidates[Count++] = Link;
            }
        }
    }
    if (Count == 0)
    {
        return -1;
    }
    if (Count == 1)
    {
        return Candidates[0];
    }
    if (bPreferStraight && IsValidTrafficNode(Nodes, CameFrom))
    {
        const FVector U = PlanarUnit(Nodes[Node].WorldPosition - Nodes[CameFrom].WorldPosition);
        // Seven times in ten the straightest exit is taken; otherwise the even draw below decides,
        // and it may still pick that same exit.
        if (!U.IsZero() && Stream.GetFraction() < 0.7f)
        {
            int32 Best = Candidates[0];
            // Below any cosine, so the first candidate is always accepted; on equal dots the
            // earlier link stays.
            double BestDot = -2.0;
            for (int32 I = 0; I < Count; ++I)
            {
                const FVector D = PlanarUnit(Nodes[Candidates[I]].WorldPosition - Nodes[Node].WorldPosition);
                const double Dot = D.X * U.X + D.Y * U.Y;
                if (Dot > BestDot)
                {
                    BestDot = Dot;
                    Best = Candidates[I];
                }
            }
            return Best;
        }
    }
    const int32 Index = static_cast<int32>(std::floor(Stream.GetFraction() * static_cast<float>(Count)));
    // With three candidates a fraction of 0.5 gives index 1; the clamp covers a product that
    // reaches Count, which would read past the candidates.
    return Candidates[Index < Count ? Index : Count - 1];
}

// Finds the node closest in the ground plane, ignoring height, with the lowest index winning ties;
// -1 for an empty array. Distances are compared in float, so nodes nearer together than float
// precision count as tied.
int32 AVertigyroTrafficSystemActor::FindNearestRoadNode(const FNodes& Nodes, const FVector& Point)
{
    const int32 Count = static_cast<int32>(Nodes.size());
    if (Count == 0)
    {
        return -1;
    }
    const float Px = static_cast<float>(Point.X);
    const float Py = static_cast<float>(Point.Y);
    const auto DistanceSquared = [&Nodes, Px, Py](int32 I)
    {
        const float Dx = static_cast<float>(Nodes[I].WorldPosition.X) - Px;
        const float Dy = static_cast<float>(Nodes[I].WorldPosition.Y) - Py;
        return Dx * Dx + Dy * Dy;
    };
    // Four independent lanes (index mod 4, the tail in lane 0), held in plain locals so they stay
    // in registers, keep the comparisons free of one another; each lane keeps its lowest index on
    // ties, and so does the merge.
    int32 I0 = 0;
    // With fewer than four nodes the spare lanes repeat node 0, which keeps the reads in range and
    // changes nothing in the merge.
    int32 I1 = Count > 1 ? 1 : 0;
    int32 I2 = Count > 2 ? 2 : 0;
    int32 I3 = Count > 3 ? 3 : 0;
    float B0 = DistanceSquared(I0);
    float B1 = DistanceSquared(I1);
    float B2 = DistanceSquared(I2);
    float B3 = DistanceSquared(I3);
    const auto Keep = [](float D, int32 Index, float& Best, int32& BestIndex)
    {
        const bool bCloser = D < Best;
        Best = bCloser ? D : Best;
        BestIndex = bCloser ? Index : BestIndex;
    };
    // Nodes 0 to 3 seeded the lanes. With 11 nodes, one block covers 4 to 7 and the tail loop
    // takes 8, 9 and 10.
    int32 I = 4;
#if defined(__SSE2__)
    // The four lanes side by side in one vector each: X and Y of a position sit next to each other,
    // so one conversion turns both into floats, and the sums are the scalar Dx * Dx + Dy * Dy bit
    // for bit. Minimum and index select are branch-free; a lane takes a node only when strictly
    // closer, as above.
    if (I + 3 < Count)
    {
        const __m128 P = _mm_setr_ps(Px, Py, Px, Py);
        __m128 Best = _mm_setr_ps(B0, B1, B2, B3);
        __m128i BestIndex = _mm_setr_epi32(I0, I1, I2, I3);
        __m128i Index = _mm_setr_epi32(4, 5, 6, 7);
        const __m128i Step = _mm_set1_epi32(4);
        const FVertigyroTrafficNode* Node = Nodes.data() + I;
        for (; I + 3 < Count; I += 4, Node += 4)
        {
            // Loads X and Y as two doubles and narrows them into the low two floats. This relies
            // on FVector holding doubles; the unaligned load asks nothing of the array's
            // alignment.
            const __m128 A = _mm_cvtpd_ps(_mm_loadu_pd(&Node[0].WorldPosition.X));
            const __m128 B = _mm_cvtpd_ps(_mm_loadu_pd(&Node[1].WorldPosition.X));
            const __m128 C = _mm_cvtpd_ps(_mm_loadu_pd(&Node[2].WorldPosition.X));
            const __m128 D = _mm_cvtpd_ps(_mm_loadu_pd(&Node[3].WorldPosition.X));
            // Joins two nodes as Ax, Ay, Bx, By, matching the repeated Px, Py pattern in P.
            const __m128 AB = _mm_sub_ps(_mm_movelh_ps(A, B), P);
            const __m128 CD = _mm_sub_ps(_mm_movelh_ps(C, D), P);
            const __m128 SquaresAB = _mm_mul_ps(AB, AB);
            const __m128 SquaresCD = _mm_mul_ps(CD, CD);
            // The first shuffle gathers the four squared X differences and the second the four
            // squared Y ones, both in node order, so lane k holds the distance of node I + k.
            const __m128 Distance = _mm_add_ps(_mm_shuffle_ps(SquaresAB, SquaresCD, _MM_SHUFFLE(2, 0, 2, 0)),
                                               _mm_shuffle_ps(SquaresAB, SquaresCD, _MM_SHUFFLE(3, 1, 3, 1)));
            // The mask must be taken before Best is overwritten, or no lane would ever count as
            // closer.
            const __m128i Closer = _mm_castps_si128(_mm_cmplt_ps(Distance, Best));
            // The operand order matters: on a tie or a NaN the instruction returns its second
            // operand, so Best stays, in step with the mask.
            Best = _mm_min_ps(Distance, Best);
            BestIndex = _mm_or_si128(_mm_and_si128(Closer, Index), _mm_andnot_si128(Closer, BestIndex));
            Index = _mm_add_epi32(Index, Step);
        }
        alignas(16) float Lanes[4];
        alignas(16) int32 LaneIndexes[4];
        _mm_store_ps(Lanes, Best);
        _mm_store_si128(reinterpret_cast<__m128i*>(LaneIndexes), BestIndex);
        B0 = Lanes[0];
        B1 = Lanes[1];
        B2 = Lanes[2];
        B3 = Lanes[3];
        I0 = LaneIndexes[0];
        I1 = LaneIndexes[1];
        I2 = LaneIndexes[2];
        I3 = LaneIndexes[3];
    }
#else
    for (; I + 3 < Count; I += 4)
    {
        Keep(DistanceSquared(I), I, B0, I0);
        Keep(DistanceSquared(I + 1), I + 1, B1, I1);
        Keep(DistanceSquared(I + 2), I + 2, B2, I2);
        Keep(DistanceSquared(I + 3), I + 3, B3, I3);
    }
#endif
    for (; I < Count; ++I)
    {
        Keep(DistanceSquared(I), I, B0, I0);
    }
    // Lane order is not index order, so ties need the index test: node 8 in lane 0 must give way
    // to an equally distant node 5 in lane 1.
    const auto Merge = [](float D, int32 Index, float& Best, int32& BestIndex)
    {
        if (D < Best || (D == Best && Index < BestIndex))
        {
            Best = D;
            BestIndex = Index;
        }
    };
    Merge(B1, I1, B0, I0);
    Merge(B2, I2, B0, I0);
    Merge(B3, I3, B0, I0);
    return I0;
}

// Turns the direction a quarter turn from +x towards +y, so (1, 0) gives (0, 1); a direction
// without planar length gives zero.
FVector AVertigyroTrafficSystemActor::GetLaneSideVector(const FVector& Direction)
{
    return PlanarUnit(FVector(-Direction.Y, Direction.X, 0.0));
}

// Maps a single road connection bit to its unit direction in city-local space; zero or a
// combination of bits gives the zero vector.
FVector AVertigyroTrafficSystemActor::GetConnectionDirection(int32 Bit)
{
    // Tile y grows towards local -y.
    switch (Bit)
    {
    case 1:
        return FVector(0.0, 1.0, 0.0);
    case 2:
        return FVector(1.0, 0.0, 0.0);
    case 4:
        return FVector(0.0, -1.0, 0.0);
    case 8:
        return FVector(-1.0, 0.0, 0.0);
    default:
        return FVector::ZeroVector;
    }
}

// Gives the local direction from Node to a directly adjacent tile, provided Node's own road piece
// connects on that side. From tile (5, 5) to (5, 4) the bit is 1 and the direction (0, 1, 0). On
// false, OutDirection is zero; the neighbour's own connections are not looked at.
bool AVertigyroTrafficSystemActor::GetNeighbourConnectionDirection(const FNodes& Nodes, int32 Node, int32 Neighbour,
                                                                   FVector& OutDirection) const
{
    OutDirection = FVector::ZeroVector;
    if (!IsValidTrafficNode(Nodes, Node) || !IsValidTrafficNode(Nodes, Neighbour))
    {
        return false;
    }
    const int32 Dx = Nodes[Neighbour].TileX - Nodes[Node].TileX;
    const int32 Dy = Nodes[Neighbour].TileY - Nodes[Node].TileY;
    int32 Bit = 0;
    if (Dx == 0 && Dy == -1)
        Bit = 1;
    else if (Dx == 1 && Dy == 0)
        Bit = 2;
    else if (Dx == 0 && Dy == 1)
        Bit = 4;
    else if (Dx == -1 && Dy == 0)
        Bit = 8;
    if (Bit == 0 || (GetRoadConnectionBits(Nodes[Node].BuildingCode) & Bit) == 0)
    {
        return false;
    }
    OutDirection = GetConnectionDirection(Bit);
    return true;
}

// Returns the world point a vehicle should pass at Node, shifted sideways from its direction of
// travel. An invalid node gives the actor's location; a disabled offset or an unknown direction
// gives the node's own position.
FVector AVertigyroTrafficSystemActor::GetLanePoint(const FNodes& Nodes, int32 Node, int32 Previous, int32 Next,
                                                   bool bWithOffset) const
{
    if (!IsValidTrafficNode(Nodes, Node))
    {
        return GetActorLocation();
    }
    const FVertigyroTrafficNode& N = Nodes[Node];
    if (!bWithOffset || VehicleLaneOffsetTileFraction <= 0.0f)
    {
        return N.WorldPosition;
    }
    const bool bPrevious = IsValidTrafficNode(Nodes, Previous);
    const bool bNext = IsValidTrafficNode(Nodes, Next);
    FVector Direction = FVector::ZeroVector;
    FVector C1;
    FVector C2;
    if (IsBendRoadCode(N.BuildingCode) && GetNeighbourConnectionDirection(Nodes, Node, Previous, C1) &&
        GetNeighbourConnectionDirection(Nodes, Node, Next, C2))
    {
        // On a bend the travel direction is the chord between its two openings: entering from (0,
        // -1) and leaving by (1, 0) gives the diagonal (1, 1).
        Direction = C2 - C1;
    }
    else if (bNext && Next != Previous)
    {
        // When Next equals Previous the vehicle is turning round, so this is skipped and the
        // approach direction is used.
        Direction = Nodes[Next].LocalPosition - N.LocalPosition;
    }
    else if (bPrevious)
    {
        Direction = N.LocalPosition - Nodes[Previous].LocalPosition;
    }
    Direction = PlanarUnit(Direction);
    if (Direction.IsZero())
    {
        return N.WorldPosition;
    }
    // Up x Direction; Direction is already a planar unit vector, so this one is too.
    const FVector Side(-Direction.Y, Direction.X, 0.0);
    const double Tile = EffectiveTileSize;
    FVector Base = N.LocalPosition;
    if (N.Links.size() == 1 && IsValidTrafficNode(Nodes, N.Links[0]))
    {
        // At a dead end the point moves 0.35 tiles away from the only link, so vehicles run to the
        // end of the road before turning back.
        Base += PlanarUnit(N.LocalPosition - Nodes[N.Links[0]].LocalPosition) * (0.35 * Tile);
    }
    return CityTransform.TransformPosition(Base + Side * (Tile * VehicleLaneOffsetTileFraction));
}

// Builds a vehicle's aim point at Node from its lane point, then pulls it towards the inside of a
// right turn ahead or of the turn just made at Previous. Missing neighbours are passed as -1 and
// simply switch off the adjustment that needs them.
FVector AVertigyroTrafficSystemActor::GetVehicleTargetPoint(const FNodes& Nodes, int32 Node, int32 Previous,
                                                            int32 BeforePrevious, int32 Next) const
{
    const bool bNode = IsValidTrafficNode(Nodes, Node);
    const bool bPrevious = IsValidTrafficNode(Nodes, Previous);
    const double Tile = EffectiveTileSize;
    if (bNode && bPrevious && IsTunnelPortalCode(Nodes[Node].BuildingCode))
    {
        const FVector Into = PlanarUnit(Nodes[Node].WorldPosition - Nodes[Previous].WorldPosition);
        // Aims 1.1 tiles beyond the portal's lane point, so the vehicle carries on into the
        // tunnel. Into comes from world positions because it is added to a world point.
        return GetLanePoint(Nodes, Node, Previous, -1, true) + Into * (1.1 * Tile);
    }
    if (!bNode)
    {
        return GetLanePoint(Nodes, Node, Previous, -1, true);
    }
    const FVertigyroTrafficNode& N = Nodes[Node];
    const bool bNext = IsValidTrafficNode(Nodes, Next);
    // Only a bend is told about Next here; elsewhere the lane follows the approach direction, so
    // the vehicle does not drift towards its exit early.
    FVector Base = GetLanePoint(Nodes, Node, Previous, IsBendRoadCode(N.BuildingCode) ? Next : -1, true);
    if (bPrevious && bNext)
    {
        const FVector In = PlanarUnit(N.LocalPosition - Nodes[Previous].LocalPosition);
        const FVector Out = PlanarUnit(Nodes[Next].LocalPosition - N.LocalPosition);
        const FVector Lateral = TurnLateral(In, Out);
        if (!Lateral.IsZero() && IsRightTurn(In, Out))
        {
            // Recomputes the lane point for the exit direction, then shifts it back against the
            // approach. TransformVector is used because the shift is an offset, not a position.
            Base = GetLanePoint(Nodes, Node, Previous, Next, true) +
                   CityTransform.TransformVector(-Lateral * (Tile * VehicleRightTurnEarlyClipTileFraction));
        }
    }
    if (VehicleCornerClipTileFraction > 0.0f && bPrevious && IsValidTrafficNode(Nodes, BeforePrevious))
    {
        const FVector A = PlanarUnit(Nodes[Previous].LocalPosition - Nodes[BeforePrevious].LocalPosition);
        const FVector B = PlanarUnit(N.LocalPosition - Nodes[Previous].LocalPosition);
        const FVector Lateral = TurnLateral(A, B);
        if (!Lateral.IsZero())
        {
            // This shift adds to the one for a right turn ahead, since Base may already carry it.
            const float K = IsRightTurn(A, B) ? VehicleRightTurnCornerClipTileFraction : VehicleCornerClipTileFraction;
            return Base + CityTransform.TransformVector(-Lateral * (Tile * K));
        }
    }
    return Base;
}

// The cross product's z is the sine of the turn, negative when turning from +x towards -y: A (1,
// 0) and B (0, -1) give -1. The -0.05 margin, about 3 degrees, keeps nearly straight paths and
// reversals from counting.
bool AVertigyroTrafficSystemActor::IsRightTurn(const FVector& A, const FVector& B)
{
    const FVector UA = PlanarUnit(A);
    const FVector UB = PlanarUnit(B);
    if (UA.IsZero() || UB.IsZero())
    {
        return false;
    }
    return UA.X * UB.Y - UA.Y * UB.X < -0.05;
}

// Unlike the route helpers above, this reads the actor's own RoadNodes, so the indexes must belong
// to that array; invalid ones are passed over.
bool AVertigyroTrafficSystemActor::RouteHasBend(int32 Target, int32 Previous, int32 Following) const
{
    for (const int32 Node : {Target, Previous, Following})
    {
        if (IsValidTrafficNode(RoadNodes, Node) && IsBendRoadCode(RoadNodes[Node].BuildingCode))
        {
            return true;
        }
    }
    return false;
}
