/*
 * Runs one traffic tick: it moves population and routes on, ages what is remembered of each
 * vehicle, sets the listed agents back to full speed and then lets a chain of rules act, picked by
 * AI mode and flow mode. Agents live in two lists of weak pointers. Vehicle memory lives in a map
 * keyed by the same pointers, so it can outlast a stay in a tunnel, when the vehicle is off the
 * list. The population step comes first because the later steps walk the lists it has pruned and
 * filled.
 */
#include "Traffic/Types/TrafficLiveAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <limits>

namespace
{
using FAgentList = std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>;

// Closer than this to its move target, a vehicle takes its next route step.
constexpr float RouteStepReachCm = 90.0f;
// A portal's vehicle drives this many tiles past the portal point before it goes in.
constexpr double PortalEntryDepthTiles = 0.8;
// Below this frame time the agent's own velocity stands in for the measured speed.
constexpr float SmallestMeasuredDeltaSeconds = 0.0001f;
// The pursuit vehicle is looked for again every this many ticks while one is held.
constexpr int32 PursuitRecheckTicks = 64;
// A despawned agent stays hidden this long before it is gone.
constexpr float DespawnLifeSpanSeconds = 1.0f;

// Stops at exactly 0, so a timer can be tested with > 0: 0.05 s left and a frame of 0.1 s give 0,
// not -0.05.
void CountDown(float& Seconds, float DeltaSeconds)
{
    Seconds = std::max(Seconds - DeltaSeconds, 0.0f);
}
} // namespace

void AVertigyroTrafficSystemActor::Tick(float DeltaSeconds)
{
    using ERule = EVertigyroTrafficTickRule;
    uint32 Rules = 0;
    const auto Ran = [&Rules](ERule Rule) { Rules |= static_cast<uint32>(Rule); };

    Super::Tick(DeltaSeconds);
    // Must run before the state update and the speed reset, so that a vehicle coming out of a
    // tunnel gets both in the same tick.
    UpdatePopulationAndRoutes(DeltaSeconds);
    UpdateVehicleTrafficStates(DeltaSeconds);
    // Every rule below only lowers the scale, so the strictest of them wins.
    for (const FAgentList* List : {&VehicleAgents, &PedestrianAgents})
    {
        // Without this reset a scale lowered in an earlier tick would stay low after its cause had
        // gone.
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : *List)
        {
            if (AVertigyroGroundAgent* const Live = Agent.Get())
            {
                Live->SetSpeedScale(1.0f);
            }
        }
    }

    ApplyTrafficJamQueues(DeltaSeconds);
    Ran(ERule::TrafficJamQueues);
    const bool bModernized = TrafficAiMode == EVertigyroTrafficAiMode::Modernized;
    // Modernized with Normal flow gets the full set. Modernized in a jam and Original in either
    // flow take the simpler branch, and the player's road block is left to Original alone.
    if (bModernized && TrafficFlowMode == EVertigyroTrafficFlowMode::Normal)
    {
        ApplyTrafficLights(DeltaSeconds);
        ApplyVehicleFollowing(NormalVehicleFollowLookAheadCm, NormalVehicleStopDistanceCm, NormalVehicleSlowDistanceCm,
                              true, DeltaSeconds);
        ApplyIntersectionSlowDown(DeltaSeconds);
        ResolveVehicleOverlaps();
        UpdateBlockedVehicleRecovery();
        Ran(ERule::TrafficLights);
        Ran(ERule::FullFollowing);
        Ran(ERule::BlockedVehicleRecovery);
    }
    else
    {
        ApplyVehicleFollowing(VehicleFollowLookAheadCm, VehicleStopDistanceCm, VehicleSlowDistanceCm, false,
                              DeltaSeconds);
        Ran(ERule::SimpleFollowing);
        if (!bModernized)
        {
            ApplyPlayerRoadBlock();
            Ran(ERule::PlayerRoadBlock);
        }
        ApplyIntersectionSlowDown(DeltaSeconds);
        ResolveVehicleOverlaps();
    }
    Ran(ERule::IntersectionSlowDown);
    Ran(ERule::VehicleContacts);

    ApplyLaneGuidance(DeltaSeconds);
    ApplyRioterAvoidance(DeltaSeconds);
    ApplyPedestrianCarEscape();
    KnockDownPedestriansHitByVehicles(DeltaSeconds);
    Ran(ERule::LaneGuidance);
    Ran(ERule::RioterAvoidance);
    Ran(ERule::PedestrianCarEscape);
    Ran(ERule::Knockdowns);

    // With no vehicle held the check runs on each tick. While one is held the counter's old value
    // decides, so the check comes at 0, 64, 128 and so on.
    if (!bPursuitVehicleHeld)
    {
        bPursuitVehicleHeld = EnsurePursuitVehicle() ? 1 : 0;
        Ran(ERule::PursuitCheck);
    }
    else
    {
        // The largest int32 is one below a multiple of 64, so the wrap to 0 keeps the checks
        // exactly 64 ticks apart.
        const int32 Before = PursuitCheckCounter;
        // Wraps to 0 rather than overflowing after years of ticks.
        PursuitCheckCounter = Before == std::numeric_limits<int32>::max() ? 0 : Before + 1;
        if (Before % PursuitRecheckTicks == 0)
        {
            EnsurePursuitVehicle();
            Ran(ERule::PursuitCheck);
        }
    }
    UpdatePursuitVehicles(DeltaSeconds);
    UpdateRobberCars(DeltaSeconds);
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        for (int32 Slot = 0; Slot < static_cast<int32>(StationUnits[Kind].size()); ++Slot)
        {
            UpdateDispatchUnit(static_cast<EVertigyroStationKind>(Kind), Slot, DeltaSeconds);
        }
    }
    StepFarPopulation(DeltaSeconds);
    PlayTrafficJamHorns();
    Ran(ERule::Horns);
    // Until this point the member still shows the rules of the previous tick.
    LastTickRules = Rules;
}

