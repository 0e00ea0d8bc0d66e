#include "Fixtures/Flight/CityStateHash.h"

#include "Fixtures/Flight/FieldHasher.h"
#include "Fixtures/Flight/FlightStateHash.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>
#include <vector>

namespace
{
struct FCityStateHasher : FFieldHasher
{
    using FFieldHasher::Add;
    void Add(const FVector& Vector)
    {
        Add(Vector.X);
        Add(Vector.Y);
        Add(Vector.Z);
    }
    void Add(const FRotator& Rotator)
    {
        Add(Rotator.Pitch);
        Add(Rotator.Yaw);
        Add(Rotator.Roll);
    }
    template <typename... Ts> void AddAll(const Ts&... Values) { (Add(Values), ...); }
};

uint64 HashAgent(const AVertigyroGroundAgent& Agent)
{
    FCityStateHasher Hasher;
    Hasher.AddAll(Agent.GetActorLocation(), Agent.GetActorRotation(), Agent.Velocity, Agent.FallSpeed,
                  Agent.BehaviorAccumulator, Agent.bBehaviorRunning, Agent.bMotionFrozen, Agent.bReplayPuppet);
    for (const int16 Attribute : Agent.Person.Attributes)
    {
        Hasher.Add(static_cast<int32>(Attribute));
    }
    Hasher.AddAll(static_cast<int32>(Agent.Person.Random), static_cast<int32>(Agent.Person.Frames.size()));
    Hasher.AddAll(Agent.MoveTarget, Agent.bHasMoveTarget, Agent.SpeedScale, Agent.RouteTargetNode,
                  Agent.RoutePreviousNode, Agent.RouteFollowingNode, Agent.bStopping, Agent.bStopped,
                  Agent.bPursuitVehicle);
    return Hasher.Hash;
}
} // namespace

uint64 HashCityState(const UWorld& World)
{
    FCityStateHasher Hasher;
    for (TActorIterator<AVertigyroHelicopterPawn> It(&World); It; ++It)
    {
        Hasher.Add(HashFlightState(It->FlightState));
    }
    for (TActorIterator<AVertigyroTrafficSystemActor> It(&World); It; ++It)
    {
        Hasher.AddAll(It->TrafficRandom.GetCurrentSeed(), static_cast<int32>(It->TrafficLfsr), It->SpawnThinkSeconds,
                      It->WholeMapStepSeconds, It->PursuitCheckCounter);
    }
    std::vector<uint64> Agents;
    for (TActorIterator<AVertigyroGroundAgent> It(&World); It; ++It)
    {
        Agents.push_back(HashAgent(**It));
    }
    std::sort(Agents.begin(), Agents.end());
    for (const uint64 Agent : Agents)
    {
        Hasher.Add(Agent);
    }
    return Hasher.Hash;
}
