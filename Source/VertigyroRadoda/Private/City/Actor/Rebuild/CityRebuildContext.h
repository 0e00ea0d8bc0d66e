#pragma once

#include "City/Actor/Rebuild/CityObjectModels.h"
#include "City/Actor/Rebuild/CityRuntimeTextures.h"
#include "City/Effects/VertigyroSmokeStacksComponent.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "City/Mesh/CityBridgeRamps.h"
#include "City/Mesh/CityMeshBuffer.h"
#include "City/Mesh/CityObjectSections.h"
#include "City/Mesh/CityTerrainMesh.h"
#include "City/Mesh/CityTreeSprites.h"
#include "City/Model/Terrain/CityTerrainDistance.h"
#include "City/Model/Tiles/CityStreetLightSpot.h"
#include "Core/CoreTypes.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Images/QuorlCompositeBitmap.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class AUrbanexCityActor;
class UTexture2D;

// What one rebuild of the city reads and hands on between its steps. It lives for one call of
// RebuildCity; what the city keeps is copied into the actor.
struct FCityRebuildContext
{
    // Section: the city
    // The parsed city file, with the hangar site stamped into its tiles.
    FCityFileData City;
    // The corner-height grid in height units: levelled under the hangar site and flattened on
    // ramp approaches, without the stamped deck heights.
    std::vector<int16> CornerGrid;
    float TileSize = 400.0f;
    // Centimetres per surface level.
    float HeightScale = 200.0f;
    // TileSize / the tile size the meshes were made for; 1 when that is not above 0.
    float ObjectScale = 1.0f;
    // "" when there is no data root.
    std::string OriginalGameRoot;

    // Section: meshes and art
    FQuorlMeshLibrary MeshLibrary;
    bool bMeshLibraryLoaded = false;
    FCityTextureState Textures;
    bool bRuntimeMeshTextures = false;
    bool bRuntimeTerrainTextures = false;
    // BMP/VYR3D.BMP decoded with the original palette; its images serve the textured objects and
    // the tree sprites.
    FQuorlCompositeBitmap CityBitmap;
    bool bCityBitmapRead = false;
    UTexture2D* LowTerrainTexture = nullptr;
    UTexture2D* HighTerrainTexture = nullptr;
    // Water tiles are drawn as their own animated surface.
    bool bSeparateWater = false;
    // Class codes of 64 and more have a high terrain atlas.
    bool bUseHighTerrain = false;

    // Section: bridge ramps
    // 129 x 129 corners, NoDeckCornerHeight where no ramp stamped its top.
    std::vector<float> DeckCornerHeights;
    FCityRampRecords RampRecords;

    // Section: the object step and what it hands to the city's components
    // Footprints claimed by the object pass (see ClaimBuildingFootprintAtTile).
    std::vector<uint8> FootprintMask;
    // Noise fade radii near water and near built tiles, clamped to 1..8.
    int32 NoiseWaterFadeTiles = 3;
    int32 NoisePadFadeTiles = 2;
    // The hash of the city's name; it seeds the road decorations.
    uint32 CityHash = 0;
    // The first code-231 tile has been drawn (as its lot plate alone).
    bool bFirst231Placed = false;
    // What the textured faces of the objects may use, from the texture setup.
    FCityObjectTextureKeys TextureKeys;
    // The model caches and the material resolver they share; made by PrepareCityObjects.
    std::optional<FCitySectionMaterialResolver> MaterialResolver;
    std::optional<FCityBuildingModelCache> BuildingModels;
    std::optional<FCityNaturalModelCache> NaturalModels;
    // Every object not drawn as an instance, merged by material; they become the original mesh
    // component's sections.
    FCitySectionMap OriginalMeshSections;
    int32 ObjectTriangleCount = 0;
    // Time spent placing objects within the tile pass, apart from the terrain beside them.
    double ObjectPlacementSeconds = 0.0;
    int32 RoadDecorationCount = 0;
    std::vector<FVertigyroFlashingLight> FlashingLights;
    std::vector<FCityStreetLightSpot> StreetLightSpots;
    std::vector<FVertigyroSmokeMarker> SmokeMarkers;

    // Section: terrain and water
    // The city's tiles, class map and ring as the terrain sees them, from the shore factors on.
    FCityTerrainView TerrainView;
    // The shore ramp's radius, clamped to 1..8.
    int32 ShoreRampTiles = 3;
    // Made by the tile pass; its buffers become the terrain and water sections.
    std::optional<FCityTerrainMeshBuilder> Terrain;
    // The next section of the terrain component.
    int32 TerrainSectionCounter = 0;

    // Section: trees
    // The sprite parts of each natural object id, made on its first use.
    std::unordered_map<int32, std::vector<FCityNaturalTemplatePart>> TreeTemplates;
    // Every placed part, in placement order, until the trees are grounded.
    std::vector<FCityNaturalPlacement> TreePlacements;

    // Section: power lines
    // Per tile, the code the pylon lookup reads (see ComputePowerLineCode).
    std::vector<uint8> PowerLineCodes;
    // The lowered copies of the pylons that have one, by object id; made on first use.
    std::unordered_map<int32, FQuorlMeshObject> LoweredPylons;

    // Section: section buffers besides the terrain's
    FCityMeshBuffer MarkingBuffer;
};

// The rebuild's steps that belong to the city objects, trees, power lines and road markings, at
// their places in the sequence. Each is filled in by the file of its own concept.

// The power-line code of every tile, before the shore factors.
void ComputePowerLineCodes(AUrbanexCityActor& City, FCityRebuildContext& Context);
// After the footprint mask and the building tile map are made: the model caches and, with
// building instancing, the rubble models.
void PrepareCityObjects(AUrbanexCityActor& City, FCityRebuildContext& Context);
// The objects of one tile in the tile pass, after its terrain quad. A ramp tile's object also
// appends its ramp end quad to the marking buffer.
void PlaceCityObjectsOnTile(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 X, int32 Y);
// The road markings of one tile into the marking buffer.
void AppendRoadMarkingsOnTile(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 X, int32 Y);
// The wires between the power-line pylons, after the tile pass.
void AppendPowerLineWires(AUrbanexCityActor& City, FCityRebuildContext& Context);
// Trees set onto the finished terrain (its collision exists by then) and their instances updated.
void GroundTrees(AUrbanexCityActor& City, FCityRebuildContext& Context);
// The merged original-mesh sections on the original mesh component.
void CreateOriginalMeshSections(AUrbanexCityActor& City, FCityRebuildContext& Context);

// Parts of the object step that belong to the trees and power lines.

// The tile's code as the pylon lookup reads it.
uint8 GetPowerLineCode(const FCityRebuildContext& Context, int32 X, int32 Y);
// The object itself, or its lowered copy for the pylons that have one.
const FQuorlMeshObject* GetLoweredPylonObject(FCityRebuildContext& Context, const FQuorlMeshObject* Object);
// The sprite trees of a natural object at P; false when the tile is left to the other cases.
bool PlaceTreeSprites(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 NaturalObjectId,
                      const FVector& PlacementPoint);
