#pragma once

#include "City/Mesh/CityDeckPlane.h"
#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Tiles/CityBuildingRecord.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Box.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntPoint.h"
#include "Core/Misc/FilePathProperties.h"
#include "World/Actor.h"

#include <array>
#include <string>
#include <vector>

struct FCityFileData;
struct FCityTileCoordinates;
struct FCityRebuildContext;
struct FCityTile;
class UInstancedStaticMeshComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UPrimitiveComponent;
class UProceduralMeshComponent;
class UStaticMesh;
class UTexture2D;
class UVertigyroFlashingLightsComponent;
class UVertigyroSmokeStacksComponent;
class UVertigyroStreetLightsComponent;

// How long one step of the last rebuild took.
struct FCityRebuildStepTime
{
    const char* Name = "";
    double Milliseconds = 0.0;
};

// The city: rebuilt from a city file of the city-building game, it owns the terrain, water,
// original meshes, road markings, buildings and trees, and the model every other system queries.
//
// City frame (T = TileSize): tile (x, y) covers local X from x T - 64 T to (x + 1) T - 64 T and
// local Y from 64 T - y T down to 64 T - (y + 1) T, so columns run along +X and rows along -Y.
// Corner (i, j) lies at X = i T - 64 T, Y = 64 T - j T. Tile index x + 128 y, corner index
// i + 129 j; heights are local Z in centimetres.
class AUrbanexCityActor : public AActor
{
    DECLARE_CLASS(AUrbanexCityActor, AActor)

    AUrbanexCityActor();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void OnConstruction(const FTransform& Transform) override;

    // Section: components (created in the constructor, all under SceneRoot)
    USceneComponent* SceneRoot = nullptr;
    UProceduralMeshComponent* TerrainMeshComponent = nullptr;
    UProceduralMeshComponent* OriginalMeshComponent = nullptr;
    UProceduralMeshComponent* RoadMarkingMeshComponent = nullptr;
    UVertigyroFlashingLightsComponent* FlashingLightsComponent = nullptr;
    UVertigyroStreetLightsComponent* StreetLightsComponent = nullptr;
    UVertigyroSmokeStacksComponent* SmokeStacksComponent = nullptr;

    // Section: materials, found by asset path at construction; null when the asset is missing
    UMaterialInterface* VertexColorMaterial = nullptr;
    UMaterialInterface* TexturedMaterial = nullptr;
    UMaterialInterface* BlurDiscMaterial = nullptr;
    UMaterialInterface* SpriteCardMaterial = nullptr;
    UMaterialInterface* WaterMaterial = nullptr;
    UMaterialInterface* TerrainMaterial = nullptr;

    // Section: settings (a map's instance may override them; not read from configuration files)
    bool bRenderFlashingLights = true;
    bool bRenderRoadDecorations = true;
    bool bRenderStreetLightSpotLights = true;
    bool bRenderSmokeStacks = true;
    // Used when the session names no city.
    FFilePath CityFile{"../Reference/VertigyroOriginalGame/cities/career/city0.ux2"};
    // Preferred data root; an invalid one falls back to the candidate search.
    FDirectoryPath OriginalGameRoot{"../Reference/VertigyroOriginalGame"};
    bool bLoadOnConstruction = true;
    // Always rebuild at the start of play.
    bool bLoadOnBeginPlay = false;
    float TileSize = 400.0f;
    // Height scale = TileSize * 0.5 when set, else TerrainHeightScale.
    bool bUseOriginalTerrainHeightScale = true;
    // Centimetres per surface level.
    float TerrainHeightScale = 200.0f;
    bool bRenderTerrain = true;
    bool bSmoothTerrainShading = true;
    bool bEnableTerrainDetailNoise = true;
    float TerrainNoiseAmpFine = 12.0f;
    float TerrainNoiseScaleFine = 350.0f;
    float TerrainNoiseAmpMed = 45.0f;
    float TerrainNoiseScaleMed = 1000.0f;
    float TerrainNoiseAmpLarge = 150.0f;
    float TerrainNoiseScaleLarge = 3000.0f;
    float TerrainNoiseAmpXLarge = 400.0f;
    float TerrainNoiseScaleXLarge = 8000.0f;
    // Noise fade radii near water and near built tiles, in tiles (used clamped to 1..8).
    int32 TerrainNoiseWaterFadeTiles = 3;
    int32 TerrainNoisePadFadeTiles = 2;
    bool bRenderProceduralMapExtension = true;
    int32 ProceduralMapExtensionTiles = 96;
    bool bRenderWater = true;
    bool bAnimateWaterSurface = true;
    // Mean water surface of the city from the last rebuild that reached the extension ring (0
    // without a ring); the helicopter measures altitude from it and boats float on it.
    float WaterLevelCm = 0.0f;
    bool bHasWaterLevel = false;
    // Shore ramp radius in tiles (used clamped to 1..8).
    int32 WaterShoreRampTiles = 3;
    float WaterWaveAmplitude = 28.0f;
    float WaterWaveLength = 1100.0f;
    float WaterWaveSpeed = 1.1f;
    // 0 to 120.
    float WaterTextureFramesPerSecond = 4.0f;
    bool bRenderRoads = true;
    bool bRenderRoadMarkings = true;
    float RoadMarkingWidth = 5.0f;
    float RoadMarkingZOffset = 8.0f;
    bool bEnableTerrainCollision = true;
    bool bEnableOriginalMeshCollision = true;
    bool bRenderOriginalMeshes = true;
    bool bInstanceBuildingMeshes = true;
    bool bInstanceNaturalObjectMeshes = true;
    bool bNaturalObjectsCastShadow = true;
    bool bNaturalObjectsAffectDistanceFieldLighting = false;
    bool bNaturalObjectsVisibleInRayTracing = false;
    bool bRenderOriginalTextures = true;
    bool bRenderOriginalMeshBackfaces = true;
    float OriginalMeshUnitsPerCentimeter = 2621.44f;
    // The tile size the meshes were made for.
    float OriginalMeshSourceTileSize = 1600.0f;
    float OriginalMeshZOffset = 2.0f;
    FLinearColor OriginalTexturedFaceFallbackColor = FLinearColor(0.62f, 0.61f, 0.57f, 1.0f);
    FLinearColor RoadMarkingColor = FLinearColor(1.0f, 0.82f, 0.22f, 1.0f);

