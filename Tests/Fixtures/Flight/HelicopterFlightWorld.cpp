/*
 * Builds a static collision scene from box actors and lays a 128 by 128 tile city over it, then
 * supplies time-driven pilot inputs for a pawn flying there. World positions and city tiles meet
 * in TileCentre, which puts the middle of the grid at the world origin. The inputs depend on the
 * step index alone, so a run repeats the same commands whatever the pawn does.
 */
#include "Fixtures/Flight/HelicopterFlightWorld.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Collision/CollisionProfile.h"
#include "Core/Math/Rotator.h"
#include "World/Actor.h"

#include <cmath>

namespace
{
constexpr int32 CityTiles = 128;
// Heights sit on tile corners, so a row needs one more than its tiles.
constexpr int32 CityCorners = 129;
constexpr double TileCm = 400.0;

class AFlightWorldBlock : public AActor
{
    DECLARE_CLASS(AFlightWorldBlock, AActor)
    AFlightWorldBlock()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Box");
        Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        RootComponent = Box;
    }
    UBoxComponent* Box = nullptr;
};
IMPLEMENT_CLASS(AFlightWorldBlock);

// Extent holds half sizes: the ground block, centred at Z -100 with a half height of 100, has its
// top at Z 0.
void AddBlock(UWorld& World, const FVector& Centre, const FVector& Extent, const FRotator& Rotation)
{
    AFlightWorldBlock* Block = World.SpawnActor<AFlightWorldBlock>();
    Block->Box->SetBoxExtent(Extent);
    Block->SetActorLocationAndRotation(Centre, Rotation);
}
} // namespace

namespace HelicopterFlightWorld
{
// World Y falls as tile Y rises. Tile (80, 64) gives X = 80.5 * 400 - 25600 = 6600 and Y = 25600 -
// 64.5 * 400 = -200.
FVector TileCentre(FIntPoint Tile)
{
    return FVector((Tile.X + 0.5) * TileCm - 64.0 * TileCm, 64.0 * TileCm - (Tile.Y + 0.5) * TileCm, 0.0);
}

AUrbanexCityActor* BuildFlightWorld(FTestWorld& World)
{
    return BuildFlightWorld(*World.World);
}

AUrbanexCityActor* BuildFlightWorld(UWorld& World)
{
    AddBlock(World, FVector(0.0, 0.0, -100.0), FVector(40000.0, 40000.0, 100.0), FRotator(0.0, 0.0, 0.0));
    AddBlock(World, RoofCentre + FVector(0.0, 0.0, RoofTopZ / 2.0), FVector(600.0, 600.0, RoofTopZ / 2.0),
             FRotator(0.0, 0.0, 0.0));
    // Pitched 45 degrees: its face towards -X leans back, neither a floor nor a wall.
    AddBlock(World, WallCentre + FVector(0.0, 0.0, 400.0), FVector(600.0, 1500.0, 600.0), FRotator(45.0, 0.0, 0.0));

    AUrbanexCityActor* City = World.SpawnActor<AUrbanexCityActor>();
    City->CornerHeightsCm.assign(CityCorners * CityCorners, 0.0f);
    City->TileClassMap.assign(CityTiles * CityTiles, static_cast<uint8>(LandClass));
    City->BuildingTileMap.assign(CityTiles * CityTiles, -1);
    for (const FIntPoint Tile : {OpenWaterTile, PierTile})
    {
        City->TileClassMap[Tile.X + CityTiles * Tile.Y] = static_cast<uint8>(WaterClass);
    }
    FCityBuildingRecord Pier;
    Pier.OriginTile = PierTile;
    City->BuildingRecords.push_back(Pier);
    // The map stores an index into BuildingRecords, with -1 for no building, so 0 points at the
    // first record.
    City->BuildingTileMap[PierTile.X + CityTiles * PierTile.Y] = 0;
    return City;
}
} // namespace HelicopterFlightWorld

namespace ScriptedPawnFlight
{
// The commands follow one another without overlap: collective up to 6 s, pitch to 14 s, roll to 18
// s, yaw to 22 s, then descent pulses. Step 1330 is 22.17 s and commands down; step 1350 is 22.5 s
// and commands nothing.
void ApplyInputs(AVertigyroHelicopterPawn& Pawn, int32 StepIndex)
{
    const double Seconds = static_cast<double>(StepIndex) / StepsPerSecond;
    // The descent comes in short pulses so the craft sinks slowly enough to land.
    const bool bDescentPulse = Seconds >= 22.0 && Seconds - std::floor(Seconds) < 0.4;
    const float Collective = Seconds < 6.0 ? 1.0f : (bDescentPulse ? -1.0f : 0.0f);
    Pawn.CollectiveAxisInput = Collective;
    // The key flags follow the sign of the axis so that both forms of the input agree.
    Pawn.bCollectiveUpKeyHeld = Collective > 0.0f;
    Pawn.bCollectiveDownKeyHeld = Collective < 0.0f;
    Pawn.PitchAxisInput = Seconds >= 6.0 && Seconds < 14.0 ? 1.0f : 0.0f;
    Pawn.RollAxisInput = Seconds >= 14.0 && Seconds < 18.0 ? 1.0f : 0.0f;
    Pawn.YawAxisInput = Seconds >= 18.0 && Seconds < 22.0 ? -1.0f : 0.0f;
}
} // namespace ScriptedPawnFlight
