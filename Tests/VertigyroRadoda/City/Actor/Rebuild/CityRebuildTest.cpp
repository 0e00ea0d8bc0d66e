/*
 * Builds whole city actors from a generated fixture city in a temporary folder and checks what a
 * rebuild leaves behind: steps, errors, textures, terrain sections, collision and the answers to
 * queries. Spawning already runs the first rebuild, so a test reads the actor's results straight
 * after SpawnCity, or changes a setting and calls RebuildCity again. Expected values come either
 * from fixed facts about the fixture or from running the same city file through the model
 * functions in the test itself. Terrain checks walk the mesh sections four vertices at a time and
 * map each quad back to its tile.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/VertigyroSmokeStacksComponent.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "City/Lights/VertigyroStreetLightsComponent.h"
#include "City/Mesh/CityBridgeRamps.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Tiles/CityStreetLightSpot.h"
#include "City/Model/Tiles/HangarSite.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "Collision/Queries/HitResult.h"
#include "Game/Loading/VertigyroLoadingScreen.h"
#include "Game/Loading/VertigyroLoadingSubsystem.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Texture/Texture2D.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>

namespace
{
constexpr double T = 400.0;
// The city is 128 tiles wide and centred on the origin, so it spans -25600 to 25600 on both axes.
constexpr double HalfExtent = 64.0 * T;
// A narrow ring keeps the tests quick; its water and land still take part.
constexpr int32 TestRingTiles = 8;

// The tile whose quad starts at this corner position, in city tile coordinates.
FIntPoint TileOfQuad(const FVector& FirstCorner)
{
    // Tile Y grows as world Y falls, hence the swapped subtraction. Rounding absorbs small
    // floating point errors and also holds for the ring's negative tiles: a corner at (-26000,
    // 25600) gives (-400 / 400, 0 / 400), which is tile (-1, 0).
    return FIntPoint(static_cast<int32>(std::lround((FirstCorner.X + HalfExtent) / T)),
                     static_cast<int32>(std::lround((HalfExtent - FirstCorner.Y) / T)));
}

// Ring tiles lie outside 0 to 127 and must be kept away from the city arrays. Without this test
// tile (-1, 1) would become index -1 + 128 = 127, which is a valid entry but belongs to tile (127,
// 0).
bool IsInCity(FIntPoint Tile)
{
    return Tile.X >= 0 && Tile.Y >= 0 && Tile.X < 128 && Tile.Y < 128;
}

// The fixture city in a data root beside a project folder, so the data-root candidates stay inside
// the temporary folder.
class CityRebuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Folder.MakeFolder("Work/Game/Content");
        Folder.MakeFolder("Work/Game/Config");
        CityPath = WriteFixtureCity(Root());
        // An empty path means the fixture was not written. A fatal failure in SetUp makes gtest
        // skip the test body, so no test runs against a missing city.
        ASSERT_FALSE(CityPath.empty());
    }

    std::string Root() const { return Folder.File("Original"); }

    // The spawn is deferred so that the paths and the ring width are set before FinishSpawning, by
    // whose return the city has been built. Settings changed on the returned actor take effect
    // only through another RebuildCity.
    AUrbanexCityActor* SpawnCity(const std::string& DataRoot, const std::string& Path)
    {
        AUrbanexCityActor* City =
            World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
        City->CityFile.FilePath = Path;
        City->OriginalGameRoot.Path = DataRoot;
        City->ProceduralMapExtensionTiles = TestRingTiles;
        City->FinishSpawning(FTransform());
        return City;
    }

    // The parsed city as the rebuild sees it: with the hangar site stamped and levelled.
    FCityFileData ReadStampedCity(std::vector<int16>& OutGrid) const
    {
        FCityFileData City;
        std::string Error;
        // This has to be EXPECT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(FCityFileData::Read(CityPath, City, Error)) << Error;
        // The grid has to exist before the hangar site is looked for, since the site search is
        // given both the city and the grid and levels the ground in the latter.
        OutGrid = BuildCityCornerHeightGrid(City);
        FindHangarSite(City, &OutGrid);
        return City;
    }

    // The order of these members matters. ProjectDir asks Folder for a path while it is being
    // constructed, and World starts after the variable is set. Destruction runs backwards, so the
    // world is gone before the variable is restored and the folder removed.
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game")};
    FTestWorld World;
    std::string CityPath;
};

// The names a complete rebuild with original art records, in order. The whole list is compared, so
// a step that is added, renamed or moved has to be changed here as well.
const std::vector<std::string> SuccessfulSteps = {
    "Reset",          "ReadCityFile",   "CornerHeights",   "HangarSite",           "BuildingMask",
    "AtlasMaterials", "MeshLibrary",    "RuntimeTextures", "BridgeRamps",          "TileClassMap",
    "ExtensionRing",  "PowerLineCodes", "ShoreFactors",    "ObjectPreparation",    "TilePass",
    "PowerLineWires", "RingTerrain",    "SmoothNormals",   "DetailNoise",          "TerrainSections",
    "WaterSection",   "TreeGrounding",  "MarkingSection",  "OriginalMeshSections", "HandOver"};

// Collects the names from the actor's last rebuild and checks on the way that no step reports a
// negative time.
std::vector<std::string> StepNames(const AUrbanexCityActor& City)
{
    std::vector<std::string> Names;
    for (const FCityRebuildStepTime& Step : City.LastRebuildStepTimes)
    {
        Names.emplace_back(Step.Name);
        EXPECT_GE(Step.Milliseconds, 0.0) << Step.Name;
    }
    return Names;
}
} // namespace

TEST_F(CityRebuildTest, RunsItsStepsInOrderAndReportsTheLoadingSteps)
{
    UVertigyroLoadingSubsystem* Loading = World.GameInstance->GetSubsystem<UVertigyroLoadingSubsystem>();
    // The screen has to be in place before the city is spawned, because the spawn itself runs the
    // rebuild whose steps are to be reported.
    Loading->LoadingScreen = std::make_shared<SVertigyroLoadingScreen>();
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    ASSERT_EQ(City->LastLoadError, "");
    EXPECT_EQ(City->LastLoadedCityName, FixtureCity::CityName);
    EXPECT_EQ(StepNames(*City), SuccessfulSteps);
    EXPECT_EQ(Loading->LoadingScreen->LoadingStep.load(), 5);

    // A failure stops after the reset, before the class map's step is reported.
    City->CityFile.FilePath = Folder.File("missing.ux2");
    City->RebuildCity();
    EXPECT_EQ(StepNames(*City), std::vector<std::string>{"Reset"});
    // The screen still held 5 from the first rebuild, so reading 1 shows that the failed rebuild
    // reported a step of its own before it stopped.
    EXPECT_EQ(Loading->LoadingScreen->LoadingStep.load(), 1);
}

// Each case starts from a good city, plants recognisable values in it, makes a rebuild fail and
// sorts the members into those that are emptied and those that are kept. A last good rebuild on
// the same actor shows that it recovers.
TEST_F(CityRebuildTest, AFailedRebuildLeavesAnEmptyCityAndShowsNothingOfThePreviousOne)
{
    Folder.WriteFile("bad.ux2", "FORM this is not a city file");
    struct FCase
    {
        const char* Name;
        std::string Path;
    };
    // The cases differ in where loading stops: a path that does not exist, a file that exists but
    // does not parse, and a path of a single space, which counts as no path at all and has its own
    // message.
    const FCase Cases[] = {{"missing city file", Folder.File("nowhere/missing.ux2")},
                           {"bad city file", Folder.File("bad.ux2")},
                           {"no city file", " "}};
    for (const FCase& Case : Cases)
    {
        AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
        ASSERT_EQ(City->LastLoadError, "") << Case.Name;
        ASSERT_GT(City->TerrainMeshComponent->GetNumSections(), 0);
        // What the object step will hand over once it places lamps and chimneys.
        City->StreetLightsComponent->SetStreetLights({FCityStreetLightSpot{FVector(1, 2, 3), 400.0f, 30.0f}});
        City->SmokeStacksComponent->SetSmokeMarkers({FVertigyroSmokeMarker{FVector(4, 5, 6), 2, true}});
        City->FlashingLightsComponent->SetLights({FVertigyroFlashingLight{}});
        City->LastStreetLightCount = 1;
        City->LastSmokeStackMarkerCount = 1;
        // A rebuild of the fixture counts 12 road decorations, so finding 7 after the failure
        // shows that this value was left alone and not computed again.
        City->LastRoadDecorationCount = 7;
        // These are copies, not references, because the rebuild below works on the members
        // themselves and the old values are needed for comparison.
        const std::vector<int16> Grid = City->CornerHeightGrid;
        const std::vector<float> Shore = City->ShoreFactors;
        const float WaterLevel = City->WaterLevelCm;
        // Weak pointers neither keep the art alive nor dangle. They can still be asked after the
        // rebuild whether their objects exist, which a raw pointer could not answer.
        std::vector<TWeakObjectPtr<UObject>> Previous;
        for (UTexture2D* Texture : City->OriginalTextureCache)
        {
            Previous.emplace_back(Texture);
        }
        for (UMaterialInstanceDynamic* Instance : City->OriginalTextureMaterials)
        {
            Previous.emplace_back(Instance);
        }
        // With nothing collected, the later loop over the old objects would pass without checking
        // anything.
        ASSERT_FALSE(Previous.empty());

        City->CityFile.FilePath = Case.Path;
        City->RebuildCity();

        std::string Expected = "No city file is configured.";
        if (Case.Path != " ")
        {
            // The reader is run on the same path to obtain its own message, so the test checks
            // that the actor passes the error on unchanged and does not depend on its wording.
            FCityFileData Unused;
            ASSERT_FALSE(FCityFileData::Read(Case.Path, Unused, Expected));
        }
        EXPECT_EQ(City->LastLoadError, Expected) << Case.Name;
        EXPECT_EQ(City->LastLoadedCityName, "") << Case.Name;
        for (UProceduralMeshComponent* Mesh :
             {City->TerrainMeshComponent, City->OriginalMeshComponent, City->RoadMarkingMeshComponent})
        {
            EXPECT_EQ(Mesh->GetNumSections(), 0) << Case.Name << " " << Mesh->GetName();
        }
        // Everything that describes tiles of the previous city is emptied here, so code that
        // indexes these arrays by tile must expect them to be empty after a failure.
        EXPECT_TRUE(City->TileClassMap.empty() && City->BuildingTileMask.empty() && City->DeckPlanes.empty() &&
                    City->BuildingTileMap.empty() && City->CornerHeightsCm.empty())
            << Case.Name;
        EXPECT_TRUE(City->OriginalTextureCache.empty() && City->OriginalTextureMaterials.empty() &&
                    City->WaterTextureMaterials.empty())
            << Case.Name;
        for (const TWeakObjectPtr<UObject>& Object : Previous)
        {
            EXPECT_FALSE(Object.IsValid()) << Case.Name << ": the previous build's art is gone";
        }
        EXPECT_EQ(City->LastOriginalTextureCount, 0);
        // The flashing lights are really cleared, unlike the lamps and smoke markers below, so
        // their count goes to 0 while the other counts stay.
        EXPECT_EQ(City->LastFlashingLightCount, 0);
        EXPECT_TRUE(City->FlashingLightsComponent->GetLights().empty());
        // Kept, as the model keeps them, but nothing of the previous city may show.
        EXPECT_EQ(City->StreetLightsComponent->GetStreetLights().size(), 1u) << Case.Name;
        EXPECT_EQ(City->SmokeStacksComponent->GetSmokeMarkers().size(), 1u) << Case.Name;
        // As the lamp and marker lists still hold their entries, the component flags are what has
        // to change for a failed city.
        EXPECT_FALSE(City->StreetLightsComponent->bEnabled) << Case.Name;
        EXPECT_FALSE(City->SmokeStacksComponent->bEnabled) << Case.Name;
        EXPECT_EQ(City->LastStreetLightCount, 1);
        EXPECT_EQ(City->LastSmokeStackMarkerCount, 1);
        EXPECT_EQ(City->LastRoadDecorationCount, 7);
        // The integer grid survives although CornerHeightsCm was emptied above, so after a failure
        // the two no longer describe the same state.
        EXPECT_EQ(City->CornerHeightGrid, Grid);
        EXPECT_EQ(City->ShoreFactors, Shore);
        EXPECT_EQ(City->WaterLevelCm, WaterLevel);
        EXPECT_TRUE(City->bHasWaterLevel);

        City->CityFile.FilePath = CityPath;
        // Switching the smoke off makes the two flags part in the next rebuild: the lights must
        // come back on, while the smoke follows its setting and stays off.
        City->bRenderSmokeStacks = false;
        City->RebuildCity();
        EXPECT_TRUE(City->StreetLightsComponent->bEnabled) << "the next city shows its own lights";
        EXPECT_FALSE(City->SmokeStacksComponent->bEnabled);
        // The fixture hands over no street lights, so an empty list shows that the lamp planted
        // above was replaced and not merely shown again.
        EXPECT_TRUE(City->StreetLightsComponent->GetStreetLights().empty());
        City->Destroy();
    }
}

TEST_F(CityRebuildTest, WithoutADataRootTheTerrainIsDrawnInVertexColours)
{
    AUrbanexCityActor* City = SpawnCity("", CityPath);
    EXPECT_EQ(City->LastLoadError, "");
    EXPECT_EQ(City->LastOriginalTextureCount, 0);
    EXPECT_TRUE(City->OriginalTextureCache.empty());
    // No atlas: no water of its own and no high terrain, so one section holds every tile.
    ASSERT_EQ(City->TerrainMeshComponent->GetNumSections(), 1);
    EXPECT_EQ(City->TerrainMeshComponent->GetMaterial(0), City->VertexColorMaterial);
    const FProcMeshSection* Ground = City->TerrainMeshComponent->GetProcMeshSection(0);
    // The ring adds 8 tiles on each side, so the square is 128 + 16 = 144 tiles wide. That makes
    // 144 * 144 = 20736 quads, and with four vertices each the buffer holds 82944.
    const int32 RingSide = 128 + 2 * TestRingTiles;
    EXPECT_EQ(Ground->ProcVertexBuffer.size(), static_cast<std::size_t>(4 * RingSide * RingSide))
        << "every tile: without their objects the bridge ramps are ground too";
    EXPECT_TRUE(City->WaterTextureMaterials.empty());
}

TEST_F(CityRebuildTest, OriginalArtBecomesTheAtlasTexturesOfTheTerrainAndWater)
{
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    ASSERT_EQ(City->LastLoadError, "");
    // Images 0 to 14 of VYR3D.BMP, the 64 cells of its one 256 x 256 page (image 13) and TILED1.BMP.
    EXPECT_EQ(City->LastOriginalTextureCount, 15 + 64 + 1);
    EXPECT_EQ(City->OriginalTextureCache.size(), 15u + 64u + 1u);
    ASSERT_EQ(City->TerrainMeshComponent->GetNumSections(), 3) << "low, high and water";

    // The checks below expect the last texture in the cache to be the one that both the low
    // terrain and the water draw with, so this test depends on the order in which textures are
    // added.
    const UTexture2D* LowAtlas = City->OriginalTextureCache.back();
    EXPECT_EQ(LowAtlas->GetSizeX(), 256);
    const auto* Low = dynamic_cast<UMaterialInstanceDynamic*>(City->TerrainMeshComponent->GetMaterial(0));
    const auto* High = dynamic_cast<UMaterialInstanceDynamic*>(City->TerrainMeshComponent->GetMaterial(1));
    auto* Water = dynamic_cast<UMaterialInstanceDynamic*>(City->TerrainMeshComponent->GetMaterial(2));
    // Each cast gives null if the section has no material or one of another type. Stopping here
    // keeps the lines below from using a null pointer.
    ASSERT_TRUE(Low && High && Water);
    EXPECT_EQ(Low->GetMaterial(), City->TerrainMaterial->GetMaterial());
    EXPECT_EQ(Low->K2_GetTextureParameterValue("Texture"), LowAtlas);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // name begins with the prefix. The closing underscore keeps a number such as 130 from passing
    // for image 13.
    EXPECT_EQ(High->K2_GetTextureParameterValue("Texture")->GetName().rfind("VertigyroTexture_13_", 0), 0u);
    EXPECT_EQ(Low->K2_GetScalarParameterValue("NoiseScaleXLarge"), City->TerrainNoiseScaleXLarge);
    EXPECT_EQ(Water->GetMaterial(), City->WaterMaterial->GetMaterial());
    EXPECT_EQ(Water->K2_GetTextureParameterValue("Texture"), LowAtlas);
    EXPECT_EQ(Water->K2_GetScalarParameterValue("WaveAmplitude"), 28.0f);
    EXPECT_EQ(Water->K2_GetScalarParameterValue("WaveLength"), 1100.0f);
    EXPECT_EQ(Water->K2_GetScalarParameterValue("WaterTextureFramesPerSecond"), 4.0f);
    EXPECT_EQ(City->WaterTextureMaterials, std::vector<UMaterialInstanceDynamic*>{Water});
    // One of them draws the tree sprites.
    EXPECT_EQ(City->OriginalTextureMaterials.size(), 4u);

    // A rate in range is kept, 500 is cut to 120, and NaN falls back to 4. NaN needs a case of its
    // own because it compares false with every bound and so would slip through a plain clamp.
    const float FrameRates[][2] = {{12.5f, 12.5f}, {500.0f, 120.0f}, {std::numeric_limits<float>::quiet_NaN(), 4.0f}};
    for (const auto& [Set, Expected] : FrameRates)
    {
        City->SetWaterTextureFramesPerSecond(Set);
        EXPECT_EQ(City->WaterTextureFramesPerSecond, Expected);
        // The water instance fetched before the loop has to show the new rate, which proves that
        // the setter reaches the existing material without a rebuild.
        EXPECT_EQ(Water->K2_GetScalarParameterValue("WaterTextureFramesPerSecond"), Expected);
    }

    // Water that does not animate is drawn with the ground.
    City->bAnimateWaterSurface = false;
    City->RebuildCity();
    EXPECT_EQ(City->TerrainMeshComponent->GetNumSections(), 2);
    EXPECT_TRUE(City->WaterTextureMaterials.empty());
}

TEST_F(CityRebuildTest, WaterIsDrawnOnlyWhereTheClassMapSaysWater)
{
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    ASSERT_EQ(City->TerrainMeshComponent->GetNumSections(), 3);
    const FCityMapExtensionRing& Ring = City->MapExtensionRing;
    // Inside the city the class map alone decides. The ring has its own arrays with its own
    // indexing, and there either the water flag or a water class is enough.
    auto IsWaterTile = [&](FIntPoint Tile)
    {
        if (IsInCity(Tile))
        {
            return IsWaterTileClass(City->TileClassMap[Tile.X + 128 * Tile.Y]);
        }
        const int32 Index = Ring.TileIndex(Tile.X, Tile.Y);
        return Ring.WaterFlags[Index] != 0 || IsWaterTileClass(Ring.Classes[Index]);
    };
    int32 WaterTiles = 0;
    // The square covers the ring and the city within it, which is why the lambda has to tell the
    // two apart.
    for (int32 Y = Ring.Origin; Y < Ring.Origin + Ring.Size; ++Y)
    {
        for (int32 X = Ring.Origin; X < Ring.Origin + Ring.Size; ++X)
        {
            WaterTiles += IsWaterTile({X, Y}) ? 1 : 0;
        }
    }
    // Guards against a fixture with hardly any water, for which the checks below would prove
    // little.
    ASSERT_GT(WaterTiles, 1000);
    for (int32 Section = 0; Section < 3; ++Section)
    {
        const FProcMeshSection* Mesh = City->TerrainMeshComponent->GetProcMeshSection(Section);
        int32 Quads = 0;
        // Each tile has four vertices of its own, and the first one is the corner that TileOfQuad
        // expects, so steps of four visit each quad once.
        for (std::size_t Vertex = 0; Vertex < Mesh->ProcVertexBuffer.size(); Vertex += 4, ++Quads)
        {
            const FIntPoint Tile = TileOfQuad(Mesh->ProcVertexBuffer[Vertex].Position);
            ASSERT_EQ(IsWaterTile(Tile), Section == 2) << "section " << Section << " tile " << Tile.X << ", " << Tile.Y;
        }
        if (Section == 2)
        {
            // The check on each quad cannot notice a water tile that has no quad at all. Comparing
            // the totals does.
            EXPECT_EQ(Quads, WaterTiles);
        }
    }
}

TEST_F(CityRebuildTest, TerrainFacesUpAndItsNormalsMeetAcrossSections)
{
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    std::vector<int16> Grid;
    const FCityFileData Tiles = ReadStampedCity(Grid);
    // Rounded position -> the normal every vertex there that is not on a built tile took.
    std::map<std::tuple<int64, int64, int64>, std::pair<int32, FVector>> NormalsAt;
    int32 SharedAcrossSections = 0;
    for (int32 Section = 0; Section < City->TerrainMeshComponent->GetNumSections(); ++Section)
    {
        const FProcMeshSection* Mesh = City->TerrainMeshComponent->GetProcMeshSection(Section);
        const std::vector<FProcMeshVertex>& Vertices = Mesh->ProcVertexBuffer;
        // Adding 2 to the index, instead of subtracting it from the size, keeps the condition
        // right for an empty buffer, where the unsigned subtraction would wrap round.
        for (std::size_t Index = 0; Index + 2 < Mesh->ProcIndexBuffer.size(); Index += 3)
        {
            const FVector& A = Vertices[Mesh->ProcIndexBuffer[Index]].Position;
            const FVector& B = Vertices[Mesh->ProcIndexBuffer[Index + 1]].Position;
            const FVector& C = Vertices[Mesh->ProcIndexBuffer[Index + 2]].Position;
            // With flat corners A (0, 0), B (400, 0) and C (400, -400) the product's Z is 400 * 0
            // - (-400 * 400) = 160000, so it faces up. Reversing the winding turns the sign, and a
            // triangle without area gives 0 and fails too.
            ASSERT_GT(((C - A) ^ (B - A)).Z, 0.0) << "section " << Section << " triangle " << Index / 3;
        }
        for (std::size_t Vertex = 0; Vertex < Vertices.size(); ++Vertex)
        {
            // Goes back to the first vertex of the quad, so vertex 7 looks up its tile from vertex
            // 4. Any other corner would name a neighbouring tile.
            const FIntPoint Tile = TileOfQuad(Vertices[Vertex - Vertex % 4].Position);
            // Vertices of built tiles, code 14 and up, are left out because they need not share
            // the smoothed normal. The city test comes first, since ring tiles have no entry in
            // the tile array.
            if (IsInCity(Tile) && Tiles.Tiles[Tile.X + 128 * Tile.Y].BuildingCode >= 14)
            {
                continue;
            }
            const FVector& Position = Vertices[Vertex].Position;
            // Whole units give keys that compare exactly despite tiny differences in position.
            // Height is part of the key, so vertices above the same corner but at different
            // heights are not compared with each other.
            auto Round = [](double Value) { return static_cast<int64>(std::floor(Value + 0.5)); };
            const auto Key = std::make_tuple(Round(Position.X), Round(Position.Y), Round(Position.Z));
            // When the key is already there, emplace changes nothing and returns the existing
            // entry, so each later vertex is compared with the first one found at that place.
            const auto [Found, bAdded] = NormalsAt.emplace(Key, std::make_pair(Section, Vertices[Vertex].Normal));
            if (!bAdded)
            {
                ASSERT_TRUE(Found->second.second.Equals(Vertices[Vertex].Normal, 1e-12))
                    << Position.ToString() << " in sections " << Found->second.first << " and " << Section;
                SharedAcrossSections += Found->second.first != Section ? 1 : 0;
            }
        }
    }
    EXPECT_GT(SharedAcrossSections, 200) << "shores and band borders join the sections";
}

TEST_F(CityRebuildTest, TheGroundCanBeHitAsSoonAsTheRebuildReturns)
{
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    // The terrain alone, so no building or road stands over the traced points.
    City->bRenderOriginalMeshes = false;
    City->RebuildCity();
    const FIntPoint Site = FIntPoint(FixtureCity::AirportMinX, FixtureCity::AirportMinY);
    struct FCase
    {
        const char* Name;
        FIntPoint Tile;
    };
    // One tile for each kind of ground whose height comes about differently: levelled for the
    // hangar, under a road, under the sea and on a slope.
    const FCase Cases[] = {
        {"hangar site", {Site.X + 1, Site.Y + 1}}, {"road", {100, 36}}, {"sea", {64, 120}}, {"hills", {10, 8}}};
    for (const FCase& Case : Cases)
    {
        // The centroid of the tile's first triangle (corners (x, y), (x + 1, y), (x + 1, y + 1)).
        const int32 X = Case.Tile.X;
        const int32 Y = Case.Tile.Y;
        // On a flat triangle the height at the centroid is the mean of the three corner heights,
        // so the expected value needs no plane equation.
        const double Height =
            (static_cast<double>(City->CornerHeightsCm[CityCornerIndex(X, Y)]) +
             City->CornerHeightsCm[CityCornerIndex(X + 1, Y)] + City->CornerHeightsCm[CityCornerIndex(X + 1, Y + 1)]) /
            3.0;
        // The mean of the corners lies at x + 2/3 and y + 1/3, well inside the triangle and away
        // from shared edges. For the road tile (100, 36) this gives about X 14666.67 and Y
        // 11066.67.
        const FVector Point((X + 2.0 / 3.0) * T - HalfExtent, HalfExtent - (Y + 1.0 / 3.0) * T, 0.0);
        FHitResult Hit;
        ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Point + FVector(0, 0, 100000), Point - FVector(0, 0, 100000),
                                                    ECC_Visibility))
            << Case.Name;
        EXPECT_NEAR(Hit.ImpactPoint.Z, Height, 0.01) << Case.Name;
        EXPECT_EQ(Hit.GetComponent(), City->TerrainMeshComponent) << Case.Name;
    }

    // Original meshes are still switched off from above, so with terrain collision gone too a ray
    // through the city's centre must meet nothing.
    City->bEnableTerrainCollision = false;
    City->RebuildCity();
    FHitResult Hit;
    EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(0, 0, 100000), FVector(0, 0, -100000), ECC_Visibility));
}

TEST_F(CityRebuildTest, BridgeRampsLeaveAGapAndRaiseOnlyTheDrawnGroundBesideThem)
{
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    std::vector<int16> Grid;
    FCityFileData Tiles = ReadStampedCity(Grid);
    FQuorlMeshLibrary Library;
    std::string Error;
    ASSERT_TRUE(Library.LoadFromOriginalGameRoot(Root(), Error)) << Error;
    // Every corner starts with the marker for no deck, so the corners the ramps touch can be told
    // from the rest afterwards.
    std::vector<float> Deck(CityCornerCount, NoDeckCornerHeight);
    // Repeats the actor's ramp step on the test's own copies. The settings have to agree with
    // those the actor uses, or the heights compared below will differ.
    const FCityRampRecords Records =
        BuildBridgeRamps(Tiles, Library, FCityRampSettings{200.0f, 2.0f, 2621.44f, 0.25f}, Grid, Deck);
    const int32 River = FixtureCity::RiverColumn(FixtureCity::BridgeRow);
    ASSERT_EQ(Records.size(), 2u);
    // Records are keyed by X + 128 * Y. The ramps stand at River - 1 and River + 2, which leaves
    // the columns River and River + 1 between them.
    EXPECT_TRUE(Records.contains(River - 1 + 128 * FixtureCity::BridgeRow));
    EXPECT_TRUE(Records.contains(River + 2 + 128 * FixtureCity::BridgeRow));

    // The model keeps the heights without the decks, with the approaches flattened.
    EXPECT_EQ(City->CornerHeightGrid, Grid);
    int32 RaisedVertices = 0;
    for (int32 Section = 0; Section < City->TerrainMeshComponent->GetNumSections(); ++Section)
    {
        const FProcMeshSection* Mesh = City->TerrainMeshComponent->GetProcMeshSection(Section);
        for (std::size_t Vertex = 0; Vertex < Mesh->ProcVertexBuffer.size(); Vertex += 4)
        {
            const FIntPoint Tile = TileOfQuad(Mesh->ProcVertexBuffer[Vertex].Position);
            if (!IsInCity(Tile))
            {
                continue;
            }
            ASSERT_FALSE(Records.contains(Tile.X + 128 * Tile.Y)) << "a ramp tile has no ground quad";
            // Only tiles with a code up to 13 are drawn at deck height. A built tile at the same
            // corner keeps the plain terrain height, so two neighbours may differ there.
            const bool bTakesDeck = Tiles.Tiles[Tile.X + 128 * Tile.Y].BuildingCode <= 13;
            // The corners are listed in the order of the quad's vertices, because the loop pairs
            // Corners[Corner] with vertex Vertex + Corner.
            const FIntPoint Corners[4] = {Tile, {Tile.X + 1, Tile.Y}, {Tile.X + 1, Tile.Y + 1}, {Tile.X, Tile.Y + 1}};
            for (int32 Corner = 0; Corner < 4; ++Corner)
            {
                const int32 Index = CityCornerIndex(Corners[Corner].X, Corners[Corner].Y);
                const bool bDeck = bTakesDeck && Deck[Index] != NoDeckCornerHeight;
                const double Expected = bDeck ? Deck[Index] : City->CornerHeightsCm[Index];
                // Both sides are narrowed to float, so the exact comparison is not upset by digits
                // that only a double can hold.
                ASSERT_EQ(static_cast<float>(Mesh->ProcVertexBuffer[Vertex + Corner].Position.Z),
                          static_cast<float>(Expected))
                    << Tile.X << ", " << Tile.Y << " corner " << Corner;
                RaisedVertices += bDeck ? 1 : 0;
            }
        }
    }
    // Shows that some drawn corners really took a deck height. Otherwise the loop would pass by
    // comparing plain terrain alone.
    EXPECT_GT(RaisedVertices, 0);
}

TEST_F(CityRebuildTest, RebuildingAgainMakesTheSameCity)
{
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    // The vertex buffers are copied because the second rebuild replaces the sections they are read
    // from.
    std::vector<std::vector<FProcMeshVertex>> First;
    for (int32 Section = 0; Section < City->TerrainMeshComponent->GetNumSections(); ++Section)
    {
        First.push_back(City->TerrainMeshComponent->GetProcMeshSection(Section)->ProcVertexBuffer);
    }
    const std::vector<float> Shore = City->ShoreFactors;
    City->RebuildCity();
    ASSERT_EQ(City->TerrainMeshComponent->GetNumSections(), static_cast<int32>(First.size()));
    for (int32 Section = 0; Section < City->TerrainMeshComponent->GetNumSections(); ++Section)
    {
        const std::vector<FProcMeshVertex>& Again =
            City->TerrainMeshComponent->GetProcMeshSection(Section)->ProcVertexBuffer;
        ASSERT_EQ(Again.size(), First[Section].size());
        for (std::size_t Vertex = 0; Vertex < Again.size(); ++Vertex)
        {
            // The comparison is exact, without a tolerance: the same input must give the same
            // bits, so a rebuild may not depend on leftovers of the one before.
            ASSERT_EQ(Again[Vertex].Position, First[Section][Vertex].Position);
            ASSERT_EQ(Again[Vertex].Normal, First[Section][Vertex].Normal);
            ASSERT_EQ(Again[Vertex].Color, First[Section][Vertex].Color);
        }
    }
    EXPECT_EQ(City->ShoreFactors, Shore);
}

TEST_F(CityRebuildTest, TheFixtureCityStandsWithEveryObjectItNames)
{
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    EXPECT_EQ(City->LastMissingOriginalMeshTileCount, 0);
    EXPECT_GT(City->LastBuildingInstanceCount, 100);
    // The reported count and the stored records have to agree, since the building queries work
    // with a record for each building.
    EXPECT_EQ(City->LastBuildingInstanceCount, static_cast<int32>(City->BuildingRecords.size()));
    EXPECT_GT(City->LastNaturalObjectInstanceCount, 100);
    // The crossings' signal posts and the hangar blink; the works smoke.
    EXPECT_EQ(City->LastRoadDecorationCount, 12);
    EXPECT_GT(City->LastFlashingLightCount, City->LastRoadDecorationCount);
    EXPECT_GT(City->LastSmokeStackMarkerCount, 0);
    EXPECT_GT(City->OriginalMeshComponent->GetNumSections(), 0);
}

TEST_F(CityRebuildTest, TheFixtureCityAnswersGroundWaterAndBuildingQueries)
{
    AUrbanexCityActor* City = SpawnCity(Root(), CityPath);
    auto TileCentre = [City](int32 X, int32 Y, double Z = 0.0)
    {
        // This T hides the constant above and comes from the actor, so the points fit its own tile
        // size. At 400 the centre of tile (0, 0) is (-25400, 25400).
        const double T = City->TileSize;
        return FVector((X + 0.5) * T - 64.0 * T, 64.0 * T - (Y + 0.5) * T, Z);
    };
    // Open water: a tile whose corners are all at full weight.
    int32 Water = -1;
    for (int32 Tile = 0; Tile < 128 * 128 && Water < 0; ++Tile)
    {
        // Corners lie 129 to a row and tiles 128, so the index has to be rebuilt: tile 130 is
        // column 2 of row 1, with first corner 2 + 129 = 131. Adding 130 goes one row down and one
        // column across, to the opposite corner.
        const int32 Corner = Tile % 128 + 129 * (Tile / 128);
        if (City->TileClassMap[Tile] < 10 && City->ShoreFactors[Corner] == 1.0f &&
            City->ShoreFactors[Corner + 130] == 1.0f)
        {
            Water = Tile;
        }
    }
    ASSERT_GE(Water, 0);
    float Height = 0.0f;
    // The start value 255 lies outside the range tested below, so a class under 10 must have been
    // written by the query.
    uint8 Class = 255;
    ASSERT_TRUE(City->SampleGroundAtLocation(TileCentre(Water % 128, Water / 128), Height, Class));
    EXPECT_LT(Class, 10);
    EXPECT_GT(City->SampleWaterGrid(TileCentre(Water % 128, Water / 128)), 0.9f);

    // Every standing building holds the middle of its box; on land (a few of the fixture's houses
    // stand in coastal water) no water is under it.
    ASSERT_FALSE(City->BuildingRecords.empty());
    for (const FCityBuildingRecord& Record : City->BuildingRecords)
    {
        const FIntPoint Origin = Record.OriginTile;
        FBox Box;
        ASSERT_TRUE(City->GetBuildingBoundsAtTile(Origin.X, Origin.Y, Box));
        // The point is raised by 1 above the bottom of the box, so the result does not hang on how
        // a point exactly on the boundary is treated.
        const FVector Middle((Box.Min.X + Box.Max.X) / 2.0, (Box.Min.Y + Box.Max.Y) / 2.0, Box.Min.Z + 1.0);
        EXPECT_TRUE(City->IsLocationInsideBuilding(Middle, 0.0f)) << Origin.X << ", " << Origin.Y;
        ASSERT_TRUE(City->SampleGroundAtLocation(TileCentre(Origin.X, Origin.Y), Height, Class));
        EXPECT_EQ(Class, City->TileClassMap[Origin.X + 128 * Origin.Y]);
        if (!IsWaterTileClass(Class))
        {
            EXPECT_EQ(City->SampleWaterGrid(TileCentre(Origin.X, Origin.Y)), 0.0f);
        }
    }
    EXPECT_FALSE(City->IsLocationInsideBuilding(TileCentre(Water % 128, Water / 128, Height), 32.0f));
}
