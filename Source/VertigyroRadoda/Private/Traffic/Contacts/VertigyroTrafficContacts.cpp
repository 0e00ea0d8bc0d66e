/*
 * Keeps road traffic moving and gives collisions their consequences. The vehicle passes share the
 * per-vehicle state. A contact leaves a collision memory that lets the blocked-vehicle pass act
 * sooner, and a recovery leaves a cooldown that a later contact reads to prolong the careful
 * rejoining. Jam flags in the same state exempt a vehicle from recovery and decide who honks.
 * Overlap solving and knockdowns both refill the same scratch grid and neighbour list, so neither
 * may run inside the other or expect the contents to survive.
 */
#include "Traffic/Types/TrafficLiveAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Dispatch/VertigyroUnitMissions.h"
#include "Traffic/Following/TrafficVehicleHeading.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// Stuck vehicles and their way round the blocker, vehicles that touch, pedestrians hit by cars and
// the horns of a jam. Sections: [DRAWS] [RECOVERY] [CONTACTS] [KNOCKDOWNS] [HORNS]

namespace
{
// Section: [DRAWS]
// The shared 15-bit generator mapped onto 0..Span-1; the mapping is the original's, top value
// folded into the last integer.
int32 DrawSharedBelow(int32 Span)
{
    // With a span of 64, draws 0 to 511 give 0 and 512 gives 1, so 0 comes up 512 times in 32768,
    // exactly one in 64. Only the draw 32767 reaches 64 itself and needs the clamp.
    const double Value = static_cast<double>(FMath::Rand()) / 32767.0 * static_cast<double>(Span);
    return std::min(static_cast<int32>(std::floor(Value)), Span - 1);
}

// One event in 64 >> tier (or 512 >> tier) for a unit's vehicle: higher tiers start them more often.
bool RollForUnitEvent(int32 BaseSpan, int32 Tier, int32 HighestTier)
{
    // The clamp keeps the shift in range and the span at 1 or more. Tier 3 turns 64 into 8, one
    // chance in eight; at the highest tier the span is 1 and the roll always succeeds.
    const int32 Span = std::max(1, BaseSpan >> std::clamp(Tier, 0, HighestTier));
    return DrawSharedBelow(Span) == 0;
}

constexpr int32 JamEventBaseSpan = 64;
constexpr int32 JamEventHighestTier = 6;
constexpr int32 CarFireBaseSpan = 512;
constexpr int32 CarFireHighestTier = 9;
// A committed vehicle stuck inside a junction reacts after at most this long.
constexpr float CommittedRecoveryCapSeconds = 0.45f;
// Squared centimetres: centres within 0.01 cm of each other give no usable direction to push
// along.
constexpr double CoincidentDistanceSquared = 0.0001;
constexpr float ContactSpeedScale = 0.25f;

// Horns take slots 39 to 41, so the sound for leaving a jam at 42 lies just past them; raising the
// count would run into it.
constexpr int32 FirstHornSlot = 39;
constexpr int32 HornSlotCount = 3;
constexpr int32 LeaveJamSlot = 42;
constexpr int32 ClaimedHornSpan = 16;
constexpr int32 QueuedHornSpan = 64;
// A queued vehicle starts to honk once it has stood this long.
constexpr float QueuedHornAfterSeconds = 5.0f;
constexpr double KnockdownLeastReachCm = 400.0;

double PlanarDistanceSquared(const FVector& A, const FVector& B)
{
    const double Dx = B.X - A.X;
    const double Dy = B.Y - A.Y;
    return Dx * Dx + Dy * Dy;
}

FVector PlanarLeft(const FVector& Direction)
{
    // A quarter turn in the plane: (1, 0) becomes (0, 1). The height is dropped.
    return FVector(-Direction.Y, Direction.X, 0.0);
}
} // namespace

// Section: [RECOVERY]
bool AVertigyroTrafficSystemActor::IsDispatchUnitVehicle(const AVertigyroGroundAgent* Vehicle) const
{
    // Needed for the search below as well: a unit whose vehicle is gone yields null and would
    // otherwise match a null argument.
    if (!Vehicle)
    {
        return false;
    }
    for (const std::vector<FVertigyroStationUnit>& Units : StationUnits)
    {
        for (const FVertigyroStationUnit& Unit : Units)
        {
            if (Unit.Vehicle.Get() == Vehicle)
            {
                return true;
            }
        }
    }
    return false;
}