    // Section: diagnostics of the last rebuild
    std::string LastLoadedCityName;
    std::string LastLoadError;
    int32 LastOriginalMeshTileCount = 0;
    int32 LastMissingOriginalMeshTileCount = 0;
    int32 LastOriginalMeshTriangleCount = 0;
    int32 LastOriginalTextureCount = 0;
    int32 LastOriginalTexturedTriangleCount = 0;
    int32 LastFlashingLightCount = 0;
    int32 LastRoadDecorationCount = 0;
    int32 LastStreetLightCount = 0;
    int32 LastSmokeStackMarkerCount = 0;
    int32 LastBuildingModelCount = 0;
    int32 LastBuildingInstanceCount = 0;
    int32 LastNaturalObjectModelCount = 0;
    int32 LastNaturalObjectInstanceCount = 0;
    // The steps of the last rebuild in the order they ran, with their times (not reflected).
    std::vector<FCityRebuildStepTime> LastRebuildStepTimes;
    // The object work of the last rebuild: its preparation, the placement within the tile pass and
    // the merged sections (not reflected).
    double LastObjectWorkMilliseconds = 0.0;

    // Section: objects the rebuild made, kept alive with the actor
    std::vector<UTexture2D*> OriginalTextureCache;
    std::vector<UMaterialInstanceDynamic*> OriginalTextureMaterials;
    std::vector<UMaterialInstanceDynamic*> WaterTextureMaterials;
    std::vector<UInstancedStaticMeshComponent*> BuildingInstanceComponents;
    std::vector<UInstancedStaticMeshComponent*> NaturalObjectInstanceComponents;
    std::vector<UStaticMesh*> BuildingModelMeshes;
    std::vector<UStaticMesh*> NaturalObjectModelMeshes;

    // Section: the city model. Every per-tile array holds 16384 entries and every per-corner array
    // 16641 after a successful rebuild; all are empty before the first. A failed rebuild empties
    // the per-tile arrays and CornerHeightsCm but keeps ShoreFactors and CornerHeightGrid.
    // Queries treat an empty array as a city that is not built.
    // 1 where the tile's building code is above 111.
    std::vector<uint8> BuildingTileMask;
    // The corner-height grid in centimetres (h * S / 32).
    std::vector<float> CornerHeightsCm;
    std::vector<uint8> TileClassMap;
    // Per corner, 0 touching land up to 1 at WaterShoreRampTiles or more from land.
    std::vector<float> ShoreFactors;
    // The corner-height grid in height units.
    std::vector<int16> CornerHeightGrid;
    std::vector<FCityDeckPlane> DeckPlanes;
    // Per tile, the building record whose footprint covers it, -1 for none. Demolition leaves it
    // pointing at the demolished record.
    std::vector<int32> BuildingTileMap;
    // The buildings placed as instances, in placement order.
    std::vector<FCityBuildingRecord> BuildingRecords;
    // Per building model, for each of its instances the record that owns it.
    std::vector<std::vector<int32>> BuildingInstanceOwners;
    // The building model used as rubble for footprints of side 1 to 4; -1 when none.
    std::array<int32, 4> RubbleModelIndices{INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE};
    // The extension ring of the last rebuild that reached it.
    FCityMapExtensionRing MapExtensionRing;

