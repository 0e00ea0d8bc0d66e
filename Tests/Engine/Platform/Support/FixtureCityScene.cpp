/*
 * Builds the fixture city worlds that rendering tests draw; each Build function spawns actors into
 * the given world and returns the camera to draw it from. They start from SpawnFixtureCity, which
 * points a city actor at one generated data folder shared by the whole process. Light comes either
 * from a plain directional light or from a day sequence actor with the sky components added. The
 * people and dispatch scenes also tie a traffic actor to the city and hand the actors or the tile
 * a test works with back through their out parameter.
 */
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Environment/Sky/VertigyroCitySky.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"
#include "World/World.h"

#include <cstdlib>
#include <vector>

namespace
{
// A sun and fog without any clock. The sun is the root and the fog is attached to it.
class AFixtureCitySky : public AActor
{
    DECLARE_CLASS(AFixtureCitySky, AActor)
    AFixtureCitySky()
    {
        Sun = CreateDefaultSubobject<UDirectionalLightComponent>("Sun");
        RootComponent = Sun;
        Fog = CreateDefaultSubobject<UExponentialHeightFogComponent>("Fog");
        Fog->SetupAttachment(Sun);
    }
    UDirectionalLightComponent* Sun = nullptr;
    UExponentialHeightFogComponent* Fog = nullptr;
};

// The data root outlives every world that reads it.
const std::string& FixtureCityRoot()
{
    // These statics are initialised in order on the first call and reused by later ones, so the
    // city is written once per process. Folder comes first because Root is a path inside it, and
    // it is therefore destroyed last.
    static const FTemporaryFolder Folder;
    static const std::string Root = Folder.File("Original");
    static const std::string CityPath = WriteFixtureCity(Root);
    // An empty path is taken as a failed write. The process ends here, since the scenes cannot be
    // built without the city file.
    if (CityPath.empty())
    {
        std::abort();
    }
    // The people scene's persons behave by the golden programs.
    static const bool bPrograms = []
    {
        // The path is relative to Folder and so lands under Root. Sitting in a static's
        // initialiser, the write happens once.
        Folder.WriteBytes("Original/X/people.df", FPeopleInstallWriter::BuildProgramFile());
        return true;
    }();
    (void)bPrograms;
    return Root;
}
} // namespace

IMPLEMENT_CLASS(AFixtureCitySky);

