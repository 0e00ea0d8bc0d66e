/*
 * Builds a city with running traffic and flies the player's pawn round it, so that a test can step
 * time and watch the population. The constructor writes the city, builds its actor, sets up the
 * traffic, adds a possessed pawn and begins play; a failure it detects leaves a text in SetupError
 * and ends the setup. Each step then adds to the elapsed time, sets the pawn at the matching point
 * of the loop and ticks the world, so the route depends on time alone.
 */
#include "Fixtures/Traffic/TrafficSmokeRun.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"

#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"

#include <cmath>

namespace
{
constexpr double PawnSpeedCmPerSec = 1500.0;
constexpr double PawnHeightCm = 2000.0;
// The town's loop of crossings the pawn flies round.
constexpr int32 LoopCorners[][2] = {{60, 36}, {90, 36}, {90, 78}, {60, 78}};

uint64 MixPosition(uint64 Hash, const FVector& Location)
{
    for (const double Axis : {Location.X, Location.Y, Location.Z})
    {
        // Centimetres times ten: 2000.04 goes in as 20000 millimetres.
        const int64 Millimetres = std::llround(Axis * 10.0);
        for (int32 Byte = 0; Byte < 8; ++Byte)
        {
            Hash = (Hash ^ ((static_cast<uint64>(Millimetres) >> (8 * Byte)) & 0xFFu)) * 1099511628211ull;
        }
    }
    return Hash;
}
} // namespace

FTrafficSmokeRun::FTrafficSmokeRun(const FTrafficSmokeRunOptions& InOptions) : Options(InOptions)
{
    const std::string Root = Folder.File("Install");
    const std::string CityPath = WriteFixtureCity(Root);
    if (CityPath.empty())
    {
        SetupError = "the fixture city could not be written";
        return;
    }
    City = SpawnRebuiltCityActor(*World.World, CityPath, Root);
    if (!City->LastLoadError.empty())
    {
        SetupError = City->LastLoadError;
        return;
    }
    // Construction is deferred because the options have to be on the actor before FinishSpawning.
    FActorSpawnParameters Deferred;
    Deferred.bDeferConstruction = true;
    Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>(Deferred);
    ApplyTrafficSmokeRunOptions(*Traffic, Options);
    Traffic->FinishSpawning(FTransform());

    Pawn = World->SpawnActor<APawn>();
    // A pawn without a root cannot be moved, and the loop must carry the ambient rule round the town.
    USceneComponent* const PawnRoot = NewObject<USceneComponent>(Pawn, "Root");
    Pawn->SetRootComponent(PawnRoot);
    PawnRoot->RegisterComponent();
    APlayerController* const Player = World->SpawnActor<APlayerController>();
    Player->Possess(Pawn);
    // Play begins only after the city, traffic, pawn and player are in place, so what runs at its
    // start can find them.
    World->BeginPlay();
    if (Traffic->RoadNodes.empty())
    {
        SetupError = "the traffic built no roads: " + Traffic->LastLoadError;
        return;
    }
    MovePawn(0.0);
}

FTrafficSmokeRun::~FTrafficSmokeRun() = default;

void ApplyTrafficSmokeRunOptions(AVertigyroTrafficSystemActor& Traffic, const FTrafficSmokeRunOptions& Options)
{
    Traffic.RandomSeed = Options.Seed;
    Traffic.TrafficAiMode = Options.AiMode;
    Traffic.MaxVehicleAgents = Options.MaxVehicleAgents;
    Traffic.MaxPedestrianAgents = Options.MaxPedestrianAgents;
    Traffic.OriginalAmbientRandomCap = Options.AmbientPedestrianCap;
    Traffic.OriginalAmbientPeriodCap = Options.AmbientScanCap;
    Traffic.bSimulateWholeMap = Options.bSimulateWholeMap;
}

FVector LocationOnTownLoop(const AVertigyroTrafficSystemActor& Traffic, double Seconds, double* OutYawDegrees)
{
    FVector Corners[4];
    double Perimeter = 0.0;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Traffic.TileToWorld(LoopCorners[Index][0], LoopCorners[Index][1], Corners[Index]);
        Corners[Index].Z += PawnHeightCm;
    }
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Perimeter += FVector::Dist(Corners[Index], Corners[(Index + 1) % 4]);
    }
    // Wraps the flight into one lap, then takes off whole sides until the rest fits. On flat
    // ground with 400 cm tiles the sides are 12000, 16800, 12000 and 16800 cm, a lap of 38.4 s.
    // After 10 s the pawn has flown 15000 cm: the first side takes 12000, which leaves it 3000 cm
    // along the second.
    double Along = std::fmod(Seconds * PawnSpeedCmPerSec, Perimeter);
    for (int32 Index = 0; Index < 4; ++Index)
    {
        const FVector& From = Corners[Index];
        const FVector& To = Corners[(Index + 1) % 4];
        const double Side = FVector::Dist(From, To);
        // The last side accepts whatever is left, so a rounding error in the subtractions cannot
        // carry the search past the end.
        if (Along <= Side || Index == 3)
        {
            if (OutYawDegrees)
            {
                *OutYawDegrees = std::atan2(To.Y - From.Y, To.X - From.X) * 180.0 / PI;
            }
            return From + (To - From) * (Along / Side);
        }
        Along -= Side;
    }
    return Corners[0];
}

void FTrafficSmokeRun::MovePawn(double Seconds)
{
    Pawn->SetActorLocation(LocationOnTownLoop(*Traffic, Seconds));
}

int32 FTrafficSmokeRun::CountVehicles() const
{
    // These are list sizes, so an entry whose agent is gone still counts here, while HashPositions
    // skips it.
    return static_cast<int32>(Traffic->VehicleAgents.size() + Traffic->TunnelTransits.size());
}

uint64 FTrafficSmokeRun::HashPositions() const
{
    // Order is part of the result: the same locations listed in another order give another number.
    uint64 Hash = 14695981039346656037ull;
    for (const auto* List : {&Traffic->VehicleAgents, &Traffic->PedestrianAgents})
    {
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : *List)
        {
            if (const AVertigyroGroundAgent* const Live = Agent.Get())
            {
                Hash = MixPosition(Hash, Live->GetActorLocation());
            }
        }
    }
    for (const FVertigyroTunnelTransit& Transit : Traffic->TunnelTransits)
    {
        if (const AVertigyroGroundAgent* const Live = Transit.Vehicle.Get())
        {
            Hash = MixPosition(Hash, Live->GetActorLocation());
        }
    }
    return Hash;
}

void FTrafficSmokeRun::Step(float DeltaSeconds)
{
    Prepare(DeltaSeconds);
    World->Tick(DeltaSeconds);
}

void FTrafficSmokeRun::Prepare(float DeltaSeconds)
{
    // Time moves first, so the pawn already stands where it belongs at the end of the coming tick.
    // A caller that ticks the world itself uses Prepare alone; calling Step as well for the same
    // interval would count the time twice.
    ElapsedSeconds += DeltaSeconds;
    MovePawn(ElapsedSeconds);
}
