// Collision queries over a city-sized scene: a 128 x 128-tile terrain of 400 cm tiles made as
// 64 procedural sections (32,768 triangles) and 3,000 instanced boxes standing on it. Reported as
// microseconds per query: 100,000 vertical line traces and 10,000 capsule sweeps of 300 cm, the
// size of a walking pilot, just above the ground in random directions.

#include "Support/PerItemTiming.h"

#include "Collision/CollisionProfile.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/MeshDescription.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Builds one static scene of rolling terrain and scattered boxes, then fires prepared batches of
// line traces and capsule sweeps at it. A single height function shapes the terrain, seats the
// boxes and places the sweeps, so the three agree without asking the scene for its height. The
// scene is made on first use and shared, and fixed random seeds repeat the same layout and queries
// from run to run. Both benchmarks prepare their positions before timing, so a pass holds little
// but the queries.
constexpr int32 Tiles = 128;
constexpr int32 TilesPerSection = 16;
constexpr double TileSize = 400.0;
// 128 * 400 / 2 = 25,600 cm, so the city is centred on the origin and runs from -25,600 to 25,600
// on both axes.
constexpr double HalfCity = Tiles * TileSize / 2.0;
constexpr int32 BoxCount = 3000;
constexpr int32 TraceCount = 100000;
constexpr int32 SweepCount = 10000;

// Stays within 380 cm of zero. The mesh samples it at tile corners and is flat between them, so
// the drawn surface can differ slightly from this value inside a tile.
double TerrainHeight(double X, double Y)
{
    return 300.0 * std::sin(X / 1700.0) * std::cos(Y / 2300.0) + 80.0 * std::sin((X + Y) / 500.0);
}

class ABenchCollisionCity : public AActor
{
    DECLARE_CLASS(ABenchCollisionCity, AActor)
    ABenchCollisionCity()
    {
        Terrain = CreateDefaultSubobject<UProceduralMeshComponent>("Terrain");
        RootComponent = Terrain;
        Boxes = CreateDefaultSubobject<UInstancedStaticMeshComponent>("Boxes");
        Boxes->SetupAttachment(Terrain);
    }
    UProceduralMeshComponent* Terrain = nullptr;
    UInstancedStaticMeshComponent* Boxes = nullptr;
};

// Splits the terrain into 8 x 8 sections of 17 x 17 vertices and 512 triangles each. Neighbouring
// sections each hold their own copy of the border vertices; since heights come from the world
// position, the copies coincide and leave no gap for a trace to slip through.
void BuildTerrain(UProceduralMeshComponent& Terrain)
{
    const int32 SectionsPerSide = Tiles / TilesPerSection;
    for (int32 SectionY = 0; SectionY < SectionsPerSide; ++SectionY)
    {
        for (int32 SectionX = 0; SectionX < SectionsPerSide; ++SectionX)
        {
            std::vector<FVector> Vertices;
            std::vector<int32> Triangles;
            // Runs to TilesPerSection inclusive, because 16 tiles need 17 corners a side.
            for (int32 Y = 0; Y <= TilesPerSection; ++Y)
            {
                for (int32 X = 0; X <= TilesPerSection; ++X)
                {
                    const double WorldX = (SectionX * TilesPerSection + X) * TileSize - HalfCity;
                    const double WorldY = (SectionY * TilesPerSection + Y) * TileSize - HalfCity;
                    Vertices.push_back(FVector(WorldX, WorldY, TerrainHeight(WorldX, WorldY)));
                }
            }
            // Matches the order in which the vertices were pushed, row by row with 17 in each:
            // Corner(2, 3) is 3 * 17 + 2 = 53.
            const auto Corner = [](int32 X, int32 Y) { return Y * (TilesPerSection + 1) + X; };
            for (int32 Y = 0; Y < TilesPerSection; ++Y)
            {
                for (int32 X = 0; X < TilesPerSection; ++X)
                {
                    // Both triangles of a tile share the diagonal from (X, Y) to (X + 1, Y + 1)
                    // and wind the same way round.
                    Triangles.insert(Triangles.end(), {Corner(X, Y), Corner(X + 1, Y), Corner(X + 1, Y + 1)});
                    Triangles.insert(Triangles.end(), {Corner(X, Y), Corner(X + 1, Y + 1), Corner(X, Y + 1)});
                }
            }
            // Sections are numbered row by row from 0 to 63. The last argument asks for collision,
            // without which the queries would find no terrain.
            Terrain.CreateMeshSection(SectionY * SectionsPerSide + SectionX, Vertices, Triangles, {}, {}, {}, {}, true);
        }
    }
}