namespace
{
// The rebuild does not place the city's objects yet; a glass-walled block of the shop's window
// colour, drawn with the city's own vertex-colour material, stands in for the town's buildings.
class AFixtureCityStandInBlocks : public AActor
{
    DECLARE_CLASS(AFixtureCityStandInBlocks, AActor)
    AFixtureCityStandInBlocks()
    {
        Mesh = CreateDefaultSubobject<UProceduralMeshComponent>("Blocks");
        RootComponent = Mesh;
    }
    UProceduralMeshComponent* Mesh = nullptr;
};

// A box's four walls and roof, each face seen from outside.
void AppendBlock(const FVector& Min, const FVector& Max, const FLinearColor& Color, std::vector<FVector>& Positions,
                 std::vector<int32>& Triangles, std::vector<FVector>& Normals, std::vector<FLinearColor>& Colors)
{
    // The bits of Index pick the corner: bit 0 takes Max.X, bit 1 Max.Y and bit 2 Max.Z. Corner 5,
    // binary 101, is (Max.X, Min.Y, Max.Z).
    const auto Corner = [&](int32 Index)
    { return FVector((Index & 1) ? Max.X : Min.X, (Index & 2) ? Max.Y : Min.Y, (Index & 4) ? Max.Z : Min.Z); };
    struct FFace
    {
        int32 A, B, C, D;
        FVector Normal;
    };
    // Corners are listed in order around each face, and that order sets the winding: reversing one
    // would turn its face inside out. There is no underside.
    const FFace Faces[] = {{0, 4, 6, 2, FVector(-1, 0, 0)},
                           {1, 3, 7, 5, FVector(1, 0, 0)},
                           {0, 1, 5, 4, FVector(0, -1, 0)},
                           {2, 6, 7, 3, FVector(0, 1, 0)},
                           {4, 5, 7, 6, FVector(0, 0, 1)}};
    for (const FFace& Face : Faces)
    {
        // Faces share no vertices, because a corner needs a different normal on each face it
        // touches. A block adds 20 vertices and 30 indices.
        const int32 First = static_cast<int32>(Positions.size());
        for (const int32 Index : {Face.A, Face.B, Face.C, Face.D})
        {
            Positions.push_back(Corner(Index));
            Normals.push_back(Face.Normal);
            Colors.push_back(Color);
        }
        // Splits the face along its A to C diagonal into A, C, B and A, D, C, which wind the same
        // way. With First at 4 the indices are 4, 6, 5, 4, 7, 6.
        for (const int32 Offset : {0, 2, 1, 0, 3, 2})
        {
            Triangles.push_back(First + Offset);
        }
    }
}

// Returns the middle of the blocks' footing.
FVector SpawnStandInBlocks(UWorld& World, const AUrbanexCityActor& City)
{
    AFixtureCityStandInBlocks* const Blocks = World.SpawnActor<AFixtureCityStandInBlocks>();
    const float Tile = City.TileSize;
    const int32 FirstColumn = FixtureCity::RiverColumn(FixtureCity::BridgeRow) + 6;
    const auto GroundAt = [&City](int32 X, int32 Y)
    {
        // Corner heights lie row by row, 129 to a row. An index past the end, as with an empty
        // array, gives height 0.
        const std::size_t Index = static_cast<std::size_t>(Y) * 129 + static_cast<std::size_t>(X);
        return Index < City.CornerHeightsCm.size() ? City.CornerHeightsCm[Index] : 0.0f;
    };
    // The shop's window colour, as the city turns palette colours linear.
    const FLinearColor Glass(FColor(95, 122, 147));
    std::vector<FVector> Positions;
    std::vector<int32> Triangles;
    std::vector<FVector> Normals;
    std::vector<FLinearColor> Colors;
    // Offsets are in tiles from the group's first column and row. Blocks are two tiles wide, so an
    // offset of 3 leaves a gap of one tile.
    const struct
    {
        int32 Column;
        int32 Row;
        float HeightCm;
    } Placements[] = {{0, 0, 1800.0f}, {3, 0, 1200.0f}, {0, 3, 2400.0f}, {3, 3, 900.0f}, {6, 1, 1500.0f}};
    for (const auto& Placement : Placements)
    {
        const int32 X = FirstColumn + Placement.Column;
        const int32 Y = FixtureCity::BridgeRow - 8 + Placement.Row;
        const double Ground = GroundAt(X, Y);
        // World y falls as the row grows, so the far row edge, Y + 2, gives Min.Y. Column 64
        // starts at x = 0, and row 60 spans y from 2 to 4 tiles. The foot is sunk 50 units below
        // the sampled corner, as the ground may slope away under the block.
        const FVector Min(X * Tile - 64.0 * Tile, 64.0 * Tile - (Y + 2) * Tile, Ground - 50.0);
        const FVector Max(Min.X + 2.0 * Tile, Min.Y + 2.0 * Tile, Ground + Placement.HeightCm);
        AppendBlock(Min, Max, Glass, Positions, Triangles, Normals, Colors);
    }
    Blocks->Mesh->CreateMeshSection_LinearColor(0, Positions, Triangles, Normals, {}, Colors, {}, false);
    Blocks->Mesh->SetMaterial(0, City.VertexColorMaterial);
    // The columns span offsets 0 to 8, so 4 is their middle. The rows span 0 to 5 from BridgeRow -
    // 8, which puts BridgeRow - 6 close to theirs.
    const int32 MiddleX = FirstColumn + 4;
    const int32 MiddleY = FixtureCity::BridgeRow - 6;
    return FVector(MiddleX * Tile - 64.0 * Tile, 64.0 * Tile - MiddleY * Tile, GroundAt(MiddleX, MiddleY));
}

AUrbanexCityActor* SpawnFixtureCity(UWorld& World)
{
    const std::string& Root = FixtureCityRoot();
    // Spawning is deferred so that both paths are set before FinishSpawning completes the actor; a
    // plain spawn would complete it without them.
    AUrbanexCityActor* const City =
        World.SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
    City->OriginalGameRoot.Path = Root;
    City->CityFile.FilePath = Root + "/" + FixtureCity::CityFileRelativePath;
    City->FinishSpawning(FTransform());
    return City;
}
} // namespace

