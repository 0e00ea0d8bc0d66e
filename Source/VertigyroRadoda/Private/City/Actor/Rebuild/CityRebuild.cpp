// The city rebuild: one synchronous call that empties the previous build and makes the city again
// from its file. Sections:
//   the steps of the sequence, each a function of the city and the rebuild's context
//   the sequence (RebuildCity)
//   the reset and the failure path
//   texture setup: prebuilt atlas materials, then runtime textures from the original bitmaps
//   the hand-over to the lights, street lights and smoke stacks
#include "City/Actor/Rebuild/CityRebuildContext.h"
#include "City/Actor/Rebuild/CityRuntimeTextures.h"
#include "City/Actor/Rebuild/CityTerrainSection.h"
#include "City/Actor/Rebuild/CityWaterSection.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/VertigyroSmokeStacksComponent.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "City/Lights/VertigyroStreetLightsComponent.h"
#include "City/Mesh/CityBridgeRamps.h"
#include "City/Mesh/CityTerrainMesh.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityShoreFactors.h"
#include "City/Model/Tiles/HangarSite.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "Core/Files/Paths.h"
#include "Core/Time/PlatformTime.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Install/OriginalGameFiles.h"
#include "Profile/Loading/VertigyroLoadingStep.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Texture/Texture2D.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace
{
// Loading-screen steps the rebuild reports.
constexpr int32 LoadingStepCityRebuildStarted = 1;
constexpr int32 LoadingStepCityClassMap = 5;

// Radii of the shore ramp and of the noise fades are used within these bounds.
constexpr int32 MinFadeTiles = 1;
constexpr int32 MaxFadeTiles = 8;

constexpr const char* SkyBitmapPath = "BMP/SKY.BMP";
constexpr const char* LowTerrainBitmapPath = "BMP/TILED1.BMP";
// SKY.BMP's image 4 is cut into the cells of page 20.
constexpr int32 SkyPageImageIndex = 4;
constexpr int32 SkyPage = 20;

// Building codes above this stand on the building tile mask.
constexpr uint8 LastNonBuildingCode = 111;

// Times the steps of one rebuild into the city's diagnostics.
class FCityRebuildStepClock
{
public:
    explicit FCityRebuildStepClock(std::vector<FCityRebuildStepTime>& InTimes)
        : Times(InTimes), StepStartSeconds(FPlatformTime::Seconds())
    {
        // A rebuild that stops early therefore lists only the steps it finished.
        Times.clear();
    }

    // Charges all the time since the previous call to Name, so work that has no EndStep of its own
    // is counted in the next step that has one.
    void EndStep(const char* Name)
    {
        const double Now = FPlatformTime::Seconds();
        Times.push_back({Name, (Now - StepStartSeconds) * 1000.0});
        StepStartSeconds = Now;
    }

private:
    std::vector<FCityRebuildStepTime>& Times;
    double StepStartSeconds = 0.0;
};

// Reads one composite bitmap of the data root with the original palette, index 0 transparent; a
// bitmap that cannot be read is simply not there.
bool ReadOriginalBitmap(const std::string& Root, const char* RelativePath, const std::vector<FColor>& Palette,
                        FQuorlCompositeBitmap& OutBitmap)
{
    std::string Error;
    return FQuorlCompositeBitmap::Read(FPaths::Combine(Root, RelativePath), Palette, OutBitmap, Error, true);
}

// Entries that are null or already being destroyed are skipped. The list is emptied as well, so it
// holds no pointers to dead objects.
template <typename ObjectType> void DestroyAll(std::vector<ObjectType*>& Objects)
{
    for (ObjectType* Object : Objects)
    {
        if (IsValid(Object))
        {
            Object->ConditionalBeginDestroy();
        }
    }
    Objects.clear();
}

// Section: the steps of the sequence

// False with LastLoadError set when there is no city file or it cannot be read.
bool ReadCityFile(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    const std::string CityPath = City.GetResolvedCityPath();
    if (CityPath.empty())
    {
        City.LastLoadError = "No city file is configured.";
        return false;
    }
    if (!FCityFileData::Read(CityPath, Context.City, City.LastLoadError))
    {
        return false;
    }
    City.LastLoadedCityName = Context.City.CityName;
    return true;
}

void BuildCornerHeights(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    Context.TileSize = City.GetTileSize();
    Context.HeightScale = City.GetEffectiveTerrainHeightScale();
    // This is the working grid. The city gets its own copy in ClassifyTiles, after the hangar site
    // has been levelled.
    Context.CornerGrid = AUrbanexCityActor::BuildCornerHeightGrid(Context.City);
}

// Levels the site's ground and stamps its tiles, which every later step sees; the origin itself is
// found again by whoever needs it.
void LevelHangarSite(FCityRebuildContext& Context)
{
    FindHangarSite(Context.City, &Context.CornerGrid);
}

void MarkBuildingTiles(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    City.BuildingTileMask.assign(CityTileCount, 0);
    for (int32 Index = 0; Index < CityTileCount; ++Index)
    {
        // Code 111 gives 0 and code 112 gives 1.
        City.BuildingTileMask[Index] = Context.City.Tiles[Index].BuildingCode > LastNonBuildingCode ? 1 : 0;
    }
    City.DeckPlanes.assign(CityTileCount, FCityDeckPlane());
}

void LoadMeshLibrary(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    // Both flags are set by SetUpAtlasMaterials, which must run first. The library is wanted for
    // textures even when no models are drawn, because its palette decodes the bitmaps.
    const bool bRuntimeTexturesNeeded = Context.bRuntimeMeshTextures || Context.bRuntimeTerrainTextures;
    if (City.bRenderOriginalMeshes || bRuntimeTexturesNeeded)
    {
        Context.OriginalGameRoot = City.GetResolvedOriginalGameRoot();
        std::string IgnoredError;
        // A failed load does not stop the rebuild: the flag stays false, and the steps that need
        // the library test it and leave their part out.
        Context.bMeshLibraryLoaded =
            Context.MeshLibrary.LoadFromOriginalGameRoot(Context.OriginalGameRoot, IgnoredError);
    }
}

// Whether water is a surface of its own and whether there is a high terrain, now that the textures
// are known.
void ChooseTerrainSurfaces(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    // A tile size of 800 with a source tile size of 400 gives a scale of 2. A source size of zero
    // or less cannot be divided by and gives 1.
    Context.ObjectScale =
        City.OriginalMeshSourceTileSize > 0.0f ? City.GetTileSize() / City.OriginalMeshSourceTileSize : 1.0f;
    const FCityAtlasMaterials& Atlas = Context.Textures.AtlasMaterials;
    const bool bRuntimeTerrainAtlas =
        (Context.LowTerrainTexture || Context.HighTerrainTexture) && City.TexturedMaterial;
    // Water gets its own surface only when some terrain texture exists, prebuilt or made at run
    // time; a terrain without either keeps its water in the ground mesh.
    Context.bSeparateWater = City.bAnimateWaterSurface && City.bRenderWater &&
                             (Atlas.TerrainLow || Atlas.TerrainHigh || bRuntimeTerrainAtlas);
    Context.bUseHighTerrain = Atlas.TerrainHigh || (Context.HighTerrainTexture && City.TexturedMaterial);
}

void PlaceBridgeRamps(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    // Filled even when no ramps are built, because the terrain builder is given these heights in
    // either case. NoDeckCornerHeight marks a corner without a deck.
    Context.DeckCornerHeights.assign(CityCornerCount, NoDeckCornerHeight);
    if (City.bRenderOriginalMeshes && Context.bMeshLibraryLoaded)
    {
        const FCityRampSettings RampSettings{Context.HeightScale, City.OriginalMeshZOffset,
                                             City.OriginalMeshUnitsPerCentimeter, Context.ObjectScale};
        // The records are keyed by tile index; RunTilePass leaves out the ground quad of each tile
        // found in them.
        Context.RampRecords = BuildBridgeRamps(Context.City, Context.MeshLibrary, RampSettings, Context.CornerGrid,
                                               Context.DeckCornerHeights);
    }
}

// The tile class map and the corner heights the city keeps.
void ClassifyTiles(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    SetLoadingScreenStep(&City, LoadingStepCityClassMap);
    // The map is built from the levelled ground and the stamped tiles. The extension ring and the
    // shore factors both read it, so they come later.
    City.TileClassMap = BuildTileClassMap(Context.City.Tiles, Context.CornerGrid);
    City.CornerHeightsCm.resize(Context.CornerGrid.size());
    for (std::size_t Index = 0; Index < Context.CornerGrid.size(); ++Index)
    {
        // Grid units become centimetres: a corner at one and a half times CityHeightUnitsPerLevel
        // ends up at 1.5 times HeightScale.
        City.CornerHeightsCm[Index] =
            static_cast<float>(Context.CornerGrid[Index]) * Context.HeightScale / CityHeightUnitsPerLevel;
    }
    City.CornerHeightGrid = Context.CornerGrid;
}

void BuildExtensionRing(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    const int32 RingTiles =
        City.bRenderTerrain && City.bRenderProceduralMapExtension ? City.ProceduralMapExtensionTiles : 0;
    // Also called with zero ring tiles, because the city's water level is taken from the result.
    City.MapExtensionRing = BuildMapExtensionRing(Context.City.Tiles, Context.CornerGrid, City.TileClassMap, RingTiles,
                                                  Context.HeightScale);
    City.WaterLevelCm = City.MapExtensionRing.WaterLevel;
    City.bHasWaterLevel = true;
}

void ComputeShoreFactors(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    // The view is given the address of the city's ring, so the ring must be built before this step
    // and must not be replaced while the terrain is being made.
    Context.TerrainView = FCityTerrainView{Context.City.Tiles, City.TileClassMap, &City.MapExtensionRing};
    // A setting of 0 becomes 1 and 20 becomes 8. The clamped value is kept in the context so that
    // the terrain builder uses the same ramp width as the shore factors.
    Context.ShoreRampTiles = std::clamp(City.WaterShoreRampTiles, MinFadeTiles, MaxFadeTiles);
    City.ShoreFactors = BuildShoreFactors(Context.TerrainView, Context.ShoreRampTiles);
}

void PrepareObjects(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    // Both tables are sized here, one entry per tile, before PrepareCityObjects gets the city and
    // the context.
    Context.FootprintMask.assign(CityTileCount, 0);
    City.BuildingTileMap.assign(CityTileCount, INDEX_NONE);
    Context.NoiseWaterFadeTiles = std::clamp(City.TerrainNoiseWaterFadeTiles, MinFadeTiles, MaxFadeTiles);
    Context.NoisePadFadeTiles = std::clamp(City.TerrainNoisePadFadeTiles, MinFadeTiles, MaxFadeTiles);
    // MakeRuntimeTextures reads this bitmap only when it has textures to make. With prebuilt
    // materials it is still unread here, and a read that failed there is tried once more.
    if (Context.bMeshLibraryLoaded && !Context.bCityBitmapRead)
    {
        // The tree sprites come from these images even when nothing else is textured.
        if (const std::vector<FColor>* Palette = Context.MeshLibrary.GetFirstFilePalette())
        {
            Context.bCityBitmapRead = ReadOriginalBitmap(Context.OriginalGameRoot, OriginalGameFiles::CityBitmap,
                                                         *Palette, Context.CityBitmap);
        }
    }
    PrepareCityObjects(City, Context);
}

// Every city tile in turn: its terrain quad, its objects, its road markings.
void RunTilePass(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    // Gathers what the earlier steps left in the context: heights, deck corners, the terrain view,
    // the surface choices and the clamped fade widths. A step moved behind this one would not be
    // seen by the builder.
    FCityTerrainInputs TerrainInputs;
    TerrainInputs.View = Context.TerrainView;
    TerrainInputs.CornerGrid = Context.CornerGrid;
    TerrainInputs.DeckCornerHeights = Context.DeckCornerHeights;
    TerrainInputs.TileSize = City.GetTileSize();
    TerrainInputs.HeightScale = Context.HeightScale;
    TerrainInputs.bSeparateWater = Context.bSeparateWater;
    TerrainInputs.bUseHighTerrain = Context.bUseHighTerrain;
    TerrainInputs.ShoreRampTiles = Context.ShoreRampTiles;
    TerrainInputs.NoiseWaterFadeTiles = Context.NoiseWaterFadeTiles;
    TerrainInputs.NoisePadFadeTiles = Context.NoisePadFadeTiles;
    // The builder lives in the context because the ring, smoothing, noise and section steps go on
    // working with its buffers. It is made even when terrain is switched off, as those steps use
    // it without testing for it.
    FCityTerrainMeshBuilder& Terrain = Context.Terrain.emplace(TerrainInputs);
    const bool bDrawRoadMarkings = City.bRenderRoads && City.bRenderRoadMarkings;
    for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < CityTilesPerSide; ++X)
        {
            // A ramp tile gets no ground quad, but its objects and road markings are still handled
            // below.
            if (City.bRenderTerrain && !Context.RampRecords.contains(X + CityTilesPerSide * Y))
            {
                Terrain.AppendCityTile(X, Y);
            }
            const double ObjectsStart = FPlatformTime::Seconds();
            PlaceCityObjectsOnTile(City, Context, X, Y);
            // Only object placement is timed, tile by tile; terrain and markings in the same loop
            // are kept out of the sum.
            Context.ObjectPlacementSeconds += FPlatformTime::Seconds() - ObjectsStart;
            if (bDrawRoadMarkings)
            {
                AppendRoadMarkingsOnTile(City, Context, X, Y);
            }
        }
    }
}