    // Section: operations
    // Empties the city and builds it again from the resolved city file.
    void RebuildCity();
    // The city file the next rebuild reads.
    std::string GetResolvedCityPath() const;
    // The data root the next rebuild reads; "" when there is none.
    std::string GetResolvedOriginalGameRoot() const;
    float GetTileSize() const { return TileSize; }
    // As set, whatever bUseOriginalTerrainHeightScale says.
    float GetTerrainHeightScale() const { return TerrainHeightScale; }
    // S: centimetres per surface level.
    float GetEffectiveTerrainHeightScale() const;
    bool UsesOriginalTerrainHeightScale() const { return bUseOriginalTerrainHeightScale; }
    // Finite positive values are kept; negative, infinite and not-a-number values give 0.
    void SetFlashingLightsIntensityScale(float Scale);
    // Clamped to 0..120 (4 for a value that is not finite) and handed to the water at once.
    void SetWaterTextureFramesPerSecond(float FramesPerSecond);
    // Destroys the building models and empties the building records, before anything is placed.
    void ClearCityObjects();
    // One instance of building model ModelIndex at Location (no rotation, scale 1) owned by record
    // RecordIndex; (-1, -1) when the model is not there.
    FCityInstanceRef AddBuildingInstance(int32 ModelIndex, int32 RecordIndex, const FVector& Location);
    // Removes the instance and sets Ref to none. The model's last instance moves into the freed
    // index; the record owning it is told its new index.
    void RemoveBuildingInstance(FCityInstanceRef& Ref);
    // Demolishes the standing building covering the tile, whole, and lists its footprint tiles
    // (rows outside, columns inside). False, with an empty list, outside the city, before a build,
    // on a tile without a building record and for a building already demolished.
    bool DemolishBuildingAtTile(int32 FileX, int32 FileY, std::vector<FIntPoint>& OutClearedTiles, bool bLeaveRubble);
    // The origin tile of every demolished building, in record order (what a saved game keeps).
    void GetDemolishedBuildingTiles(std::vector<FIntPoint>& OutOrigins) const;
    // Demolishes, with rubble, each listed origin that is a standing building; the cleared tiles of
    // all of them in list order.
    void DemolishBuildingsFromList(const std::vector<FIntPoint>& Origins, std::vector<FIntPoint>& OutClearedTiles);
    // The session's city file when the session has a career or user city, else "".
    const std::string& GetSessionCityFilePath() const { return SessionCityFilePath; }
    // The game flow above the city hands the session's city file over before play begins.
    void SetSessionCityFilePath(const std::string& Path) { SessionCityFilePath = Path; }

    // Section: queries (CityActorQueries.cpp). Each fails (false or 0) before a build, on a grid
    // that is not its full size and for a location outside the 128 x 128 tiles or not finite.
    // Ground height (world z) on the terrain's triangles, the tile's class and, when asked, the tile.
    bool SampleGroundAtLocation(const FVector& Location, float& OutHeight, uint8& OutClass,
                                FIntPoint* OutTile = nullptr) const;
    // The bridge deck's height (world z) over the location's tile; false (0) without a deck.
    bool GetTileSurfaceHeightAtLocation(const FVector& Location, float& OutHeight) const;
    // The vertical wave offset of the animated water at the location, in centimetres.
    float GetWaterSurfaceHeight(const FVector& Location) const;
    // The water weight, 0 at land up to 1 in open water.
    float SampleWaterGrid(const FVector& Location) const;
    // Whether a collision hit belongs to the city's buildings (not the terrain, markings or trees).
    bool IsCityGeometryHit(const UPrimitiveComponent* Component, const FVector& Location) const;
    bool IsTerrainComponent(const UPrimitiveComponent* Component) const;
    bool HasStandingBuildingAtTile(int32 FileX, int32 FileY) const;
    bool HasRubbleAtTile(int32 FileX, int32 FileY) const;
    // The world box of the standing building covering the tile.
    bool GetBuildingBoundsAtTile(int32 X, int32 Y, FBox& OutBox) const;
    // Inside a standing building around the location's tile; Margin widens only x and y.
    bool IsLocationInsideBuilding(const FVector& Location, float Margin) const;
    // The class map and a height band 0..15 per tile for the dashboard map.
    bool CopyTileMapForMapPanel(std::vector<uint8>& OutClasses, std::vector<uint8>& OutBands) const;
    // A rebuild has filled every per-tile array (the queries' own test).
    bool IsCityBuilt() const;
    // The world Z of the city's base: its root's, 0 without one. Altitudes count from it.
    float GetCityBaseHeight() const;

    // Surface level in height units (level * 32), and in centimetres with height scale S.
    static int32 GetTileSurfaceLevelUnits(const FCityTile& Tile);
    static float GetTileSurfaceHeight(const FCityTile& Tile, float HeightScale);
    static std::vector<int16> BuildCornerHeightGrid(const FCityFileData& City);

private:
    std::string SessionCityFilePath;

    // Section: rebuild steps (CityRebuild.cpp)
    void ResetCityModel();
    void DestroyRebuildObjects();
    void HidePreviousCityEffects();
    void SetUpAtlasMaterials(FCityRebuildContext& Context);
    void MakeRuntimeTextures(FCityRebuildContext& Context);
    void HandOverToComponents(FCityRebuildContext& Context);

    bool HaveValidBuildingModels() const;
    const FTransform& GetCityTransform() const;
    // The location in the actor's space and its tile.
    bool LocateTile(const FVector& Location, double MinTileSize, FVector& OutLocal,
                    FCityTileCoordinates& OutTile) const;
    int32 GetStandingRecordAtTile(int32 X, int32 Y) const;
};