// Tunnel exits come first, so a vehicle that surfaces is listed again before the distance test and
// the route pass. The counts taken at the end leave out vehicles inside tunnels.
void AVertigyroTrafficSystemActor::UpdatePopulationAndRoutes(float DeltaSeconds)
{
    UpdateTunnelTransits(DeltaSeconds);
    const FVector Focus = GetPopulationFocusPoint();
    DespawnDistantAgents(VehicleAgents, Focus);
    DespawnDistantAgents(PedestrianAgents, Focus);

    const auto IsNode = [this](int32 Index) { return Index >= 0 && static_cast<size_t>(Index) < RoadNodes.size(); };
    const double EntryDepth = PortalEntryDepthTiles * EffectiveTileSize;
    // By index: entering a tunnel or advancing a route never changes the list itself.
    for (size_t Index = 0; Index < VehicleAgents.size(); ++Index)
    {
        AVertigyroGroundAgent* const Vehicle = VehicleAgents[Index].Get();
        if (!IsLiveAgent(Vehicle))
        {
            continue;
        }
        const int32 Target = Vehicle->RouteTargetNode;
        const int32 Previous = Vehicle->RoutePreviousNode;
        // Only a vehicle heading into the tunnel is handled here. One that reaches the same kind
        // of portal from the inside takes the ordinary route step below.
        if (IsNode(Target) && IsNode(Previous) && IsTunnelPortalCode(RoadNodes[Target].BuildingCode) &&
            !IsLeavingTunnelSpan(Target, Previous))
        {
            const FVector& TargetPoint = RoadNodes[Target].WorldPosition;
            // The dot product with the unit travel direction gives the distance driven past the
            // portal point, negative while still short of it. With tiles of 1000 the threshold is
            // 800, so a vehicle 500 past the point keeps driving and one at 850 goes in.
            const FVector Into = (TargetPoint - RoadNodes[Previous].WorldPosition).GetSafeNormal2D();
            const FVector Past = Vehicle->GetActorLocation() - TargetPoint;
            if (Past.X * Into.X + Past.Y * Into.Y < EntryDepth)
            {
                Vehicle->SetMoveTarget(GetVehicleTargetPoint(RoadNodes, Target, Previous, -1, -1));
            }
            else if (!EnterTunnel(Vehicle, Target, Previous))
            {
                // No usable exit was found. The dead entry stays in the list for now and is
                // dropped by the next DespawnDistantAgents through IsLiveAgent.
                ++PortalWithoutExitDestroyCount;
                Vehicle->Destroy();
            }
            // Skips the reach test, which would advance the route within 90 cm of the move target,
            // before the vehicle is deep enough to enter.
            continue;
        }
        if (!Vehicle->HasMoveTarget() || Vehicle->IsNearMoveTarget(RouteStepReachCm))
        {
            AdvanceAgentRoute(Vehicle, RoadNodes);
        }
    }
    // Done after the loop, because erasing inside it would shift the indices. UpdateTunnelTransits
    // puts the vehicle back when it comes out.
    if (!TunnelTransits.empty())
    {
        std::erase_if(VehicleAgents, [this](const TWeakObjectPtr<AVertigyroGroundAgent>& Agent)
                      { return IsTunnelTransit(Agent.Get()); });
    }

    SpawnThinkSeconds += DeltaSeconds;
    // The timer restarts at 0 instead of keeping the surplus, so a long frame leads to one round
    // of spawning, not several.
    if (SpawnThinkSeconds >= SpawnThinkIntervalSeconds)
    {
        SpawnThinkSeconds = 0.0f;
        LastSpawnThinkVehicleAttempts = 0;
        // Vehicles in tunnels count towards the limit, since they will return to the list: with a
        // limit of 40, 37 listed and 3 in transit leave no room. The first failed attempt ends the
        // round but is still counted.
        while (LastSpawnThinkVehicleAttempts < MaxSpawnAttemptsPerThink &&
               static_cast<int64>(TunnelTransits.size() + VehicleAgents.size()) < MaxVehicleAgents)
        {
            ++LastSpawnThinkVehicleAttempts;
            if (!TrySpawnVehicle(Focus))
            {
                break;
            }
        }
        int64 AmbientPedestrians = 0;
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : PedestrianAgents)
        {
            const AVertigyroGroundAgent* const Pedestrian = Agent.Get();
            AmbientPedestrians += Pedestrian && Pedestrian->MissionEventId == -1 ? 1 : 0;
        }
        LastSpawnThinkPedestrianCalls = 0;
        // Two limits apply: the whole list, mission pedestrians included, against the maximum, and
        // those without a mission event against the ambient cap.
        if (static_cast<int64>(PedestrianAgents.size()) < MaxPedestrianAgents &&
            AmbientPedestrians < OriginalAmbientRandomCap)
        {
            ++LastSpawnThinkPedestrianCalls;
            SpawnAmbientPedestrians(Focus, MaxSpawnAttemptsPerThink);
        }
    }
    ActiveVehicleCount = static_cast<int32>(VehicleAgents.size());
    ActivePedestrianCount = static_cast<int32>(PedestrianAgents.size());
}