void AppendWires(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    if (City.bRenderOriginalMeshes && Context.bMeshLibraryLoaded)
    {
        AppendPowerLineWires(City, Context);
    }
}

void AppendRingTerrain(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    const FCityMapExtensionRing& Ring = City.MapExtensionRing;
    if (City.bRenderTerrain && Ring.ExtensionTiles > 0 && Ring.Size > CityTilesPerSide)
    {
        Context.Terrain->AppendRingTiles();
    }
}

void SmoothNormals(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    if (City.bSmoothTerrainShading)
    {
        Context.Terrain->SmoothNormals();
    }
}

void ApplyDetailNoise(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    if (City.bEnableTerrainDetailNoise)
    {
        // Changes the colours in the builder's buffers, so it has no effect on sections that have
        // already been created.
        ApplyTerrainDetailNoiseColors(Context.Terrain->Buffers);
    }
}

void CreateTerrainSections(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    const FCityAtlasMaterials& Atlas = Context.Textures.AtlasMaterials;
    FCityTerrainBuffers& Buffers = Context.Terrain->Buffers;
    // Low and high terrain, and the water after them, share one section counter because they are
    // parts of the same numbering. Each call gets both the prebuilt material and the runtime
    // texture, either of which may be null.
    CreateTerrainSection(Context.TerrainSectionCounter, City, Buffers.Low.Mesh, Atlas.TerrainLow,
                         Context.LowTerrainTexture);
    CreateTerrainSection(Context.TerrainSectionCounter, City, Buffers.High.Mesh, Atlas.TerrainHigh,
                         Context.HighTerrainTexture);
}

