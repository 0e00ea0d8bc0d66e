/*
 * Runs the city actor against a temporary project folder that holds two city files, identical
 * except for the city name, so the loaded name tells which file a rebuild read. Tests that need a
 * world spawn the actor through SpawnCity, which builds the city during construction; they then
 * change settings, call RebuildCity or begin play, and read the outcome from the actor's fields.
 * Tests of defaults and path resolution create the actor without a world and destroy it
 * themselves. The session's city reaches the actor through PushSessionCityFile, or through the map
 * load in the last test.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/VertigyroSmokeStacksComponent.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "City/Lights/VertigyroStreetLightsComponent.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Tiles/HangarSite.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "Core/Console/IConsoleManager.h"
#include "Game/Loading/VertigyroLoadingScreen.h"
#include "Game/Loading/VertigyroLoadingSubsystem.h"
#include "Game/VertigyroGameMode.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "OriginalData/City/CityFile.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/MeshDescription.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/MapRegistry.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A small airport and a lake in a city at land altitude 2, written as a city file.
FCityFileWriter MakeCityWriter(const char* Name)
{
    FCityFileWriter Writer;
    Writer.CityName = Name;
    for (int32 Y = 0; Y < 128; ++Y)
    {
        for (int32 X = 0; X < 128; ++X)
        {
            Writer.SetAltitude(X, Y, 2, 0);
        }
    }
    // Zone 8 on tiles 60..63 by 20..23 is the airport; FindHangarSite is expected to answer with
    // its low corner, (60, 20).
    for (int32 Y = 20; Y < 24; ++Y)
    {
        for (int32 X = 60; X < 64; ++X)
        {
            Writer.SetZone(X, Y, 8);
        }
    }
    // One tile inside the airport stands at level 5 among neighbours at level 2. Without this bump
    // the levelling of the hangar site would change nothing and the rebuild test could not see it.
    Writer.SetAltitude(61, 21, 5, 0);
    // The lake overrides the altitudes set above, so it has to come after the loop over the whole
    // map. Its values 1 and 4 lead to the surface at level 5 that the rebuild test expects.
    for (int32 Y = 80; Y < 90; ++Y)
    {
        for (int32 X = 30; X < 40; ++X)
        {
            Writer.SetAltitude(X, Y, 1, 4);
            Writer.SetTerrain(X, Y, 16);
        }
    }
    return Writer;
}

// The project folder sits two levels down in a temporary folder, so relative settings and the
// data-root candidates stay inside it.
class UrbanexCityActorTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so a city file that could not be
    // written is reported here and not as a failed load later.
    void SetUp() override
    {
        Folder.MakeFolder("Work/Game/Content");
        Folder.MakeFolder("Work/Game/Config");
        ASSERT_TRUE(MakeCityWriter("FIRST CITY").SaveToFile(Folder.File("Work/Game/cities/first.ux2")));
        ASSERT_TRUE(MakeCityWriter("SECOND CITY").SaveToFile(Folder.File("Work/Game/cities/second.ux2")));
    }

    // Gives the full path that a relative setting is expected to resolve to.
    std::string ProjectFile(std::string_view Relative) const
    {
        return Folder.File("Work/Game/") + std::string(Relative);
    }

    // Spawned with the construction step, with these paths; an empty city path builds nothing.
    AUrbanexCityActor* SpawnCity(FTestWorld& World, const std::string& CityPath)
    {
        // The spawn is deferred because the construction step already reads the paths: they must
        // be set before FinishSpawning, or the city would be built from the class defaults.
        AUrbanexCityActor* City =
            World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
        City->CityFile.FilePath = CityPath;
        // An empty root makes the actor look through its candidate folders, which lie inside the
        // temporary folder; unless a test creates one of them, no original game is found.
        City->OriginalGameRoot.Path = "";
        City->FinishSpawning(FTransform());
        return City;
    }

    // Folder must stay declared before ProjectDir. Members are initialised in declaration order
    // and ProjectDir asks Folder for its path; they are destroyed in reverse, so the variable's
    // scope ends while the folder still exists.
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game")};
};
} // namespace

TEST_F(UrbanexCityActorTest, ConstructsItsComponentsAndFindsItsMaterials)
{
    FTestWorld World;
    AUrbanexCityActor* City = SpawnCity(World, "");
    ASSERT_NE(City->SceneRoot, nullptr);
    EXPECT_EQ(City->GetRootComponent(), City->SceneRoot);
    const std::vector<USceneComponent*> Children = {City->TerrainMeshComponent,     City->OriginalMeshComponent,
                                                    City->RoadMarkingMeshComponent, City->FlashingLightsComponent,
                                                    City->StreetLightsComponent,    City->SmokeStacksComponent};
    // The null check is fatal because the next line dereferences the component.
    for (USceneComponent* Component : Children)
    {
        ASSERT_NE(Component, nullptr);
        EXPECT_EQ(Component->GetAttachParent(), City->SceneRoot) << Component->GetName();
    }
    EXPECT_EQ(City->TerrainMeshComponent->GetName(), "TerrainMeshComponent");
    EXPECT_EQ(City->FlashingLightsComponent->GetName(), "FlashingLightsComponent");
    EXPECT_EQ(City->FlashingLightsComponent->PointLightAttenuationRadiusCm, 2000.0f);
    EXPECT_EQ(City->FlashingLightsComponent->PointLightIntensity, 20.0f);
    // Terrain and original mesh must both stop pawns and the first game trace channel. Using
    // complex collision as simple makes simple queries test the triangles themselves, so no
    // separate collision shapes are needed.
    for (UProceduralMeshComponent* Solid : {City->TerrainMeshComponent, City->OriginalMeshComponent})
    {
        EXPECT_EQ(Solid->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
        EXPECT_EQ(Solid->GetCollisionObjectType(), ECC_WorldStatic);
        EXPECT_EQ(Solid->GetCollisionResponseToChannel(ECC_Pawn), ECR_Block);
        EXPECT_EQ(Solid->GetCollisionResponseToChannel(ECC_GameTraceChannel1), ECR_Block);
        EXPECT_TRUE(Solid->bUseComplexAsSimpleCollision);
        EXPECT_FALSE(Solid->bCanEverAffectNavigation);
    }
    EXPECT_EQ(City->RoadMarkingMeshComponent->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(City->TerrainMeshComponent->CastShadow);
    EXPECT_FALSE(City->RoadMarkingMeshComponent->bCanEverAffectNavigation);

    for (UMaterialInterface* Material : {City->VertexColorMaterial, City->TexturedMaterial, City->BlurDiscMaterial,
                                         City->SpriteCardMaterial, City->WaterMaterial, City->TerrainMaterial})
    {
        EXPECT_NE(Material, nullptr);
    }
    // Slot 0 is already filled although no city was loaded, so the material comes from
    // construction and not from a rebuild.
    EXPECT_EQ(City->OriginalMeshComponent->GetMaterial(0), City->VertexColorMaterial);
    EXPECT_EQ(City->RoadMarkingMeshComponent->GetMaterial(0), City->VertexColorMaterial);
    EXPECT_TRUE(City->PrimaryActorTick.bCanEverTick);
}

TEST_F(UrbanexCityActorTest, DefaultsAndHeightScale)
{
    // Created without a world or a spawn, the actor runs no construction step and still shows its
    // plain defaults.
    AUrbanexCityActor* City = NewObject<AUrbanexCityActor>(nullptr, "DefaultCity");
    EXPECT_EQ(City->CityFile.FilePath, "../Reference/VertigyroOriginalGame/cities/career/city0.ux2");
    EXPECT_EQ(City->OriginalGameRoot.Path, "../Reference/VertigyroOriginalGame");
    EXPECT_TRUE(City->bLoadOnConstruction);
    EXPECT_FALSE(City->bLoadOnBeginPlay);
    EXPECT_EQ(City->GetTileSize(), 400.0f);
    EXPECT_EQ(City->ProceduralMapExtensionTiles, 96);
    EXPECT_EQ(City->OriginalMeshUnitsPerCentimeter, 2621.44f);
    EXPECT_TRUE(City->UsesOriginalTerrainHeightScale());
    // With the original scale in use, one level is half a tile high: 400 / 2 = 200 here and 300 /
    // 2 = 150 below, where the TerrainHeightScale of 120 is ignored until the flag is cleared.
    EXPECT_EQ(City->GetEffectiveTerrainHeightScale(), 200.0f);
    City->TileSize = 300.0f;
    City->TerrainHeightScale = 120.0f;
    EXPECT_EQ(City->GetEffectiveTerrainHeightScale(), 150.0f);
    City->bUseOriginalTerrainHeightScale = false;
    EXPECT_EQ(City->GetEffectiveTerrainHeightScale(), 120.0f);
    EXPECT_EQ(City->GetTerrainHeightScale(), 120.0f);
    EXPECT_FALSE(City->bHasWaterLevel);
    EXPECT_TRUE(City->TileClassMap.empty() && City->CornerHeightGrid.empty() && City->CornerHeightsCm.empty());
    // No world owns this actor, so the test has to destroy and purge it; City must not be touched
    // after the purge.
    City->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST_F(UrbanexCityActorTest, ResolvesTheCityFileAgainstTheProjectFolder)
{
    AUrbanexCityActor* City = NewObject<AUrbanexCityActor>(nullptr, "PathCity");
    struct FCase
    {
        std::string Setting;
        std::string Resolved;
    };
    // White space is trimmed at the ends but kept inside a name, dot segments are folded, and
    // absolute paths are not joined to the project folder. A blank setting stays empty instead of
    // resolving to the project folder itself, which would look like a configured path.
    const FCase Cases[] = {
        {"cities/first.ux2", ProjectFile("cities/first.ux2")},
        {" \t cities/first.ux2  \n", ProjectFile("cities/first.ux2")},
        {"../Game/./cities/My City.ux2", ProjectFile("cities/My City.ux2")},
        {"/abs/folder/../city.ux2", "/abs/city.ux2"},
        {"  /abs/city.ux2 ", "/abs/city.ux2"},
        {"", ""},
        {" \t ", ""},
    };
    for (const FCase& Case : Cases)
    {
        City->CityFile.FilePath = Case.Setting;
        EXPECT_EQ(City->GetResolvedCityPath(), Case.Resolved) << "'" << Case.Setting << "'";
    }
    City->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST_F(UrbanexCityActorTest, TheSessionCityWinsAsItIsStored)
{
    FTestWorld World;
    AUrbanexCityActor* City = SpawnCity(World, "cities/first.ux2");
    // No session has been started yet, so the push leaves the session path empty and the actor's
    // own setting applies.
    PushSessionCityFile(World.World);
    EXPECT_EQ(City->GetSessionCityFilePath(), "");
    UVertigyroSessionSubsystem* Session = UVertigyroSessionSubsystem::Get(World.GameInstance);
    // The leading space and the relative form must survive: unlike the CityFile setting, a session
    // path is neither trimmed nor joined to the project folder.
    Session->StartUserGame(" relative/as typed.ux2");
    PushSessionCityFile(World.World);
    EXPECT_EQ(City->GetSessionCityFilePath(), " relative/as typed.ux2");
    EXPECT_EQ(City->GetResolvedCityPath(), " relative/as typed.ux2");
    // Ending the session and pushing again must withdraw the earlier path, so that the actor's own
    // setting takes effect once more.
    Session->Kind = EVertigyroSessionKind::None;
    PushSessionCityFile(World.World);
    EXPECT_EQ(City->GetSessionCityFilePath(), "");
    EXPECT_EQ(City->GetResolvedCityPath(), ProjectFile("cities/first.ux2"));
    Session->StartCareer(0);
    PushSessionCityFile(World.World);
    EXPECT_EQ(City->GetSessionCityFilePath(), "") << "no install: the career city has no file";
}

TEST_F(UrbanexCityActorTest, AnInvalidDataRootFallsBackToTheFirstValidCandidate)
{
    // Three kinds of folder: one with just a sound folder is not accepted as a root, while one
    // with GEO and one with cities are.
    Folder.MakeFolder("Work/Game/NotARoot/sound");
    Folder.MakeFolder("Work/Game/Custom/GEO");
    Folder.MakeFolder("Work/Game/Vertigyro/cities");
    AUrbanexCityActor* City = NewObject<AUrbanexCityActor>(nullptr, "RootCity");
    City->OriginalGameRoot.Path = "NotARoot";
    EXPECT_EQ(City->GetResolvedOriginalGameRoot(), ProjectFile("Vertigyro"));
    // Surrounding spaces and the trailing slash are both dropped, so the expected path ends in the
    // bare folder name.
    City->OriginalGameRoot.Path = "  Custom/ ";
    EXPECT_EQ(City->GetResolvedOriginalGameRoot(), ProjectFile("Custom"));
    City->OriginalGameRoot.Path = "";
    EXPECT_EQ(City->GetResolvedOriginalGameRoot(), ProjectFile("Vertigyro"));
    City->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST_F(UrbanexCityActorTest, RebuildsTheModelFromTheCityFile)
{
    FTestWorld World;
    UVertigyroLoadingSubsystem* Loading = World.GameInstance->GetSubsystem<UVertigyroLoadingSubsystem>();
    // The screen has to be in place before the city is spawned, since the rebuild inside the
    // construction step reports its progress to it; the step has reached 5 once the city is built.
    Loading->LoadingScreen = std::make_shared<SVertigyroLoadingScreen>();
    AUrbanexCityActor* City = SpawnCity(World, "cities/first.ux2");
    ASSERT_EQ(City->LastLoadError, "");
    EXPECT_EQ(City->LastLoadedCityName, "FIRST CITY");
    EXPECT_EQ(Loading->LoadingScreen->LoadingStep.load(), 5);

    // The expected model is computed from the same file with the model functions themselves. The
    // test therefore checks that the actor calls them in the right order and stores their results,
    // not that their formulas are right.
    FCityFileData Expected;
    std::string Error;
    ASSERT_TRUE(FCityFileData::Read(ProjectFile("cities/first.ux2"), Expected, Error)) << Error;
    std::vector<int16> Grid = BuildCityCornerHeightGrid(Expected);
    // Besides finding the site, this call levels it in Grid. It must run before the comparisons
    // below, because the actor's grid is levelled too and the tile classes are built from the
    // levelled heights.
    ASSERT_EQ(FindHangarSite(Expected, &Grid), FIntPoint(60, 20));

    EXPECT_EQ(City->CornerHeightGrid, Grid);
    ASSERT_EQ(City->CornerHeightsCm.size(), static_cast<std::size_t>(CityCornerCount));
    for (int32 Index = 0; Index < CityCornerCount; ++Index)
    {
        // 32 grid units make one level of 200 cm, so a grid value of 64 becomes 64 * 200 / 32 =
        // 400 cm.
        ASSERT_FLOAT_EQ(City->CornerHeightsCm[Index], Grid[Index] * 200.0f / 32.0f) << Index;
    }
    // Corner (64, 24) is the far corner of the four by four site and (61, 21) belongs to the
    // raised tile inside it, so equal heights mean that the bump is gone.
    EXPECT_EQ(City->CornerHeightGrid[CityCornerIndex(64, 24)], City->CornerHeightGrid[CityCornerIndex(61, 21)])
        << "the hangar site is levelled";
    EXPECT_EQ(City->TileClassMap, BuildTileClassMap(Expected.Tiles, Grid));
    ASSERT_EQ(City->BuildingTileMask.size(), static_cast<std::size_t>(CityTileCount));
    // The mask is stored row by row, so tile (61, 21) is entry 61 + 128 * 21 = 2749. The writer
    // put no building there, hence the mark can come only from the hangar.
    EXPECT_EQ(City->BuildingTileMask[61 + 128 * 21], 1) << "the stamped hangar";
    EXPECT_EQ(City->BuildingTileMask[10 + 128 * 10], 0);
    EXPECT_EQ(City->DeckPlanes.size(), static_cast<std::size_t>(CityTileCount));
    EXPECT_EQ(City->MapExtensionRing.ExtensionTiles, 96);
    EXPECT_TRUE(City->bHasWaterLevel);
    EXPECT_FLOAT_EQ(City->WaterLevelCm, 5 * 200.0f) << "the lake's surface, level 5";

    // Without the extension the same file gives a ring of 0 tiles and a water level of 0, while
    // bHasWaterLevel remains true. A true flag therefore does not imply a level above zero.
    City->bRenderProceduralMapExtension = false;
    City->RebuildCity();
    EXPECT_EQ(City->MapExtensionRing.ExtensionTiles, 0);
    EXPECT_EQ(City->WaterLevelCm, 0.0f);
    EXPECT_TRUE(City->bHasWaterLevel);
}

TEST_F(UrbanexCityActorTest, AFailedRebuildEmptiesTheTilesButKeepsTheHeightGridAndWaterLevel)
{
    FTestWorld World;
    AUrbanexCityActor* City = SpawnCity(World, "cities/first.ux2");
    // Copies, not references, because the failing rebuild below works on the same actor and its
    // fields have to be compared with their earlier state.
    const std::vector<int16> Grid = City->CornerHeightGrid;
    const float WaterLevel = City->WaterLevelCm;
    ASSERT_FALSE(Grid.empty());

    City->CityFile.FilePath = "cities/missing.ux2";
    City->RebuildCity();
    // The message has to contain the resolved path, not the relative setting, so that a reader
    // sees where the file was looked for.
    EXPECT_NE(City->LastLoadError.find(ProjectFile("cities/missing.ux2")), std::string::npos) << City->LastLoadError;
    EXPECT_EQ(City->LastLoadedCityName, "");
    EXPECT_TRUE(City->TileClassMap.empty() && City->BuildingTileMask.empty() && City->DeckPlanes.empty());
    // The heights in centimetres are emptied although the grid they derive from is kept. After a
    // failed load the two differ in size, so code that reads both cannot index one by the size of
    // the other.
    EXPECT_TRUE(City->CornerHeightsCm.empty());
    EXPECT_EQ(City->CornerHeightGrid, Grid);
    EXPECT_EQ(City->WaterLevelCm, WaterLevel);

    // A blank path fails earlier, with its own message. The collision setting is applied even so,
    // and to the terrain alone: the original mesh keeps blocking.
    City->CityFile.FilePath = "  ";
    City->bEnableTerrainCollision = false;
    City->RebuildCity();
    EXPECT_EQ(City->LastLoadError, "No city file is configured.");
    EXPECT_EQ(City->TerrainMeshComponent->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(City->OriginalMeshComponent->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    EXPECT_EQ(City->TerrainMeshComponent->GetNumSections(), 0);
}

TEST_F(UrbanexCityActorTest, StartOfPlayRebuildsForTheSessionOrForMissingBuildingModels)
{
    struct FCase
    {
        const char* Name;
        bool bSessionCity;
        bool bLoadOnBeginPlay;
        bool bBuiltAtConstruction;
        bool bInstanceBuildings;
        int32 BuildingModels; // 0 none, 1 valid, 2 mesh without render data, 3 unregistered
        const char* CityAfterPlay;
    };
    // A rebuild at the start of play is due for a session city, for bLoadOnBeginPlay, or when a
    // city that was built with instanced buildings lacks usable models. An actor that never loaded
    // a city stays empty, and one that does not instance buildings is not missing anything with 0
    // models.
    const FCase Cases[] = {
        {"session city always rebuilds", true, false, true, true, 1, "SECOND CITY"},
        {"always rebuild", false, true, true, true, 1, "SECOND CITY"},
        {"never loaded stays empty", false, false, false, true, 0, ""},
        {"no building models", false, false, true, true, 0, "SECOND CITY"},
        {"valid building models are kept", false, false, true, true, 1, "FIRST CITY"},
        {"a model without render data", false, false, true, true, 2, "SECOND CITY"},
        {"an unregistered model", false, false, true, true, 3, "SECOND CITY"},
        {"built without instanced buildings", false, false, true, false, 0, "FIRST CITY"},
    };
    for (const FCase& Case : Cases)
    {
        // Play must not have begun yet: the flags, the session and the models are put in place
        // between construction and the BeginPlay call below.
        FTestWorld World(false);
        AUrbanexCityActor* City = SpawnCity(World, Case.bBuiltAtConstruction ? "cities/first.ux2" : "");
        City->bLoadOnBeginPlay = Case.bLoadOnBeginPlay;
        City->bInstanceBuildingMeshes = Case.bInstanceBuildings;
        // The setting moves to the second file after the first was built. FIRST CITY after play
        // thus means that the city was kept, SECOND CITY that it was rebuilt.
        City->CityFile.FilePath = Case.bBuiltAtConstruction ? "cities/second.ux2" : "";
        if (Case.bSessionCity)
        {
            UVertigyroSessionSubsystem::Get(World.GameInstance)->StartUserGame(ProjectFile("cities/second.ux2"));
            // As the city game mode does when play starts.
            PushSessionCityFile(World.World);
        }
        if (Case.BuildingModels > 0)
        {
            UStaticMesh* Mesh = NewObject<UStaticMesh>(City, "BuildingModel");
            // Kind 2 skips the build, which leaves a mesh object without render data.
            if (Case.BuildingModels != 2)
            {
                // A single triangle is the smallest mesh that still yields render data.
                FMeshDescription Description;
                const FPolygonGroupID Group = Description.CreatePolygonGroup();
                FVertexInstanceID Corners[3];
                const FVector3f Positions[3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
                for (int32 Corner = 0; Corner < 3; ++Corner)
                {
                    Corners[Corner] = Description.CreateVertexInstance(Description.CreateVertex(Positions[Corner]));
                }
                Description.CreateTriangle(Group, Corners[0], Corners[1], Corners[2]);
                ASSERT_TRUE(Mesh->BuildFromMeshDescriptions({&Description}));
            }
            UInstancedStaticMeshComponent* Model = NewObject<UInstancedStaticMeshComponent>(City, "BuildingInstances");
            Model->SetStaticMesh(Mesh);
            // Kind 3 has a valid mesh, so the missing registration is the one thing that can
            // trigger its rebuild.
            if (Case.BuildingModels != 3)
            {
                Model->RegisterComponent();
            }
            City->BuildingInstanceComponents.push_back(Model);
        }
        World->BeginPlay();
        EXPECT_EQ(City->LastLoadedCityName, Case.CityAfterPlay) << Case.Name;
    }
}

TEST_F(UrbanexCityActorTest, FlashingLightIntensityScaleIsNeverNegativeNorInfinite)
{
    FTestWorld World;
    AUrbanexCityActor* City = SpawnCity(World, "");
    // Negative and non-finite scales become 0, infinity included: it is not cut down to some
    // largest value. There is no upper limit at 1 either, as 3 passes unchanged.
    const float Cases[][2] = {{0.5f, 0.5f},  {0.0f, 0.0f},
                              {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                              {3.0f, 3.0f},  {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const auto& [Scale, Expected] : Cases)
    {
        City->SetFlashingLightsIntensityScale(Scale);
        EXPECT_EQ(City->FlashingLightsComponent->PointLightIntensityScale, Expected) << Scale;
    }
}

TEST_F(UrbanexCityActorTest, TheCityMapBuildsTheSessionCityHeadless)
{
    const FMapDefinition* CityMap = FMapRegistry::Get().Find("/Game/CityRender");
    ASSERT_NE(CityMap, nullptr);
    int32 PlacedCities = 0;
    for (const FMapPlacedActor& Placed : CityMap->PlacedActors)
    {
        PlacedCities += Placed.Class == AUrbanexCityActor::StaticClass() ? 1 : 0;
    }
    // Exactly one city may be placed in the map, because the iterator below looks at the first one
    // it finds.
    ASSERT_EQ(PlacedCities, 1);

    GEngine = NewObject<UEngine>(nullptr, "CityTestEngine");
    GEngine->Init();
    std::string Error;
    ASSERT_TRUE(GEngine->Start(Error)) << Error;
    // The session is started after the engine, which provides the game instance, and before the
    // map load, during which the city is built from the session's file.
    UVertigyroSessionSubsystem::Get(GEngine->GetGameInstance())->StartUserGame(ProjectFile("cities/second.ux2"));
    ASSERT_TRUE(GEngine->LoadMap("/Game/CityRender", Error)) << Error;

    const TActorIterator<AUrbanexCityActor> City(GEngine->GetGameWorld());
    ASSERT_TRUE(City);
    EXPECT_EQ(City->LastLoadError, "");
    EXPECT_EQ(City->LastLoadedCityName, "SECOND CITY");
    EXPECT_EQ(City->TileClassMap.size(), static_cast<std::size_t>(CityTileCount));
    // The ring spans the city and its default extension on both sides: 128 + 2 * 96 = 320 tiles.
    EXPECT_EQ(City->MapExtensionRing.Size, 320);

    std::string Output;
    // The command draws the city that is loaded in the game world, so it has to run before the
    // engine is shut down.
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("VyrWriteCityImages " + Folder.File("Images"), Output));
    EXPECT_FALSE(Folder.ReadFile("Images/TileClasses.png").empty()) << Output;
    EXPECT_FALSE(Folder.ReadFile("Images/CornerHeights.png").empty()) << Output;

    // The global pointer is cleared last: it stays set while the objects are torn down, and later
    // tests do not find a destroyed engine behind it.
    GEngine->PreExit();
    GEngine->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
    GEngine = nullptr;
}