// Falls back to this actor's own location when there is no world, player controller or valid pawn.
FVector AVertigyroTrafficSystemActor::GetPopulationFocusPoint() const
{
    const UWorld* const World = GetWorld();
    const APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
    return IsValid(Pawn) ? Pawn->GetActorLocation() : GetActorLocation();
}

void AVertigyroTrafficSystemActor::DespawnDistantAgents(FAgentList& Agents, const FVector& Focus)
{
    // The list is recognised by its address, so callers must pass the member itself; a copy of the
    // pedestrian list would get the vehicle radius.
    const bool bPedestrians = &Agents == &PedestrianAgents;
    const double Radius =
        bPedestrians ? std::max(static_cast<double>(OriginalAmbientDespawnRadiusTiles) * EffectiveTileSize, 1.0)
                     : static_cast<double>(DespawnRadiusCm);
    const auto RemoveAt = [&Agents](size_t Index)
    {
        Agents[Index] = Agents.back();
        Agents.pop_back();
    };
    // Walks from the end, so the entry that RemoveAt moves into the gap has already been looked at
    // and none is skipped. The order of the list is not kept.
    for (size_t Index = Agents.size(); Index-- > 0;)
    {
        AVertigyroGroundAgent* const Agent = Agents[Index].Get();
        if (!IsLiveAgent(Agent))
        {
            RemoveAt(Index);
            continue;
        }
        // Agents tied to a mission event, a hospital post or a post target stay at any distance.
        // Dead ones were already dropped above.
        if (Agent->MissionEventId != -1 || Agent->bHospitalPost || Agent->PostTarget.IsValid())
        {
            continue;
        }
        if (FVector::DistSquared2D(Agent->GetActorLocation(), Focus) > Radius * Radius)
        {
            // The actor lives on for its short life span, but it leaves the list now, so its place
            // is free for the next spawn round.
            Agent->SetActorHiddenInGame(true);
            Agent->SetLifeSpan(DespawnLifeSpanSeconds);
            RemoveAt(Index);
        }
    }
}

// Adds a default state only when the vehicle has none; an existing state is returned unchanged.
FVertigyroVehicleTrafficState& AVertigyroTrafficSystemActor::FindOrAddVehicleState(AVertigyroGroundAgent* Vehicle)
{
    return VehicleStates.try_emplace(TWeakObjectPtr<AVertigyroGroundAgent>(Vehicle)).first->second;
}