void CreateWaterSurface(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    FCityWaterSectionBuffer& Water = Context.Terrain->Buffers.Water;
    if (!Water.Mesh.Positions.empty())
    {
        // Water is given the low terrain's material and texture, even when the high terrain is in
        // use.
        CreateWaterSection(Context.TerrainSectionCounter, City, Water, Context.Textures.AtlasMaterials.TerrainLow,
                           Context.LowTerrainTexture);
    }
}

void GroundTreesOnTerrain(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    GroundTrees(City, Context);
    for (UInstancedStaticMeshComponent* Component : City.NaturalObjectInstanceComponents)
    {
        if (IsValid(Component))
        {
            // Marked once per component after all trees are grounded, so that the renderer picks
            // up the instances' new positions.
            Component->MarkRenderStateDirty();
        }
    }
}

void CreateMarkingSection(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    // All markings share section 0 and have no collision. With an empty buffer no section is made,
    // and the reset has already removed the old one.
    if (!Context.MarkingBuffer.Positions.empty())
    {
        CreateSectionFromBuffer(City.RoadMarkingMeshComponent, 0, Context.MarkingBuffer, false);
        if (City.VertexColorMaterial)
        {
            City.RoadMarkingMeshComponent->SetMaterial(0, City.VertexColorMaterial);
        }
    }
}
} // namespace

