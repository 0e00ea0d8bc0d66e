// The queues behind vehicles a mission has claimed, and the megaphone call that ends a claim.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Traffic/Following/TrafficVehicleHeading.h"
#include "Traffic/Following/VertigyroTrafficJamNotices.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// A queued vehicle stops this many original distance units (of 64 a tile) beyond both radii.
constexpr double QueueGapTileFraction = 5.0 / 64.0;
constexpr double SmallestHeightToleranceTileFraction = 0.05;
constexpr double QueueBaseWidthTileFraction = 0.16;
constexpr double QueueHeadingCosine = 0.5;
// The first megaphone message, the one that reports the traffic.
constexpr int32 ReportTrafficMessage = 0;
} // namespace

bool AVertigyroTrafficSystemActor::IsHeldByTrafficJam(const AVertigyroGroundAgent* Vehicle) const
{
    // The map is keyed by the mutable pointer; the lookup changes nothing.
    const auto Found =
        VehicleStates.find(TWeakObjectPtr<AVertigyroGroundAgent>(const_cast<AVertigyroGroundAgent*>(Vehicle)));
    return Found != VehicleStates.end() && (Found->second.bJamClaimed || Found->second.bQueuedInJam);
}

void AVertigyroTrafficSystemActor::ApplyTrafficJamQueues(float DeltaSeconds)
{
    bool bAnyClaimed = false;
    for (auto& [Vehicle, State] : VehicleStates)
    {
        State.bQueuedInJam = 0;
        State.JamLeader.Reset();
        bAnyClaimed = bAnyClaimed || State.bJamClaimed;
    }
    if (!bAnyClaimed)
    {
        for (auto& [Vehicle, State] : VehicleStates)
        {
            State.JamStopSeconds = 0.0f;
        }
        return;
    }

    FillRuleVehicles();
    std::vector<FVertigyroRuleVehicle>& Candidates = RuleScratch.Vehicles;
    std::erase_if(Candidates,
                  [](FVertigyroRuleVehicle& Candidate)
                  {
                      if (Candidate.State && Candidate.Heading.IsZero())
                      {
                          Candidate.State->JamStopSeconds = 0.0f;
                      }
                      return !Candidate.State || Candidate.Heading.IsZero();
                  });
    const int32 Count = static_cast<int32>(Candidates.size());
    const double Tile = EffectiveTileSize;
    const double HeightTolerance =
        std::max(static_cast<double>(TrafficJamQueueHeightToleranceTileFraction), SmallestHeightToleranceTileFraction) *
        Tile;
    const double LookAhead = std::max(0.5 * Tile, static_cast<double>(TrafficJamQueueLookAheadCm));
    const double WidestRadius = IndexRuleVehicles(Candidates, LookAhead);
    std::vector<int32>& Near = RuleScratch.Near;
    // The vehicle directly ahead of I in its queue, or none; found only for the vehicles the walk
    // below reaches.
    const auto FindLeader = [&](int32 Index)
    {
        FVertigyroRuleVehicle& I = Candidates[Index];
        I.bLeaderFound = 1;
        // A leader lies at most LookAhead ahead and the widest queue's width aside.
        RuleScratch.Grid.Gather(I.Location, LookAhead + QueueBaseWidthTileFraction * Tile + I.Radius + WidestRadius,
                                Near);
        for (const int32 J : Near)
        {
            const FVertigyroRuleVehicle& Other = Candidates[J];
            if (&Other == &I || std::abs(Other.Location.Z - I.Location.Z) > HeightTolerance)
            {
                continue;
            }
            const double Ahead = GetAheadDistance(I.Location, I.Heading, Other.Location);
            if (Ahead <= 0.0 || Ahead > LookAhead || (I.Leader >= 0 && Ahead >= I.LeaderAhead))
            {
                continue;
            }
            const double Dot = FVector::DotProduct(I.Heading, Other.Heading);
            const double Weight = (std::clamp(Dot, -1.0, 1.0) + 1.0) / 2.0;
            if (Dot >= QueueHeadingCosine && GetLateralDistance(I.Location, I.Heading, Other.Location) <=
                                                 QueueBaseWidthTileFraction * Tile + Weight * (I.Radius + Other.Radius))
            {
                I.Leader = J;
                I.LeaderAhead = static_cast<float>(Ahead);
            }
        }
    };

    // A walk out from the claimed vehicles through everyone whose leader is already in the queue;
    // leader chains can close into rings, so each vehicle joins the walk once. A follower lies
    // within the look-ahead and the widest queue's width of its leader (a centimetre spare for
    // rounding), so the vehicles near each one walked are the only ones whose leader matters.
    std::vector<int32>& Walk = RuleScratch.Walk;
    std::vector<int32>& Behind = RuleScratch.Followers;
    Walk.clear();
    // Room for everybody, so a queue growing through the day never grows the walk.
    Walk.reserve(Count);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FVertigyroRuleVehicle& Candidate = Candidates[Index];
        Candidate.bClaimed = Candidate.State->bJamClaimed ? 1 : 0;
        Candidate.bAffected = Candidate.bClaimed;
        Candidate.bLeaderFound = 0;
        Candidate.Leader = -1;
        if (Candidate.bClaimed)
        {
            Walk.push_back(Index);
        }
    }
    const double FollowerReach =
        LookAhead + QueueBaseWidthTileFraction * Tile + 2.0 * std::max(WidestRadius, 0.0) + 1.0;
    for (size_t Next = 0; Next < Walk.size(); ++Next)
    {
        const int32 Leader = Walk[Next];
        RuleScratch.Grid.Gather(Candidates[Leader].Location, FollowerReach, Behind);
        for (const int32 Follower : Behind)
        {
            FVertigyroRuleVehicle& Candidate = Candidates[Follower];
            if (Candidate.bAffected)
            {
                continue;
            }
            if (!Candidate.bLeaderFound)
            {
                FindLeader(Follower);
            }
            if (Candidate.Leader == Leader)
            {
                Candidate.bAffected = 1;
                Walk.push_back(Follower);
            }
        }
    }

    const float BrakeRate = std::max(TrafficJamQueueBrakeRate, 0.0f);
    for (FVertigyroRuleVehicle& I : Candidates)
    {
        FVertigyroVehicleTrafficState& State = *I.State;
        if (!I.bAffected)
        {
            State.JamStopSeconds = 0.0f;
            continue;
        }
        float Scale = 0.0f;
        if (!I.bClaimed && I.Leader >= 0)
        {
            const FVertigyroRuleVehicle& Leader = Candidates[I.Leader];
            State.bQueuedInJam = 1;
            State.JamLeader = Leader.Agent;
            const double Gap = I.Radius + Leader.Radius + QueueGapTileFraction * Tile;
            if (I.LeaderAhead > Gap)
            {
                const double Fraction = std::clamp(
                    (I.LeaderAhead - Gap) / std::max(static_cast<double>(TrafficJamQueueSlowDistanceCm), 1.0), 0.0,
                    1.0);
                Scale = static_cast<float>(Fraction * Fraction);
            }
        }
        if (State.BypassSecondsLeft > 0.0f || State.RejoinSecondsLeft > 0.0f)
        {
            State.BypassSecondsLeft = 0.0f;
            State.RejoinSecondsLeft = 0.0f;
            I.Agent->SetGuidanceOffset(FVector::ZeroVector, 0.0f, 1.0f);
        }
        I.Agent->ApplySlowDown(Scale, DeltaSeconds, BrakeRate);
        State.JamStopSeconds = Scale > 0.0f ? 0.0f : State.JamStopSeconds + DeltaSeconds;
    }
}