// Picks the vehicles that have stood too long, by three thresholds. With a limit of 2 s, one
// committed to a junction reacts after 0.45 s, one with a recent collision after 2 s and the rest
// after 4 s. The timers are only read here; a successful StartVehicleRecovery resets them.
void AVertigyroTrafficSystemActor::UpdateBlockedVehicleRecovery()
{
    const float Limit = VehicleBlockedSecondsBeforeRecovery;
    // By index: a recovery moves vehicles but never changes the list.
    for (size_t Index = 0; Index < VehicleAgents.size(); ++Index)
    {
        AVertigyroGroundAgent* const Vehicle = VehicleAgents[Index].Get();
        const auto Found = Vehicle ? VehicleStates.find(VehicleAgents[Index]) : VehicleStates.end();
        if (Found == VehicleStates.end())
        {
            continue;
        }
        FVertigyroVehicleTrafficState& State = Found->second;
        // Jammed vehicles are meant to stand, and the cooldown set by the last recovery keeps a
        // vehicle from being shoved again on the next update.
        if (State.bJamClaimed || State.bQueuedInJam || State.RecoveryCooldownSeconds > 0.0f)
        {
            continue;
        }
        bool bEarly = false;
        // Tested before the traffic light on purpose: a vehicle already inside the junction must
        // clear it, so being held at a light excuses only those not committed.
        if (State.IntersectionCommitSeconds > 0.0f)
        {
            // The cap applies once the limit exceeds 0.9 s; below that, half the limit is the
            // shorter wait.
            bEarly = State.BlockedSeconds >= std::min(0.5f * Limit, CommittedRecoveryCapSeconds);
        }
        else if (State.bHeldAtLight || State.LightGraceSeconds > 0.0f)
        {
            continue;
        }
        const bool bCollided = State.CollisionMemorySeconds > 0.0f && State.BlockedSeconds >= Limit;
        if (!bEarly && !bCollided && State.BlockedSeconds < 2.0f * Limit)
        {
            continue;
        }
        if (IsDispatchUnitVehicle(Vehicle))
        {
            // The jam event is a side effect and does not depend on how the recovery turns out.
            // The roll comes first, so a random number is used up even when the vehicle stands on
            // no valid tile.
            if (IVertigyroUnitMissions* const Missions = FindMissionSystemActor())
            {
                int32 TileX = -1;
                int32 TileY = -1;
                if (RollForUnitEvent(JamEventBaseSpan, Missions->GetCityTier(), JamEventHighestTier) &&
                    WorldToTile(Vehicle->GetActorLocation(), TileX, TileY))
                {
                    Missions->CreateEvent(TileX, TileY, TrafficJamEventTypeFlag);
                }
            }
        }
        // The result is not needed: a refused recovery leaves the blocked time as it was, so the
        // vehicle qualifies again on the next update.
        StartVehicleRecovery(Vehicle, State);
    }
}