// Section: the sequence

void AUrbanexCityActor::RebuildCity()
{
    FCityRebuildStepClock Clock(LastRebuildStepTimes);
    SetLoadingScreenStep(this, LoadingStepCityRebuildStarted);
    ResetCityModel();
    Clock.EndStep("Reset");

    // Holds the mesh library and the decoded art, which are too big for the stack.
    const auto ContextOwner = std::make_unique<FCityRebuildContext>();
    FCityRebuildContext& Context = *ContextOwner;
    // The reset has already run, so a city that cannot be read leaves an empty map, not the
    // previous one. Only the effects that the reset does not clear have to be hidden.
    if (!ReadCityFile(*this, Context))
    {
        HidePreviousCityEffects();
        return;
    }
    Clock.EndStep("ReadCityFile");

    BuildCornerHeights(*this, Context);
    Clock.EndStep("CornerHeights");
    // Must come before the building mask, the ramps and the class map, which read the tiles or
    // heights it changes.
    LevelHangarSite(Context);
    Clock.EndStep("HangarSite");
    MarkBuildingTiles(*this, Context);
    Clock.EndStep("BuildingMask");
    // Decides which runtime textures are needed, and with that whether the mesh library is loaded
    // in the next step.
    SetUpAtlasMaterials(Context);
    Clock.EndStep("AtlasMaterials");
    LoadMeshLibrary(*this, Context);
    Clock.EndStep("MeshLibrary");
    // Needs the library for its palette, and must be finished before the terrain surfaces are
    // chosen by the textures that exist.
    MakeRuntimeTextures(Context);
    Clock.EndStep("RuntimeTextures");
    ChooseTerrainSurfaces(*this, Context);
    // Uses the object scale set by ChooseTerrainSurfaces just before; the time of both is recorded
    // as BridgeRamps.
    PlaceBridgeRamps(*this, Context);
    Clock.EndStep("BridgeRamps");
    ClassifyTiles(*this, Context);
    Clock.EndStep("TileClassMap");
    BuildExtensionRing(*this, Context);
    Clock.EndStep("ExtensionRing");
    // Runs on the finished corner grid. Before this step GetPowerLineCode would still answer with
    // the codes of the city file.
    ComputePowerLineCodes(*this, Context);
    Clock.EndStep("PowerLineCodes");
    ComputeShoreFactors(*this, Context);
    Clock.EndStep("ShoreFactors");
    PrepareObjects(*this, Context);
    Clock.EndStep("ObjectPreparation");
    RunTilePass(*this, Context);
    Clock.EndStep("TilePass");
    // The wires go into the original mesh buffers, so this has to precede
    // CreateOriginalMeshSections.
    AppendWires(*this, Context);
    Clock.EndStep("PowerLineWires");
    // The ring's quads join the city's in the same builder before normals and noise are worked
    // out, so both treatments take them in.
    AppendRingTerrain(*this, Context);
    Clock.EndStep("RingTerrain");

    // The tree grounding traces and the first frame's ground queries need the terrain's collision
    // as soon as its sections exist.
    const bool bTerrainAsyncCooking = std::exchange(TerrainMeshComponent->bUseAsyncCooking, false);
    SmoothNormals(*this, Context);
    Clock.EndStep("SmoothNormals");
    ApplyDetailNoise(*this, Context);
    Clock.EndStep("DetailNoise");
    CreateTerrainSections(*this, Context);
    Clock.EndStep("TerrainSections");
    CreateWaterSurface(*this, Context);
    Clock.EndStep("WaterSection");
    GroundTreesOnTerrain(*this, Context);
    Clock.EndStep("TreeGrounding");
    // The setting is put back only after the trees are grounded, as they are the last step here
    // that needs the collision at once. The early return above happens before the flag is changed.
    TerrainMeshComponent->bUseAsyncCooking = bTerrainAsyncCooking;

    CreateMarkingSection(*this, Context);
    Clock.EndStep("MarkingSection");
    CreateOriginalMeshSections(*this, Context);
    Clock.EndStep("OriginalMeshSections");
    // Moves the light and smoke lists out of the context, so nothing after this may read them.
    HandOverToComponents(Context);
    Clock.EndStep("HandOver");

    // Adds two whole steps to the placement time: 0.25 seconds of placement with steps of 40 and
    // 60 milliseconds gives 350.
    LastObjectWorkMilliseconds = Context.ObjectPlacementSeconds * 1000.0;
    for (const FCityRebuildStepTime& Step : LastRebuildStepTimes)
    {
        // The names must match those given to EndStep above; a step renamed in one place only
        // would silently drop out of the sum.
        if (std::string_view(Step.Name) == "ObjectPreparation" || std::string_view(Step.Name) == "OriginalMeshSections")
        {
            LastObjectWorkMilliseconds += Step.Milliseconds;
        }
    }
}

