#pragma once

#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "World/Components/ShapeComponent.h"

#include "Engine/World/WorldTestFixture.h"

class AUrbanexCityActor;
class UWorld;

// A small world for the helicopter's coupling to collision: flat ground at Z 0, a flat roof
// (top at Z 1000) around RoofCentre, a wall leaning at 45 degrees facing -X around WallCentre, and
// a city actor over it all whose tiles are land except two water tiles, one carrying a standing
// building (a pier). Nothing here needs the original game.
namespace HelicopterFlightWorld
{
inline constexpr double RoofTopZ = 1000.0;
inline const FVector RoofCentre(3000.0, -3000.0, 0.0);
inline const FVector WallCentre(-3000.0, 3000.0, 0.0);
inline constexpr FIntPoint OpenWaterTile{80, 64};
inline constexpr FIntPoint PierTile{82, 64};
inline constexpr int32 LandClass = 20;
inline constexpr int32 WaterClass = 3;

// The world centre of a city tile.
FVector TileCentre(FIntPoint Tile);

// Ground, roof, wall and the city actor.
AUrbanexCityActor* BuildFlightWorld(FTestWorld& World);
AUrbanexCityActor* BuildFlightWorld(UWorld& World);

// A pawn that loads nothing from an install, seeded with its bottom on the ground point.
template <typename TPawn = AVertigyroHelicopterPawn>
TPawn* SpawnFlightPawn(FTestWorld& World, const FVector& GroundPoint)
{
    TPawn* Pawn = World->template SpawnActorDeferred<TPawn>(TPawn::StaticClass(), FTransform());
    Pawn->bLoadTuningOnBeginPlay = false;
    Pawn->bLoadHelicopterMeshOnBeginPlay = false;
    Pawn->FinishSpawning(FTransform());
    Pawn->SetActorLocation(GroundPoint + FVector(0.0, 0.0, Pawn->CollisionComponent->GetScaledCapsuleHalfHeight()));
    Pawn->SeedFlightStateFromActor();
    return Pawn;
}
} // namespace HelicopterFlightWorld

// The scripted half minute of the golden run and the benchmark: start-up, climb, forward flight,
// a turn, a slide and a descent to land. Inputs are set by time as the controls would store them.
namespace ScriptedPawnFlight
{
inline constexpr int32 StepsPerSecond = 60;
inline constexpr int32 StepCount = 30 * StepsPerSecond;
inline constexpr int32 RandomSeed = 28;

void ApplyInputs(AVertigyroHelicopterPawn& Pawn, int32 StepIndex);
} // namespace ScriptedPawnFlight