UStaticMesh* MakeBoxMesh(UObject* Outer)
{
    FMeshDescription Description;
    const FPolygonGroupID Group = Description.CreatePolygonGroup("Box");
    std::vector<FVertexInstanceID> Corners;
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        // The three bits of the number pick the side on X, Y and Z, so corner 5 (binary 101) is
        // (150, -150, 600). The base lies at height 0, which lets an instance stand on the ground
        // at its own location.
        const FVector3f Position((Corner & 1) ? 150.0f : -150.0f, (Corner & 2) ? 150.0f : -150.0f,
                                 (Corner & 4) ? 600.0f : 0.0f);
        Corners.push_back(Description.CreateVertexInstance(Description.CreateVertex(Position)));
    }
    // Two triangles for each of the six sides, as indices into the corners above: bottom, top,
    // then the sides at -Y, +Y, -X and +X. A change to the corner numbering must be carried over
    // here.
    const int32 Faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (int32 Index = 0; Index < 36; Index += 3)
    {
        Description.CreateTriangle(Group, Corners[Faces[Index]], Corners[Faces[Index + 1]], Corners[Faces[Index + 2]]);
    }
    UStaticMesh* Mesh = NewObject<UStaticMesh>(Outer);
    FBuildMeshDescriptionsParams Params;
    Params.bBuildSimpleCollision = true;
    Mesh->BuildFromMeshDescriptions({&Description}, Params);
    // Makes simple queries test the box's triangles. Both benchmarks pass false for complex
    // tracing, so this flag decides what their queries meet on a box.
    Mesh->bUseComplexAsSimpleCollision = true;
    return Mesh;
}

// One city for every benchmark in the program.
struct FBenchCity
{
    FBenchCity()
    {
        GameInstance = NewObject<UGameInstance>(nullptr, "BenchGameInstance");
        GameInstance->Init();
        World = UWorld::CreateWorld(GameInstance, "BenchMap");
        GameInstance->SetWorld(World);
        World->BeginPlay();
        ABenchCollisionCity* City = World->SpawnActor<ABenchCollisionCity>();
        BuildTerrain(*City->Terrain);
        City->Boxes->SetStaticMesh(MakeBoxMesh(City));
        // The fixed seed and the order of the draws (X, Y, then yaw for each box) determine the
        // layout; another draw in between would move the boxes after it and make earlier timings
        // hard to compare.
        std::mt19937 Random(7);
        std::uniform_real_distribution<double> Across(-HalfCity + 200.0, HalfCity - 200.0);
        for (int32 Index = 0; Index < BoxCount; ++Index)
        {
            const double X = Across(Random);
            const double Y = Across(Random);
            // The yaw reuses the position range as degrees, which wraps to some heading: 725 is
            // the same as 5. Boxes may overlap, as nothing keeps them apart.
            City->Boxes->AddInstance(FTransform(FRotator(0, Across(Random), 0), FVector(X, Y, TerrainHeight(X, Y))));
        }
    }
    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;
};

// The first benchmark to ask pays for the build, before its timed passes start. The scene then
// stays until the program ends, so queries must leave it unchanged.
FBenchCity& GetCity()
{
    static FBenchCity City;
    return City;
}