// Section: the reset and the failure path

void AUrbanexCityActor::ResetCityModel()
{
    // The clamped rate is written back to the property, so later readers see the value in use.
    WaterTextureFramesPerSecond = ClampWaterTextureFramesPerSecond(WaterTextureFramesPerSecond);

    LastLoadError.clear();
    LastLoadedCityName.clear();
    LastOriginalMeshTileCount = 0;
    LastMissingOriginalMeshTileCount = 0;
    LastOriginalMeshTriangleCount = 0;
    // The texture steps add to this count, so without the zero it would grow with every rebuild.
    LastOriginalTextureCount = 0;
    LastOriginalTexturedTriangleCount = 0;

    BuildingTileMask.clear();
    CornerHeightsCm.clear();
    TileClassMap.clear();
    DeckPlanes.clear();
    DestroyRebuildObjects();

    ClearCityObjects();

    // The components go before the meshes, so that no live component still refers to a destroyed
    // mesh.
    for (UInstancedStaticMeshComponent* Component : NaturalObjectInstanceComponents)
    {
        if (IsValid(Component))
        {
            Component->DestroyComponent();
        }
    }
    NaturalObjectInstanceComponents.clear();
    DestroyAll(NaturalObjectModelMeshes);
    LastNaturalObjectModelCount = 0;
    LastNaturalObjectInstanceCount = 0;

    // These components outlive the rebuild and are only emptied. Old sections have to go because
    // the new city may need fewer of them and would not overwrite the rest.
    for (UProceduralMeshComponent* Component : {TerrainMeshComponent, OriginalMeshComponent, RoadMarkingMeshComponent})
    {
        if (Component)
        {
            Component->ClearAllMeshSections();
        }
    }

    LastFlashingLightCount = 0;
    if (FlashingLightsComponent)
    {
        // Street lights and smoke are not cleared here: a successful rebuild replaces their data
        // in the hand-over, and a failed one hides them.
        FlashingLightsComponent->ClearLights();
    }

    auto CollisionFor = [](bool bEnabled)
    { return bEnabled ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision; };
    // Set on each rebuild, so a changed collision setting takes effect without making the
    // component anew.
    TerrainMeshComponent->SetCollisionEnabled(CollisionFor(bEnableTerrainCollision));
    OriginalMeshComponent->SetCollisionEnabled(CollisionFor(bEnableOriginalMeshCollision));
    RoadMarkingMeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    if (VertexColorMaterial)
    {
        OriginalMeshComponent->SetMaterial(0, VertexColorMaterial);
        RoadMarkingMeshComponent->SetMaterial(0, VertexColorMaterial);
    }
}