// Chooses a side, backs the vehicle off and steers it past the blocker with a timed guidance
// offset. The early returns come before the first movement or state change, so false means nothing
// was touched.
bool AVertigyroTrafficSystemActor::StartVehicleRecovery(AVertigyroGroundAgent* Vehicle,
                                                        FVertigyroVehicleTrafficState& State)
{
    if (!Vehicle)
    {
        return false;
    }
    const FVector Location = Vehicle->GetActorLocation();
    // The way to the move target counts before the heading, since a vehicle pushed askew may not
    // face where it has to go.
    FVector Direction = Vehicle->HasMoveTarget() ? PlanarUnit(Vehicle->MoveTarget - Location) : FVector::ZeroVector;
    if (Direction.IsZero())
    {
        Direction = GetVehicleHeading(*Vehicle);
    }
    if (Direction.IsZero())
    {
        return false;
    }
    // Blocker and side are judged from where the vehicle got stuck, before the back-up below
    // changes its position. A null blocker is allowed and merely leaves out one term of the side's
    // score.
    const AVertigyroGroundAgent* const Blocker = FindBlockingVehicle(Vehicle, Direction);
    const FVector Side = ChooseBypassDirection(Vehicle, Blocker, Direction);
    if (Side.IsZero())
    {
        return false;
    }

    // Two separate movements: an immediate step back to open a gap, then a reverse displacement
    // given as a speed. A distance of zero leaves out only the first.
    if (VehicleRecoveryBackUpDistanceCm > 0.0f)
    {
        Vehicle->AddWorldOffsetAndSettle(-Direction * VehicleRecoveryBackUpDistanceCm);
    }
    Vehicle->AddPlanarDisplacement(-Direction * VehicleRecoveryReverseImpulseCmPerSec);

    FVector Offset = Side * VehicleRecoveryBypassOffsetCm;
    // On a bend the sideways offset is used uncut. Elsewhere it is shortened to what the road
    // allows: with a limit of 550 cm and the target on its nearest node, an offset of 700 becomes
    // 550.
    if (!RouteHasBend(Vehicle->RouteTargetNode, Vehicle->RoutePreviousNode, Vehicle->RouteFollowingNode))
    {
        // Measured at the move target so the bypass never leads off the road.
        const FVector& Target = Vehicle->MoveTarget;
        const FVector OnRoad = ClampPointToRoad(Target + Offset);
        Offset = FVector(OnRoad.X - Target.X, OnRoad.Y - Target.Y, 0.0);
    }
    Vehicle->SetGuidanceOffset(Offset, VehicleRecoveryBypassDurationSeconds, VehicleRecoveryBypassSpeedMultiplier);

    // Clearing the blocked time restarts the wait. The cooldown both bars a new recovery and marks
    // this one as running for RememberVehicleCollision. Rejoin time left from an earlier recovery
    // is dropped so the bypass starts afresh.
    State.BlockedSeconds = 0.0f;
    State.RecoveryCooldownSeconds = VehicleRecoveryCooldownSeconds;
    State.BypassSecondsLeft = VehicleRecoveryBypassDurationSeconds;
    State.RejoinSecondsLeft = 0.0f;
    return true;
}

// Looks along a straight strip in front of the vehicle and returns the nearest other vehicle in
// it, or null when the strip is empty or the direction has no planar length.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindBlockingVehicle(const AVertigyroGroundAgent* Vehicle,
                                                                         const FVector& Direction) const
{
    const FVector Along = PlanarUnit(Direction);
    if (!Vehicle || Along.IsZero())
    {
        return nullptr;
    }
    const FVector Location = Vehicle->GetActorLocation();
    const double Radius = Vehicle->GetCapsuleRadius();
    // At least two bypass offsets long, so a short configured look-ahead still covers the stretch
    // the manoeuvre needs.
    const double Reach =
        std::max(2.0 * VehicleRecoveryBypassOffsetCm, static_cast<double>(VehicleRecoveryBlockerLookAheadCm));
    // With an offset of 200 and a radius of 100 this is 250; another vehicle of radius 100 then
    // counts up to 350 cm to the side.
    const double LaneHalfWidth = 0.75 * VehicleRecoveryBypassOffsetCm + Radius;
    AVertigyroGroundAgent* Blocker = nullptr;
    double BlockerAhead = 0.0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Other = Weak.Get();
        if (!IsValid(Other) || Other == Vehicle)
        {
            continue;
        }
        const FVector OtherLocation = Other->GetActorLocation();
        const double Ahead = GetAheadDistance(Location, Along, OtherLocation);
        // The strip starts one radius behind the centre, so a vehicle standing alongside can be
        // the blocker too.
        if (Ahead < -Radius || Ahead > Reach ||
            GetLateralDistance(Location, Along, OtherLocation) > LaneHalfWidth + Other->GetCapsuleRadius())
        {
            continue;
        }
        // The distance is signed, so a vehicle 50 cm behind the centre wins over one 300 cm ahead.
        // On equal distances the earlier in the list stays.
        if (!Blocker || Ahead < BlockerAhead)
        {
            Blocker = Other;
            BlockerAhead = Ahead;
        }
    }
    return Blocker;
}