void AVertigyroTrafficSystemActor::UpdateVehicleTrafficStates(float DeltaSeconds)
{
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Agent.Get();
        if (!Vehicle)
        {
            continue;
        }
        FVertigyroVehicleTrafficState& State = FindOrAddVehicleState(Vehicle);
        // The hold lasts for one tick only and has to be marked again by MarkHeldAtLight; the
        // grace time covers the gap after the last mark.
        State.bHeldAtLight = 0;
        CountDown(State.CollisionMemorySeconds, DeltaSeconds);
        CountDown(State.RecoveryCooldownSeconds, DeltaSeconds);
        CountDown(State.LightGraceSeconds, DeltaSeconds);
        // Read before the countdown, so the end of a bypass is seen on exactly the tick its timer
        // reaches 0. The rejoin time set then has already had its own countdown and starts uncut.
        const bool bBypassRunning = State.BypassSecondsLeft > 0.0f;
        CountDown(State.BypassSecondsLeft, DeltaSeconds);
        CountDown(State.RejoinSecondsLeft, DeltaSeconds);
        CountDown(State.IntersectionCommitSeconds, DeltaSeconds);
        if (bBypassRunning && State.BypassSecondsLeft <= 0.0f)
        {
            State.RejoinSecondsLeft = std::max(State.RejoinSecondsLeft, VehicleRecoveryRejoinDurationSeconds);
        }
        const FVector Location = Vehicle->GetActorLocation();
        // With no earlier place to measure from, the first tick only records the location.
        // Measuring from the default origin would give a huge false speed.
        if (!State.bHasLastLocation)
        {
            State.bHasLastLocation = 1;
        }
        else
        {
            // Uses the distance really covered, so a vehicle that has velocity but does not get
            // anywhere still counts as blocked: 5 cm in 0.05 s is 100 cm/s.
            const double Speed = DeltaSeconds > SmallestMeasuredDeltaSeconds
                                     ? FVector::Dist2D(State.LastLocation, Location) / DeltaSeconds
                                     : Vehicle->Velocity.Size2D();
            if (Vehicle->HasMoveTarget() && Speed <= VehicleBlockedSpeedThresholdCmPerSec)
            {
                State.BlockedSeconds += DeltaSeconds;
            }
            else
            {
                // Fades at twice the rate it grows, so 1 s of blockage is forgotten after 0.5 s of
                // driving, and a brief roll forward does not wipe it out.
                State.BlockedSeconds = std::max(0.0f, State.BlockedSeconds - 2.0f * DeltaSeconds);
            }
        }
        State.LastLocation = Location;
    }

    for (auto It = VehicleStates.begin(); It != VehicleStates.end();)
    {
        const AVertigyroGroundAgent* const Vehicle = It->first.Get();
        // A vehicle inside a tunnel is off the list but still ours, so it keeps its state.
        const bool bKeep = IsLiveAgent(Vehicle) && Vehicle->GetAgentKind() == EVertigyroGroundAgentKind::Vehicle &&
                           (Vehicle->GetOwner() == this ||
                            std::find(VehicleAgents.begin(), VehicleAgents.end(), It->first) != VehicleAgents.end());
        // An erased iterator cannot be advanced, so the loop goes on from the one that erase
        // returns.
        It = bKeep ? std::next(It) : VehicleStates.erase(It);
    }
}

void AVertigyroTrafficSystemActor::MarkHeldAtLight(AVertigyroGroundAgent* Vehicle)
{
    if (!Vehicle)
    {
        return;
    }
    FVertigyroVehicleTrafficState& State = FindOrAddVehicleState(Vehicle);
    State.bHeldAtLight = 1;
    State.LightGraceSeconds = std::max(State.LightGraceSeconds, TrafficLightLineGraceDurationSeconds);
}

// Ends the hold and its grace time, and starts a commit time during which IsHeldAtLight stays
// false even if the vehicle is marked again.
void AVertigyroTrafficSystemActor::ReleaseFromLight(AVertigyroGroundAgent* Vehicle)
{
    if (!Vehicle)
    {
        return;
    }
    FVertigyroVehicleTrafficState& State = FindOrAddVehicleState(Vehicle);
    State.bHeldAtLight = 0;
    State.LightGraceSeconds = 0.0f;
    State.IntersectionCommitSeconds =
        std::max(State.IntersectionCommitSeconds, TrafficLightIntersectionCommitDurationSeconds);
}

// The commit time outranks the other two: 0.4 s of grace with no commit time left counts as held,
// the same grace with 1.5 s of commit time does not.
bool AVertigyroTrafficSystemActor::IsHeldAtLight(const FVertigyroVehicleTrafficState& State)
{
    return (State.bHeldAtLight || State.LightGraceSeconds > 0.0f) && State.IntersectionCommitSeconds <= 0.0f;
}