void AUrbanexCityActor::DestroyRebuildObjects()
{
    // There is no collector to take the previous build's textures and material instances once
    // nothing refers to them, so emptying the caches destroys them.
    DestroyAll(OriginalTextureCache);
    DestroyAll(OriginalTextureMaterials);
    WaterTextureMaterials.clear();
}

void AUrbanexCityActor::HidePreviousCityEffects()
{
    // The components keep the previous city's street-light spots and smoke markers, but with the
    // city gone none of them may show.
    if (StreetLightsComponent)
    {
        // A later successful rebuild sets both flags again from the city's settings in
        // HandOverToComponents.
        StreetLightsComponent->bEnabled = false;
    }
    if (SmokeStacksComponent)
    {
        SmokeStacksComponent->bEnabled = false;
    }
}

// Section: texture setup

void AUrbanexCityActor::SetUpAtlasMaterials(FCityRebuildContext& Context)
{
    FCityTextureState& Textures = Context.Textures;
    Textures.TextureOuter = this;
    // Runtime textures are recorded in the city's own list, which DestroyRebuildObjects empties at
    // the next reset.
    Textures.TextureCache = &OriginalTextureCache;
    // With original textures switched off the atlas set stays empty, and the three flags worked
    // out below are all false.
    if (bRenderOriginalTextures)
    {
        Textures.AtlasMaterials = LoadGeneratedCityAtlasMaterials();
    }
    const FCityAtlasMaterials& Atlas = Textures.AtlasMaterials;
    // Both terrain materials, 20 pages and 5 images count as 27.
    LastOriginalTextureCount += (Atlas.TerrainLow ? 1 : 0) + (Atlas.TerrainHigh ? 1 : 0) +
                                static_cast<int32>(Atlas.PageMaterials.size() + Atlas.ImageMaterials.size());
    // Pages and images must both be present. If one kind is absent, runtime textures are made, and
    // MakeRuntimeTextures skips the entries that do have a prebuilt material.
    const bool bPrebuiltMeshAtlas = !Atlas.PageMaterials.empty() && !Atlas.ImageMaterials.empty();
    Context.bRuntimeMeshTextures =
        bRenderOriginalTextures && bRenderOriginalMeshes && TexturedMaterial && !bPrebuiltMeshAtlas;
    Context.bRuntimeTerrainTextures =
        bRenderOriginalTextures && bRenderTerrain && TexturedMaterial && !Atlas.TerrainLow && !Atlas.TerrainHigh;
    Textures.bTexturesUsable =
        bRenderOriginalTextures && (!Atlas.PageMaterials.empty() || !Atlas.ImageMaterials.empty());
}