IMPLEMENT_CLASS(AFixtureCityStandInBlocks);

// The light falls at a fixed angle, 50 degrees below the horizontal, so the shading does not
// depend on a time of day.
void SpawnFixtureCitySun(UWorld& World)
{
    AFixtureCitySky* const Sky = World.SpawnActor<AFixtureCitySky>();
    Sky->Sun->SetWorldRotation(FRotator(-50.0, 30.0, 0.0));
    Sky->Sun->SetIntensity(100000.0f);
}

FMinimalViewInfo BuildFixtureCityScene(UWorld& World)
{
    SpawnFixtureCity(World);
    SpawnFixtureCitySun(World);

    // High over the town's north-west, looking south over the river towards the coast and the sea.
    FMinimalViewInfo View;
    View.Location = FVector(-8000.0, 20000.0, 16000.0);
    View.Rotation = FRotator(-25.0, -70.0, 0.0);
    View.FOV = 90.0f;
    return View;
}

FMinimalViewInfo BuildFixtureCityPeopleScene(UWorld& World, FFixtureCityPeople& OutPeople)
{
    AUrbanexCityActor* const City = SpawnFixtureCity(World);
    SpawnFixtureCitySun(World);
    AVertigyroTrafficSystemActor* const Traffic = World.SpawnActor<AVertigyroTrafficSystemActor>();
    // The scene places its own two people, so the traffic actor must not add more when play
    // begins. The city is assigned before RebuildSpawnData, and the tile queries below come after
    // it.
    Traffic->bSpawnOnBeginPlay = false;
    Traffic->SourceCityActor = City;
    Traffic->RebuildSpawnData();
    OutPeople.Traffic = Traffic;

    int32 X = 0;
    int32 Y = 0;
    FVector Ground = FVector::ZeroVector;
    Traffic->FindFreeTileNear(40, 40, X, Y);
    Traffic->TileToWorld(X, Y, Ground);
    const auto Place = [&](const FVector& Offset)
    {
        FActorSpawnParameters Parameters;
        Parameters.Owner = Traffic;
        AVertigyroGroundAgent* const Person = World.SpawnActor<AVertigyroGroundAgent>(
            AVertigyroGroundAgent::StaticClass(), Ground + Offset, FRotator::ZeroRotator, Parameters);
        Person->OriginalGameRoot = FixtureCityRoot();
        // With ticking off a person does not move by itself, so the snap to the ground is called
        // directly to settle it from its start 60 units up.
        Person->SetActorTickEnabled(false);
        Person->SnapToGroundImmediate();
        Traffic->PedestrianAgents.push_back(Person);
        return Person;
    };
    // They start 80 units apart along y, 40 to each side of the camera's line of sight, so they
    // show side by side at equal distance.
    OutPeople.Walker = Place(FVector(0.0, -40.0, 60.0));
    OutPeople.Thrown = Place(FVector(0.0, 40.0, 60.0));

    // Level with the pair from their -x side, a little above their heads.
    FMinimalViewInfo View;
    View.Location = Ground + FVector(-170.0, 0.0, 70.0);
    // Aiming at a point 20 above the ground from 70 up and 170 away tilts the view about 16
    // degrees down.
    View.Rotation = (Ground + FVector(0.0, 0.0, 20.0) - View.Location).Rotation();
    View.FOV = 60.0f;
    return View;
}