// Scores the two sides of the direction of travel and returns the better as a unit vector. Leaving
// the road weighs most, then vehicles in the side lane, then a small lean away from the blocker.
// Zero comes back only without a vehicle or a direction.
FVector AVertigyroTrafficSystemActor::ChooseBypassDirection(const AVertigyroGroundAgent* Vehicle,
                                                            const AVertigyroGroundAgent* Blocker,
                                                            const FVector& Direction) const
{
    const FVector Along = PlanarUnit(Direction);
    if (!Vehicle || Along.IsZero())
    {
        return FVector::ZeroVector;
    }
    const double Tile = EffectiveTileSize;
    // Step is how far aside the imagined lane lies, Look how far ahead it is searched. A tile of
    // 1000 and an offset of 200 give a step of 280, a look of at least 700 and a probe at least
    // 315 ahead.
    const double Step = std::max(0.28 * Tile, static_cast<double>(VehicleRecoveryBypassOffsetCm));
    const double Look = std::max(static_cast<double>(VehicleRecoveryBlockerLookAheadCm), 2.5 * Step);
    const double ProbeAhead = 0.45 * Look;
    const FVector Location = Vehicle->GetActorLocation();
    const double Radius = Vehicle->GetCapsuleRadius();
    const bool bAtBend =
        RouteHasBend(Vehicle->RouteTargetNode, Vehicle->RoutePreviousNode, Vehicle->RouteFollowingNode);

    const auto Score = [&](const FVector& Side)
    {
        double Total = 0.0;
        // At a bend the road ahead does not follow the straight probe, so the road test would
        // punish a side without cause and is left out.
        if (!bAtBend)
        {
            const FVector Probe = Location + Side * Step + Along * ProbeAhead;
            const double Moved = std::sqrt(PlanarDistanceSquared(Probe, ClampPointToRoad(Probe)));
            // How far clamping moves the probe tells how far it is off the road: 50 cm costs 600.
            // The fixed 500 equals five vehicles standing squarely in the lane, so a crowded side
            // on the road normally beats a free one off it.
            Total = Moved > 0.0001 ? -500.0 - 2.0 * Moved : 0.0;
        }
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
        {
            const AVertigyroGroundAgent* const Other = Weak.Get();
            if (!IsValid(Other) || Other == Vehicle)
            {
                continue;
            }
            const FVector Offset = Other->GetActorLocation() - Location;
            const double Ahead = PlanarDot(Offset, Along);
            // Vehicles behind count as far as the back-up distance, because the recovery is about
            // to reverse into that space.
            if (Ahead < -VehicleRecoveryBackUpDistanceCm || Ahead > Look)
            {
                continue;
            }
            // Distance from the middle of the side lane, not from the vehicle itself; zero means
            // the other stands right in the bypass.
            const double FromLane = std::abs(PlanarDot(Offset, Side) - Step);
            const double Limit = 0.1 * Tile + Other->GetCapsuleRadius() + Radius + VehicleOverlapPaddingCm;
            if (FromLane < Limit)
            {
                // The cost peaks at 100 for a vehicle in mid-lane at the probe's distance. With a
                // look of 1000 and the probe at 450, one at 950 has a nearness of 0.5 and costs
                // 50. The floor of 0.25 keeps those far behind from counting for nothing.
                const double Nearness =
                    std::max(1.0 - std::clamp(std::abs(Ahead - ProbeAhead) / std::max(Look, 1.0), 0.0, 1.0), 0.25);
                Total -= 100.0 * Nearness * (1.0 - std::clamp(FromLane / std::max(Limit, 1.0), 0.0, 1.0));
            }
        }
        if (Blocker)
        {
            // Leans to the side the blocker is not on. One exactly in line costs both sides 25 and
            // so decides nothing.
            Total += PlanarDot(Blocker->GetActorLocation() - Location, Side) >= 0.0 ? -25.0 : 25.0;
        }
        return Total;
    };
    const FVector Left = PlanarLeft(Along);
    // The comparison is strict, so a tie goes to Left and the choice does not depend on chance.
    return Score(-Left) > Score(Left) ? -Left : Left;
}

// Keeps a point within a circle round its nearest road node, pulling it straight back to the rim
// when outside. Height is not clamped but passed through.
FVector AVertigyroTrafficSystemActor::ClampPointToRoad(const FVector& Point) const
{
    const int32 Nearest = FindNearestRoadNode(RoadNodes, Point);
    // With no road node found there is nothing to measure against, and the point stays as it is.
    if (Nearest < 0)
    {
        return Point;
    }
    const FVector& Node = RoadNodes[Nearest].WorldPosition;
    // A little over half a tile unless the containment distance is larger. A tile of 1000 with a
    // containment of 400 gives 550, so a point 700 away is brought back to 550.
    const double Limit = std::max(0.55 * EffectiveTileSize, static_cast<double>(VehicleRoadContainmentDistanceCm));
    if (PlanarDistanceSquared(Node, Point) <= Limit * Limit)
    {
        return Point;
    }
    const FVector Clamped = Node + PlanarUnit(Point - Node) * Limit;
    return FVector(Clamped.X, Clamped.Y, Point.Z);
}