void AUrbanexCityActor::MakeRuntimeTextures(FCityRebuildContext& Context)
{
    const std::vector<FColor>* Palette = Context.MeshLibrary.GetFirstFilePalette();
    // Leaving here is not an error: the runtime textures stay null and later steps choose their
    // surfaces without them.
    if (!(Context.bRuntimeMeshTextures || Context.bRuntimeTerrainTextures) || !Context.bMeshLibraryLoaded || !Palette)
    {
        return;
    }
    FCityTextureState& Textures = Context.Textures;
    const FCityAtlasMaterials& Atlas = Textures.AtlasMaterials;
    Context.bCityBitmapRead =
        ReadOriginalBitmap(Context.OriginalGameRoot, OriginalGameFiles::CityBitmap, *Palette, Context.CityBitmap);
    // Without the city bitmap the sky page and the low terrain are not tried either.
    if (!Context.bCityBitmapRead)
    {
        return;
    }
    Textures.bTexturesUsable = true;
    const std::vector<FQuorlImage>& Images = Context.CityBitmap.Images;
    for (int32 ImageIndex = 0; ImageIndex < static_cast<int32>(Images.size()); ++ImageIndex)
    {
        const FQuorlImage& Image = Images[ImageIndex];
        // The high terrain image is made when the terrain wants it, even if the meshes need no
        // runtime textures.
        if ((Context.bRuntimeMeshTextures && !Atlas.ImageMaterials.contains(ImageIndex)) ||
            (Context.bRuntimeTerrainTextures && ImageIndex == HighTerrainImageIndex))
        {
            LastOriginalTextureCount += MakeImageTexture(ImageIndex & 0xFF, Image, Textures) ? 1 : 0;
        }
        // One image can be used twice, whole and as a page. Only an image of exactly CityPageSide
        // by CityPageSide is cut into cells.
        if (Context.bRuntimeMeshTextures && !Atlas.PageMaterials.contains(ImageIndex) && Image.Width == CityPageSide &&
            Image.Height == CityPageSide)
        {
            LastOriginalTextureCount += MakePageCellTextures(ImageIndex, Image, Textures);
        }
    }
    // Null when that image was not made. It may also have been made for the meshes alone, and is
    // then offered to the terrain too.
    Context.HighTerrainTexture = Textures.FindRuntimeTexture(HighTerrainImageIndex);

    if (Context.bRuntimeMeshTextures && !Atlas.PageMaterials.contains(SkyPage))
    {
        FQuorlCompositeBitmap Sky;
        if (ReadOriginalBitmap(Context.OriginalGameRoot, SkyBitmapPath, *Palette, Sky))
        {
            if (const FQuorlImage* SkyPageImage = Sky.GetImage(SkyPageImageIndex))
            {
                LastOriginalTextureCount += MakePageCellTextures(SkyPage, *SkyPageImage, Textures);
            }
        }
    }

    if (Context.bRuntimeTerrainTextures && !Atlas.TerrainLow)
    {
        FQuorlCompositeBitmap LowTerrain;
        if (ReadOriginalBitmap(Context.OriginalGameRoot, LowTerrainBitmapPath, *Palette, LowTerrain))
        {
            if (const FQuorlImage* LowAtlas = LowTerrain.GetImage(0))
            {
                if (UTexture2D* const Texture = CreateRuntimeTexture(*LowAtlas, this, LowTerrainTextureNumber))
                {
                    Context.LowTerrainTexture = Texture;
                    // This texture is created directly, so it must be put in the cache by hand;
                    // otherwise the next reset would not destroy it.
                    OriginalTextureCache.push_back(Texture);
                    ++LastOriginalTextureCount;
                }
            }
        }
    }
}