bool AVertigyroTrafficSystemActor::ResolveJamVehicle(AVertigyroGroundAgent* Vehicle,
                                                     const FVertigyroReactionEvent& Event)
{
    if (!IsValid(Vehicle) || Vehicle->GetAgentKind() != EVertigyroGroundAgentKind::Vehicle ||
        Event.Mode != EVertigyroReactionMode::Megaphone || Event.Value != ReportTrafficMessage)
    {
        return false;
    }
    const auto Found = VehicleStates.find(TWeakObjectPtr<AVertigyroGroundAgent>(Vehicle));
    if (Found == VehicleStates.end())
    {
        return false;
    }
    FVertigyroVehicleTrafficState& State = Found->second;
    const UWorld* const World = GetWorld();
    if (!State.bJamClaimed || State.bBurning || State.ClaimEventId == -1 || !World)
    {
        return false;
    }
    for (TActorIterator<AActor> It(World); It; ++It)
    {
        if (IVertigyroTrafficJamNotices* const Missions = dynamic_cast<IVertigyroTrafficJamNotices*>(*It))
        {
            if (!Missions->NotifyTrafficJamCleared(State.ClaimEventId))
            {
                return false;
            }
            State.bJamClaimed = 0;
            State.ClaimEventId = -1;
            return true;
        }
    }
    return false;
}