// Section: [CONTACTS]
void AVertigyroTrafficSystemActor::RememberVehicleCollision(AVertigyroGroundAgent* Vehicle)
{
    if (!Vehicle)
    {
        return;
    }
    FVertigyroVehicleTrafficState& State = FindOrAddVehicleState(Vehicle);
    const bool bRecovering = State.RecoveryCooldownSeconds > 0.0f;
    // Taking the maximum means a new contact can renew the memory but never shorten a longer one.
    State.CollisionMemorySeconds = std::max(State.CollisionMemorySeconds, VehicleCollisionMemorySeconds);
    if (bRecovering)
    {
        // Touching another during a recovery keeps the vehicle rejoining carefully.
        State.RejoinSecondsLeft = std::max(State.RejoinSecondsLeft, VehicleRecoveryRejoinDurationSeconds);
    }
}

// Pushes touching vehicles apart in at most two passes, the second catching overlaps that the
// first one's pushes caused. Separation, collision memory and the speed cap apply in both passes;
// impulses and fire events belong to the first alone, so one contact does not count twice.
void AVertigyroTrafficSystemActor::ResolveVehicleOverlaps()
{
    FillRuleVehicles();
    std::vector<FVertigyroRuleVehicle>& Vehicles = RuleScratch.Vehicles;
    const int32 Count = static_cast<int32>(Vehicles.size());
    if (Count < 2)
    {
        return;
    }
    const auto HasMemory = [](const FVertigyroRuleVehicle& Vehicle)
    { return Vehicle.State && Vehicle.State->CollisionMemorySeconds > 0.0f; };
    const auto LeadsFor = [](const FVertigyroRuleVehicle& Follower, const FVertigyroRuleVehicle& Leader)
    { return Follower.State && Follower.State->JamLeader.Get() == Leader.Agent; };
    // Found once, and only for the first contact that may start an event.
    bool bLookedForMissions = false;
    IVertigyroUnitMissions* Missions = nullptr;

    // Every pair (I, K > I) is tried in list order against where both stand at that moment, as a
    // walk over all pairs would; the grid only leaves out partners too far to touch. A contact
    // moves its vehicles off the places the grid holds, so a moved partner is always tried and a
    // moved vehicle looks for its partners again from where it went.
    double NarrowestRadius = std::numeric_limits<double>::infinity();
    double WidestRadius = -NarrowestRadius;
    for (const FVertigyroRuleVehicle& Vehicle : Vehicles)
    {
        const double Radius = Vehicle.Radius;
        // Tested by itself because std::min and std::max would pass over such a value as second
        // argument and leave the bounds looking sound.
        if (std::isnan(Radius))
        {
            // Then every reach below is no number either, and gathers everybody.
            NarrowestRadius = WidestRadius = Radius;
            break;
        }
        NarrowestRadius = std::min(NarrowestRadius, Radius);
        WidestRadius = std::max(WidestRadius, Radius);
    }
    std::vector<int32>& Near = RuleScratch.Near;
    std::vector<int32>& Partners = RuleScratch.ContactPartners;
    std::vector<uint8>& bMoved = RuleScratch.bMovedSinceIndexed;
    std::vector<int32>& MovedList = RuleScratch.MovedSinceIndexed;
    Partners.reserve(Count);
    MovedList.reserve(Count);
    // Partners after the given one, from the grid around where I stands now and from the moved.
    const auto GatherPartners = [&](int32 I, int32 After)
    {
        const double Own = static_cast<double>(Vehicles[I].Radius) + VehicleOverlapPaddingCm;
        const double Shortest = Own + NarrowestRadius;
        const double Longest = Own + WidestRadius;
        // The widest gap any partner may have, with a centimetre to spare for rounding at a cell's
        // edge; a gap that is no number reaches everybody, as its test lets everybody through.
        const double Reach = std::isnan(Shortest) || std::isnan(Longest)
                                 ? Shortest + Longest
                                 : std::max(std::abs(Shortest), std::abs(Longest)) + 1.0;
        RuleScratch.Grid.Gather(Vehicles[I].Location, Reach, Near);
        Partners.clear();
        for (const int32 K : Near)
        {
            // The grid still holds a moved vehicle at its old place. It is left out here and taken
            // from the moved list below, which also prevents it from appearing twice.
            if (K > After && !bMoved[K])
            {
                Partners.push_back(K);
            }
        }
        const size_t FromGrid = Partners.size();
        for (const int32 K : MovedList)
        {
            if (K > After)
            {
                Partners.push_back(K);
            }
        }
        // The moved list is in order of moving, not of index, so its additions must be sorted in
        // to keep the pairs in list order.
        if (Partners.size() > FromGrid)
        {
            std::sort(Partners.begin(), Partners.end());
        }
    };
    const auto Move = [&](int32 Index, const FVector& Offset)
    {
        FVertigyroRuleVehicle& Vehicle = Vehicles[Index];
        Vehicle.Agent->AddWorldOffsetAndSettle(Offset);
        // Read back rather than added up, since settling may leave the vehicle somewhere other
        // than the plain offset. Later pair tests rely on this copy.
        Vehicle.Location = Vehicle.Agent->GetActorLocation();
        if (!bMoved[Index])
        {
            bMoved[Index] = 1;
            MovedList.push_back(Index);
        }
    };

    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        const bool bFirstPass = Pass == 0;
        bool bAnyContact = false;
        // The cell size is the largest gap two vehicles can have: 250 for a widest radius of 120
        // and a padding of 10. Rebuilding the index and clearing the moved marks belong together,
        // as the marks mean "moved since this index".
        IndexRuleVehicles(Vehicles, 2.0 * WidestRadius + VehicleOverlapPaddingCm);
        bMoved.assign(Count, 0);
        MovedList.clear();
        for (int32 I = 0; I < Count; ++I)
        {
            // Only later indices are gathered, so a pair is met from its lower member and not a
            // second time from the other.
            GatherPartners(I, I);
            size_t Next = 0;
            while (Next < Partners.size())
            {
                const int32 K = Partners[Next++];
                FVertigyroRuleVehicle& A = Vehicles[I];
                FVertigyroRuleVehicle& B = Vehicles[K];
                const double Gap = static_cast<double>(A.Radius) + B.Radius + VehicleOverlapPaddingCm;
                const double DistanceSquared = PlanarDistanceSquared(A.Location, B.Location);
                // Vehicles exactly at the gap no longer touch. A distance that is not a number
                // fails this test and is handled as a contact.
                if (DistanceSquared >= Gap * Gap)
                {
                    continue;
                }
                bAnyContact = true;
                FVector Normal;
                double Depth = Gap;
                if (DistanceSquared <= CoincidentDistanceSquared)
                {
                    // Centres on the same spot have no direction between them, so A's heading
                    // stands in, with +Y for a vehicle without one. The depth stays the whole gap.
                    Normal = A.Heading;
                    if (Normal.IsZero())
                    {
                        Normal = FVector(0.0, 1.0, 0.0);
                    }
                }
                else
                {
                    Normal = PlanarUnit(B.Location - A.Location);
                    Depth = Gap - std::sqrt(DistanceSquared);
                }
                // Half of the overlap plus one centimetre for each side. A gap of 250 at a
                // distance of 230 gives 10.5 each and leaves them 251 apart, clear of the test
                // above. A queued follower takes the full 21 alone.
                const FVector Push = Normal * ((std::max(Depth, 0.0) + 1.0) * 0.5);
                bool bMovedI = false;
                // A queued vehicle is pushed back rather than its leader forward.
                if (LeadsFor(A, B))
                {
                    Move(I, -2.0 * Push);
                    bMovedI = true;
                }
                else if (LeadsFor(B, A))
                {
                    Move(K, 2.0 * Push);
                }
                else
                {
                    Move(I, -Push);
                    Move(K, Push);
                    bMovedI = true;
                }

                // Must be read before the contact is remembered, since that gives both vehicles a
                // memory. It limits the fire roll to new contacts instead of one roll per update
                // while they rub together.
                const bool bFresh = bFirstPass && !HasMemory(A) && !HasMemory(B);
                RememberVehicleCollision(A.Agent);
                RememberVehicleCollision(B.Agent);
                // Remembering gives a vehicle without a state one; later pairs read it.
                for (FVertigyroRuleVehicle* const Touched : {&A, &B})
                {
                    Touched->State = Touched->State ? Touched->State : &FindOrAddVehicleState(Touched->Agent);
                }
                if (bFresh)
                {
                    const bool bUnitA = IsDispatchUnitVehicle(A.Agent);
                    const bool bUnitB = IsDispatchUnitVehicle(B.Agent);
                    // Exactly one of the two must be a unit's vehicle, and the fire starts in the
                    // other one.
                    if (bUnitA != bUnitB)
                    {
                        if (!bLookedForMissions)
                        {
                            bLookedForMissions = true;
                            Missions = FindMissionSystemActor();
                        }
                        if (Missions && RollForUnitEvent(CarFireBaseSpan, Missions->GetCityTier(), CarFireHighestTier))
                        {
                            Missions->StartCarFireForAgent(bUnitA ? B.Agent : A.Agent);
                        }
                    }
                }
                // If either vehicle is held by a jam, neither gets an impulse, so a bump does not
                // knock the queue out of place.
                if (bFirstPass && !IsHeldByTrafficJam(A.Agent) && !IsHeldByTrafficJam(B.Agent))
                {
                    A.Agent->AddPlanarDisplacement(-Normal * VehicleBumpImpulseCmPerSec);
                    B.Agent->AddPlanarDisplacement(Normal * VehicleBumpImpulseCmPerSec);
                }
                A.Agent->CapSpeedScale(ContactSpeedScale);
                B.Agent->CapSpeedScale(ContactSpeedScale);
                if (bMovedI)
                {
                    GatherPartners(I, K);
                    Next = 0;
                }
            }
        }
        if (!bAnyContact)
        {
            break;
        }
    }
}