void BM_VerticalLineTrace(benchmark::State& State)
{
    UWorld* World = GetCity().World;
    std::mt19937 Random(11);
    std::uniform_real_distribution<double> Across(-HalfCity, HalfCity);
    std::vector<FVector> Points(TraceCount);
    for (FVector& Point : Points)
    {
        Point = FVector(Across(Random), Across(Random), 0.0);
    }
    const FCollisionQueryParams Params(SCENE_QUERY_STAT(BenchTrace), false);
    int64 Hits = 0;
    const FTimedPasses Passes =
        TimePasses(State,
                   [&]
                   {
                       for (const FVector& Point : Points)
                       {
                           // A fresh result for each query, so nothing carries over from the one
                           // before.
                           FHitResult Hit;
                           // The trace spans 5000 cm above to 5000 cm below zero. Ground stays
                           // within 380 cm and box tops below 380 + 600 = 980 cm, so each trace
                           // starts above the whole scene and ends beneath it.
                           Hits += World->LineTraceSingleByChannel(Hit, Point + FVector(0, 0, 5000),
                                                                   Point - FVector(0, 0, 5000), ECC_Visibility, Params)
                                       ? 1
                                       : 0;
                       }
                   });
    // Hits add up over all passes, so the fraction needs the queries of all iterations and not
    // those of one pass.
    const double Queries = static_cast<double>(State.iterations()) * TraceCount;
    State.counters["us_per_trace"] = Passes.Per(Queries, MicrosecondsPerSecond);
    State.counters["hit_fraction"] = static_cast<double>(Hits) / Queries;
}

void BM_CapsuleSweep(benchmark::State& State)
{
    UWorld* World = GetCity().World;
    std::mt19937 Random(13);
    // The 500 cm margin exceeds the 300 cm sweep plus the 40 cm radius, so no capsule leaves the
    // terrain.
    std::uniform_real_distribution<double> Across(-HalfCity + 500.0, HalfCity - 500.0);
    std::uniform_real_distribution<double> Heading(0.0, 2.0 * M_PI);
    std::vector<FVector> Starts(SweepCount);
    std::vector<FVector> Ends(SweepCount);
    for (int32 Index = 0; Index < SweepCount; ++Index)
    {
        const double X = Across(Random);
        const double Y = Across(Random);
        const double Angle = Heading(Random);
        // The capsule's half height is 90 cm, so its lowest point starts 10 cm above the ground
        // under its centre. The sweep is level and does not follow the slope, so rising ground can
        // stop it as well as a box.
        Starts[Index] = FVector(X, Y, TerrainHeight(X, Y) + 100.0);
        Ends[Index] = Starts[Index] + FVector(std::cos(Angle), std::sin(Angle), 0.0) * 300.0;
    }
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(40.0f, 90.0f);
    const FCollisionQueryParams Params(SCENE_QUERY_STAT(BenchSweep), false);
    int64 Hits = 0;
    const FTimedPasses Passes =
        TimePasses(State,
                   [&]
                   {
                       for (int32 Index = 0; Index < SweepCount; ++Index)
                       {
                           FHitResult Hit;
                           Hits += World->SweepSingleByChannel(Hit, Starts[Index], Ends[Index], FQuat::Identity,
                                                               ECC_Pawn, Capsule, Params)
                                       ? 1
                                       : 0;
                       }
                   });
    const double Queries = static_cast<double>(State.iterations()) * SweepCount;
    State.counters["us_per_sweep"] = Passes.Per(Queries, MicrosecondsPerSecond);
    // Shows how many sweeps met something; a change in it means the scene or the queries changed,
    // and the times are then not comparable.
    State.counters["hit_fraction"] = static_cast<double>(Hits) / Queries;
}
} // namespace

IMPLEMENT_CLASS(ABenchCollisionCity);

BENCHMARK(BM_VerticalLineTrace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CapsuleSweep)->Unit(benchmark::kMillisecond);
