// What every spawned ground agent goes through, vehicle or person.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/World.h"

namespace
{
// Original offsets come in 64ths of a tile.
constexpr double OriginalUnitsPerTile = 64.0;
// A vehicle's speed: (trunc(f * 12) + 36) / 41.5 of the set speed.
constexpr int32 VehicleSpeedSteps = 12;
constexpr float VehicleSpeedBaseSteps = 36.0f;
constexpr float VehicleSpeedDivisor = 41.5f;
} // namespace

float AVertigyroTrafficSystemActor::DrawVehicleSpeed()
{
    const float SpeedSteps = static_cast<float>(static_cast<int32>(TrafficRandom.GetFraction() * VehicleSpeedSteps));
    return (SpeedSteps + VehicleSpeedBaseSteps) / VehicleSpeedDivisor * VehicleSpeedCmPerSec;
}

AVertigyroGroundAgent* AVertigyroTrafficSystemActor::SpawnGroundAgent(const FVector& Location, const FRotator& Rotation,
                                                                      ESpawnActorCollisionHandlingMethod Handling)
{
    UWorld* const World = GetWorld();
    UClass* const Class = GetGroundAgentClass();
    if (!World || !Class)
    {
        return nullptr;
    }
    FActorSpawnParameters Parameters;
    // The agents find their traffic system through their owner.
    Parameters.Owner = this;
    Parameters.SpawnCollisionHandlingOverride = Handling;
    // Every caller configures the agent next.
    Parameters.bDeferConstruction = true;
    AVertigyroGroundAgent* const Agent =
        World->SpawnActor<AVertigyroGroundAgent>(Class, Location, Rotation, Parameters);
    if (!Agent)
    {
        return nullptr;
    }
    Agent->bAwaitingConfiguration = true;
    Agent->FinishSpawning(FTransform(Rotation, Location));
    return IsValid(Agent) ? Agent : nullptr;
}

const std::string& AVertigyroTrafficSystemActor::GetSpawnOriginalGameRoot()
{
    // Without an install every spawn would list the candidate folders again, allocating all the
    // way; the agents still look for one of their own.
    if (ResolvedOriginalGameRoot.empty() && OriginalGameRootMissingFor != OriginalGameRoot.Path)
    {
        ResolvedOriginalGameRoot = ResolveOriginalGameRoot();
        if (ResolvedOriginalGameRoot.empty())
        {
            OriginalGameRootMissingFor = OriginalGameRoot.Path;
        }
    }
    return ResolvedOriginalGameRoot;
}

std::string AVertigyroTrafficSystemActor::PickMeshName(const std::vector<std::string>& Names)
{
    if (Names.empty())
    {
        return {};
    }
    return Names[TrafficRandom.RandRange(0, static_cast<int32>(Names.size()) - 1)];
}

bool AVertigyroTrafficSystemActor::ConfigureSpawnedAgent(AVertigyroGroundAgent& Agent, EVertigyroGroundAgentKind Kind,
                                                         const std::string& MeshName, float SpeedCmPerSec)
{
    Agent.ConfigureAgent(Kind, MeshName, GetSpawnOriginalGameRoot(), SpeedCmPerSec);
    if (bRequireOriginalPopulationMeshes && !Agent.IsUsingOriginalMesh())
    {
        Agent.Destroy();
        return false;
    }
    return true;
}

FVector AVertigyroTrafficSystemActor::OriginalOffsetToWorld(double LocalX, double LocalY) const
{
    const double UnitCm = EffectiveTileSize / OriginalUnitsPerTile;
    return CityTransform.TransformVector(FVector(LocalX * UnitCm, LocalY * UnitCm, 0.0));
}