// Section: [KNOCKDOWNS]
void AVertigyroTrafficSystemActor::KnockDownPedestriansHitByVehicles(float DeltaSeconds)
{
    // Written as a negated comparison so that a time step that is not a number is turned away
    // along with zero and negative ones.
    if (!bVehiclesKnockDownPedestrians || PedestrianAgents.empty() || !(DeltaSeconds > 0.0f))
    {
        return;
    }
    const double Reach = std::max(static_cast<double>(EffectiveTileSize), KnockdownLeastReachCm);
    const double ReachSquared = Reach * Reach;
    // One read of where everybody stands instead of one per fast vehicle.
    PedestrianLocations.Refresh(PedestrianAgents, this);
    std::vector<FVector>& Points = RuleScratch.Points;
    Points.clear();
    // One point per list entry, including agents that are gone, so an index from the grid is also
    // the index into PedestrianAgents.
    for (size_t Index = 0; Index < PedestrianAgents.size(); ++Index)
    {
        Points.push_back(PedestrianLocations.GetLocation(Index, PedestrianAgents));
    }
    // Knocking a person down moves nobody, so the grid stays true through the loop.
    RuleScratch.Grid.Build(Points, Reach);
    std::vector<int32>& Near = RuleScratch.Near;
    const double LeastSpeedSquared =
        static_cast<double>(VehicleKnockdownMinSpeedCmPerSec) * VehicleKnockdownMinSpeedCmPerSec;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Weak.Get();
        if (!IsLiveAgent(Vehicle))
        {
            continue;
        }
        const FVector Velocity = Vehicle->Velocity;
        // Compared as squares to save a root; vertical speed does not count.
        if (Velocity.X * Velocity.X + Velocity.Y * Velocity.Y < LeastSpeedSquared)
        {
            continue;
        }
        const FVector Location = Vehicle->GetActorLocation();
        const float Radius = Vehicle->GetCapsuleRadius();
        const float HalfHeight = Vehicle->GetCapsuleHalfHeight();
        // Read on the first pedestrian near enough, as most fast cars pass nobody.
        bool bHasBoxRead = false;
        bool bHasBox = false;
        FBox Box;
        FTransform Transform;
        RuleScratch.Grid.Gather(Location, Reach, Near);
        for (const int32 Index : Near)
        {
            const FVector PersonLocation = PedestrianLocations.GetLocation(Index, PedestrianAgents);
            if (PlanarDistanceSquared(Location, PersonLocation) > ReachSquared)
            {
                continue;
            }
            AVertigyroGroundAgent* const Person = PedestrianAgents[Index].Get();
            // The height test skips people on another level: with half heights of 90 and 80, a
            // difference above 170 means the two cannot meet.
            if (!IsValid(Person) || !Person->IsFreeAmbientPedestrian() ||
                std::abs(PersonLocation.Z - Location.Z) > Person->GetCapsuleHalfHeight() + HalfHeight)
            {
                continue;
            }
            if (!bHasBoxRead)
            {
                bHasBoxRead = true;
                // The box in the vehicle's own frame, so a turned car is measured by its sides.
                bHasBox = Vehicle->GetVisualBoundsInOwnFrame(Box);
                Transform = Vehicle->GetActorTransform();
            }
            double Nearest = std::numeric_limits<double>::infinity();
            // Moving the person forward along the car's velocity is the same as moving the car
            // back. At 1500 cm/s and 0.05 s the samples lie 0, 37.5 and 75 cm along, and the
            // closest one counts.
            for (const double Share : {0.0, 0.5, 1.0})
            {
                // The contact swept back over the frame, so a fast car cannot skip over a person.
                const FVector Sample = PersonLocation + Velocity * (Share * DeltaSeconds);
                // Without visual bounds the car is taken as a circle of its capsule radius in the
                // plane; the result is negative when the sample lies inside it.
                const double Distance = bHasBox ? AVertigyroGroundAgent::DistanceToOrientedBox(Box, Transform, Sample)
                                                : std::sqrt(PlanarDistanceSquared(Location, Sample)) - Radius;
                Nearest = std::min(Nearest, Distance);
            }
            // The distance is measured to the person's centre, so contact begins at the capsule
            // radius, with 1 cm as the least.
            if (Nearest <= std::max(static_cast<double>(Person->GetCapsuleRadius()), 1.0))
            {
                Person->KnockedDownByCar(Vehicle, Velocity);
            }
        }
    }
}