// Section: the hand-over

void AUrbanexCityActor::HandOverToComponents(FCityRebuildContext& Context)
{
    LastOriginalMeshTriangleCount = Context.ObjectTriangleCount;
    LastBuildingModelCount = static_cast<int32>(BuildingInstanceComponents.size());
    LastNaturalObjectModelCount = static_cast<int32>(NaturalObjectInstanceComponents.size());
    // The size is read before the move below, which gives the list away; the street lights and
    // smoke markers follow the same order.
    LastFlashingLightCount = static_cast<int32>(Context.FlashingLights.size());
    if (FlashingLightsComponent)
    {
        FlashingLightsComponent->SetLights(std::move(Context.FlashingLights));
    }
    LastRoadDecorationCount = Context.RoadDecorationCount;
    LastStreetLightCount = static_cast<int32>(Context.StreetLightSpots.size());
    if (StreetLightsComponent)
    {
        StreetLightsComponent->bEnabled = bRenderStreetLightSpotLights;
        StreetLightsComponent->SetStreetLights(std::move(Context.StreetLightSpots));
    }
    LastSmokeStackMarkerCount = static_cast<int32>(Context.SmokeMarkers.size());
    if (SmokeStacksComponent)
    {
        SmokeStacksComponent->bEnabled = bRenderSmokeStacks;
        const std::vector<FColor>* const Palette =
            Context.bMeshLibraryLoaded ? Context.MeshLibrary.GetFirstFilePalette() : nullptr;
        // The smoke is set up only when there are markers and a full palette of 256 colours.
        if (!Context.SmokeMarkers.empty() && Palette && Palette->size() == 256)
        {
            // Without an atlas the smoke draws no cards; its lights still burn.
            std::string Error;
            SmokeStacksComponent->InitializeFromPalette(*Palette, SpriteCardMaterial, Error);
        }
        // Also called with an empty list, so that a city without smoke stacks replaces the markers
        // of the previous one.
        SmokeStacksComponent->SetSmokeMarkers(std::move(Context.SmokeMarkers));
    }
}