FMinimalViewInfo BuildFixtureCityNightScene(UWorld& World)
{
    const FVector Blocks = SpawnStandInBlocks(World, *SpawnFixtureCity(World));
    World.SpawnPlacedActor(ACelestialVaultDaySequenceActor::StaticClass(), FTransform(), "DaySequenceActor",
                           &AddVertigyroSkyComponents);
    // Static mode holds the clock at 22:00, so the picture does not hang on how long the world has
    // run. Without a settings object the time is left as it was.
    if (UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(&World))
    {
        Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
        Settings->StaticTimeOfDayHours = 22.0f;
    }
    // South-west of the blocks and above them, looking at their glass walls.
    FMinimalViewInfo View;
    View.Location = Blocks + FVector(-3200.0, -2600.0, 2200.0);
    View.Rotation = FRotator(-25.0, 38.0, 0.0);
    View.FOV = 90.0f;
    return View;
}

FMinimalViewInfo BuildFixtureCityDispatchScene(UWorld& World, float Hours, FFixtureCityDispatch& OutDispatch)
{
    AUrbanexCityActor* const City = SpawnFixtureCity(World);
    World.SpawnPlacedActor(ACelestialVaultDaySequenceActor::StaticClass(), FTransform(), "DaySequenceActor",
                           &AddVertigyroSkyComponents);
    if (UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(&World))
    {
        Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
        Settings->StaticTimeOfDayHours = Hours;
    }
    AVertigyroTrafficSystemActor* const Traffic = World.SpawnActor<AVertigyroTrafficSystemActor>();
    Traffic->bSpawnOnBeginPlay = false;
    Traffic->SourceCityActor = City;
    // Limits of zero keep vehicles and pedestrians out of the picture. They are set before
    // RebuildSpawnData, which has to run before the road lookups below.
    Traffic->MaxVehicleAgents = 0;
    Traffic->MaxPedestrianAgents = 0;
    Traffic->bSimulateWholeMap = false;
    Traffic->RebuildSpawnData();
    OutDispatch.Traffic = Traffic;

    // The fixture city has no stations: one stands by the first town road tile with a road six
    // tiles east of it.
    FIntPoint Target{-1, -1};
    // Scans row by row from tile (20, 20) to (89, 89). Target.X starts at -1 and a found target
    // has at least 26, so the first match ends both loops and a single station is added.
    for (int32 Y = 20; Y < 90 && Target.X < 0; ++Y)
    {
        for (int32 X = 20; X < 90 && Target.X < 0; ++X)
        {
            const FIntPoint Home(X, Y);
            const FIntPoint Away(X + 6, Y);
            std::vector<int32> Route;
            // Two road tiles need not be connected, so a route is asked for as well, after the
            // cheaper lookups.
            if (Traffic->RoadNodeByTile.count(Home) && Traffic->RoadNodeByTile.count(Away) &&
                Traffic->FindRoadRoute(Home, Away, Route))
            {
                // For a home tile of (30, 40) the site takes (30, 42) and the road tile (30, 40),
                // and the target is (36, 40).
                Traffic->StationSites[0].push_back({0, X, Y + 2, X, Y, 0, 0});
                Target = Away;
            }
        }
    }
    // Stays (-1, -1) when no pair of tiles matched, which a caller can test for.
    OutDispatch.Target = Target;

    // From the south-west and above, looking at where the beacon stands over the target.
    FVector Ground = FVector::ZeroVector;
    Traffic->TileToWorld(Target.X, Target.Y, Ground);
    const FVector Beacon = Ground + FVector(0.0, 0.0, 260.0);
    FMinimalViewInfo View;
    View.Location = Beacon + FVector(-1800.0, -1400.0, 1500.0);
    // The camera is about 2280 units away on the ground plane and 1500 above the beacon point, so
    // it looks about 33 degrees down.
    View.Rotation = (Beacon - View.Location).Rotation();
    View.FOV = 60.0f;
    return View;
}