// Section: [HORNS]
void AVertigyroTrafficSystemActor::PlayTrafficJamHorns()
{
    // Rolls for a horn on each call for vehicles in a jam, and plays one sound when a vehicle has
    // left it. Without audio the remembered jam state is not updated either.
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    if (!Audio)
    {
        return;
    }
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        const AVertigyroGroundAgent* const Vehicle = Weak.Get();
        const auto Found = Vehicle ? VehicleStates.find(Weak) : VehicleStates.end();
        if (Found == VehicleStates.end())
        {
            continue;
        }
        FVertigyroVehicleTrafficState& State = Found->second;
        const bool bInJam = State.bJamClaimed || State.bQueuedInJam;
        // A claimed vehicle may honk at once, a queued one only after its standing time.
        if (bInJam && (State.bJamClaimed || State.JamStopSeconds > QueuedHornAfterSeconds))
        {
            // One call in 16 for a claimed vehicle, one in 64 for a queued one, so how often horns
            // sound follows how often this runs.
            if (DrawSharedBelow(State.bJamClaimed ? ClaimedHornSpan : QueuedHornSpan) == 0)
            {
                // The weak reference's hash is fixed for the vehicle's life, so each keeps its horn.
                const int32 Slot =
                    FirstHornSlot +
                    static_cast<int32>(std::hash<TWeakObjectPtr<AVertigyroGroundAgent>>()(Weak) % HornSlotCount);
                // Vehicles share the three slots, so a horn still sounding silences others that
                // hash to the same slot.
                if (!Audio->IsSlotPlaying(Slot))
                {
                    Audio->PlaySlotAtLocation(Slot, Vehicle->GetActorLocation(), 0);
                }
            }
        }
        else if (!bInJam && State.bJamHornState && !Audio->IsSlotPlaying(LeaveJamSlot))
        {
            // Reached once per departure, as the remembered state is cleared just below. If the
            // slot is busy, this vehicle's sound is dropped, not postponed.
            Audio->PlaySlotAtLocation(LeaveJamSlot, Vehicle->GetActorLocation(), 0);
        }
        // Updated last, because the branch above compares the jam state of the previous call with
        // the present one.
        State.bJamHornState = bInJam ? 1 : 0;
    }
}
