// The object step of the rebuild: every tile's original mesh objects placed on the terrain, as
// instanced buildings with their records, instanced natural objects or merged geometry, with the
// blinking lights, street-light spots and smoke markers they carry and the bridge decks they
// form.
#include "City/Actor/Rebuild/CityRebuildContext.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Mesh/CityDeckPlane.h"
#include "City/Model/CityQueries.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Tiles/CityObjectTables.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"

#include <algorithm>

namespace
{
// One rubble model is made per footprint side length from 1 to this number, so the ids run without
// a gap: side 1 uses 335 and side 4 uses 338.
constexpr int32 RubbleSides = 4;
constexpr int32 FirstRubbleModelObjectId = 335;

bool InRange(int32 Value, int32 First, int32 Last)
{
    return Value >= First && Value <= Last;
}

// Rubble tiles, trees and power lines follow the ground between the corners; everything else
// stands level on its tiles' surface.
bool StandsOnCornerHeights(int32 Code)
{
    // Codes 5 and 13 are left out of the ranges. Code 5 never gets this far because the tile pass
    // returns on it, while code 13 is a natural object that still takes the averaged surface
    // height.
    return InRange(Code, 1, 4) || InRange(Code, 6, 12) || InRange(Code, 14, 28);
}

// Tiles that get a deck plane.
bool IsDeckBearingCode(int32 Code)
{
    return InRange(Code, 29, 43) || InRange(Code, 63, 70) || InRange(Code, 73, 89) || InRange(Code, 93, 107);
}

// Roads, pylons, bridges and ramps whose two-corner faces are not drawn as wires.
bool HasUndrawnLines(int32 Code)
{
    return InRange(Code, 14, 43) || InRange(Code, 63, 66);
}

bool IsRoadCrossingOverRail(int32 Code)
{
    return Code == 67 || Code == 68;
}

// PrepareCityObjects and PlaceCityObjectsOnTile both ask this, so the rubble models are made under
// the same condition that lets buildings become instances.
bool IsBuildingInstancingOn(const AUrbanexCityActor& City, const FCityRebuildContext& Context)
{
    return City.bRenderOriginalMeshes && Context.bMeshLibraryLoaded && City.bInstanceBuildingMeshes;
}

bool IsNaturalInstancingOn(const AUrbanexCityActor& City, const FCityRebuildContext& Context)
{
    return City.bRenderOriginalMeshes && Context.bMeshLibraryLoaded && City.bInstanceNaturalObjectMeshes;
}

// Gives the centre of the footprint in city space, with the map centred on the origin and tile Y
// running towards negative world Y. Ramp tiles keep only the X and Y of the result, because their
// recorded height replaces Z afterwards.
FVector ComputePlacementPoint(const AUrbanexCityActor& City, const FCityRebuildContext& Context, int32 X, int32 Y,
                              FIntPoint Footprint)
{
    const double T = Context.TileSize;
    const double HalfExtent = 64.0 * T;
    // With 400 cm tiles the half extent is 25600. A 1 x 1 object on tile (0, 0) lands at (-25400,
    // 25400); a 3 x 3 one whose first tile is (0, 0) lands at (-25000, 25000), the middle of its
    // second tile each way. Dividing by 2.0 keeps the half tile that even sizes need.
    FVector P(((Footprint.X - 1) / 2.0 + X + 0.5) * T - HalfExtent,
              HalfExtent - ((Footprint.Y - 1) / 2.0 + Y + 0.5) * T, 0.0);
    const int32 Code = Context.City.Tiles[X + CityTilesPerSide * Y].BuildingCode;
    double Z = 0.0;
    if (StandsOnCornerHeights(Code))
    {
        // The sample position is in tile units, so a 1 x 1 object on tile (10, 20) reads the grid
        // at (10.5, 20.5), midway between its four corners.
        Z = SampleCornerHeightsBilinear(Context.CornerGrid, X + Footprint.X / 2.0, Y + Footprint.Y / 2.0,
                                        Context.HeightScale);
    }
    else
    {
        double Sum = 0.0;
        int32 Count = 0;
        for (int32 J = 0; J < Footprint.Y; ++J)
        {
            for (int32 I = 0; I < Footprint.X; ++I)
            {
                // Footprint tiles beyond the far map edges are left out of both the sum and the
                // count, so the mean covers real tiles only and the tile array is not read out of
                // bounds.
                if (X + I < CityTilesPerSide && Y + J < CityTilesPerSide)
                {
                    Sum += AUrbanexCityActor::GetTileSurfaceHeight(
                        Context.City.Tiles[X + I + CityTilesPerSide * (Y + J)], Context.HeightScale);
                    ++Count;
                }
            }
        }
        Z = Count > 0 ? Sum / Count : 0.0;
    }
    P.Z = Z + City.OriginalMeshZOffset;
    return P;
}

// The blinking lights, the street-light spot and the smoke markers of the tile's objects, moved
// to P.
void CollectObjectEffects(const AUrbanexCityActor& City, FCityRebuildContext& Context, const FQuorlMeshObject& Main,
                          const std::vector<FColor>* MainPalette, const FQuorlMeshObject* Companion,
                          const std::vector<FColor>* CompanionPalette, int32 CompanionId, const FVector& P)
{
    const float U = City.OriginalMeshUnitsPerCentimeter;
    const float S = Context.ObjectScale;
    if (City.bRenderFlashingLights)
    {
        std::vector<FVertigyroFlashingLight>& Lights = Context.FlashingLights;
        // The list is shared by the whole city, so the start of this tile's entries is remembered.
        // Adding P from index 0 would shift the lights of earlier tiles a second time.
        const std::size_t First = Lights.size();
        Main.CollectFlashingLights(MainPalette, U, S, true, Lights);
        if (Companion)
        {
            const std::size_t FirstOfCompanion = Lights.size();
            Companion->CollectFlashingLights(CompanionPalette, U, S, true, Lights);
            // These lights stay in the list and only lose their point light. The range starts
            // after the main object's lights, which keep theirs.
            if (IsDecorationWithoutPointLights(CompanionId))
            {
                for (std::size_t Index = FirstOfCompanion; Index < Lights.size(); ++Index)
                {
                    Lights[Index].bCastPointLight = false;
                }
            }
        }
        for (std::size_t Index = First; Index < Lights.size(); ++Index)
        {
            Lights[Index].Location += P;
        }
    }
    // Only a companion can supply a street-light spot; the main object is not examined for one.
    if (City.bRenderStreetLightSpotLights && Companion && IsStreetLightDecoration(CompanionId))
    {
        FCityStreetLightSpot Spot;
        if (ExtractStreetLightSpot(*Companion, U, S, true, Spot))
        {
            Spot.Location += P;
            Context.StreetLightSpots.push_back(Spot);
        }
    }
    if (City.bRenderSmokeStacks)
    {
        std::vector<FVertigyroSmokeMarker>& Markers = Context.SmokeMarkers;
        const std::size_t First = Markers.size();
        Main.CollectSmokeMarkers(U, S, true, Markers);
        for (std::size_t Index = First; Index < Markers.size(); ++Index)
        {
            Markers[Index].Location += P;
        }
    }
}

// Stores one building and ties it to its instance in both directions: the instance is added with
// the record's index, and the record keeps the reference that comes back. The index is read before
// the push, so it equals the new record's position. Later code finds the building through the tile
// map, so records must not be reordered without updating that map.
void RecordBuilding(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 Model, int32 X, int32 Y,
                    FIntPoint Footprint, const FVector& P, uint8 Code)
{
    const int32 RecordIndex = static_cast<int32>(City.BuildingRecords.size());
    FCityBuildingRecord Record;
    Record.OriginTile = FIntPoint(X, Y);
    Record.Footprint = Footprint;
    Record.Location = P;
    Record.BuildingCode = Code;
    City.BuildingRecords.push_back(Record);
    City.BuildingRecords.back().InstanceRefs.push_back(City.AddBuildingInstance(Model, RecordIndex, P));
    for (int32 J = 0; J < Footprint.Y; ++J)
    {
        for (int32 I = 0; I < Footprint.X; ++I)
        {
            if (X + I < CityTilesPerSide && Y + J < CityTilesPerSide)
            {
                // Each footprint tile on the map gets the same index, so a lookup from any of them
                // reaches the building. With 128 tiles per side, a 2 x 2 building at (10, 20)
                // fills entries 2570, 2571, 2698 and 2699.
                City.BuildingTileMap[X + I + CityTilesPerSide * (Y + J)] = RecordIndex;
            }
        }
    }
    const FCityBuildingModelCache& Models = *Context.BuildingModels;
    if (Model < static_cast<int32>(Models.ModelTriangleCounts.size()))
    {
        // Triangles are added once per placed instance, not once per model, so ten copies of a
        // 50-triangle model add 500.
        Context.ObjectTriangleCount += Models.ModelTriangleCounts[Model];
        City.LastOriginalTexturedTriangleCount += Models.ModelTexturedTriangleCounts[Model];
    }
}
} // namespace

// Fills the texture keys, then the material resolver, then the model caches, in that order because
// each is handed to the next. It has to run before the tile pass, which places no objects while
// the building cache is unset.
void PrepareCityObjects(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    Context.CityHash = GetCityHash(Context.City.CityName);
    Context.bFirst231Placed = false;
    FCityObjectTextureKeys& Keys = Context.TextureKeys;
    Keys.bTexturesUsable = Context.Textures.bTexturesUsable;
    // This is a pointer into the context, so Context.Textures must stay in place for as long as
    // the keys are used.
    Keys.RuntimeTextureNumbers = &Context.Textures.RuntimeTextureNumbers;
    for (const auto& Entry : Context.Textures.AtlasMaterials.PageMaterials)
    {
        Keys.PagesWithMaterial.insert(Entry.first);
    }
    for (const auto& Entry : Context.Textures.AtlasMaterials.ImageMaterials)
    {
        Keys.ImagesWithMaterial.insert(Entry.first);
    }
    // Both caches receive this one resolver. Emplacing it again would destroy the object they were
    // given.
    FCitySectionMaterialResolver& Resolver = Context.MaterialResolver.emplace(City, Context.Textures);
    const FCityModelInputs Inputs{City,
                                  Context.MeshLibrary,
                                  Context.TextureKeys,
                                  Resolver,
                                  City.OriginalMeshUnitsPerCentimeter,
                                  Context.ObjectScale};
    Context.BuildingModels.emplace(Inputs);
    Context.NaturalModels.emplace(Inputs);
    // The natural cache is already made at this point because natural objects have their own
    // instancing switch and may be instanced while buildings are not.
    if (!IsBuildingInstancingOn(City, Context))
    {
        return;
    }
    for (int32 Side = 1; Side <= RubbleSides; ++Side)
    {
        const int32 ObjectId = FirstRubbleModelObjectId + Side - 1;
        const std::vector<FColor>* Palette = nullptr;
        // An id the library lacks leaves its entry in RubbleModelIndices as it was.
        if (const FQuorlMeshObject* const Object = Context.MeshLibrary.FindObjectByGeoId(ObjectId, Palette))
        {
            City.RubbleModelIndices[Side - 1] = Context.BuildingModels->FindOrCreateBuildingModel(
                {ObjectId, NoCityObject, NoCityObject}, *Object, Palette);
        }
    }
}

// Draws one tile's objects by the first route that accepts them: tree sprites, a natural instance,
// a building instance, or geometry merged by material. The footprint mask and the code-231 flag
// carry over between calls, so the order in which tiles are visited affects the result.
void PlaceCityObjectsOnTile(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 X, int32 Y)
{
    // The building cache stands for the whole preparation step: the natural cache is made right
    // after it, and both are dereferenced below without another test.
    if (!City.bRenderOriginalMeshes || !Context.bMeshLibraryLoaded || !Context.BuildingModels)
    {
        return;
    }
    const int32 TileIndex = X + CityTilesPerSide * Y;
    const FCityTile& Tile = Context.City.Tiles[TileIndex];
    const uint8 Code = Tile.BuildingCode;
    if (Code == 0 || Code == 5)
    {
        return;
    }
    FIntPoint Footprint(1, 1);
    if (Code >= FirstBuildingCode)
    {
        // A tile inside a building claimed before, or one where no whole footprint fits.
        Footprint = ClaimBuildingFootprintAtTile(Context.City, X, Y, Context.FootprintMask);
        // Skipped tiles are not counted as missing meshes, since that count is kept for objects
        // the library could not supply.
        if (Footprint.X <= 0 || Footprint.Y <= 0)
        {
            return;
        }
    }

    const bool bFlat = IsFlatCityTile(Context.CornerGrid, X, Y);
    const FCityObjectChoiceInputs ChoiceInputs{Context.City.MiscValueAt8, Context.CityHash,
                                               City.bRenderRoadDecorations};
    const FCityTileObjectChoice Choice = ChooseTileObjects(Tile, X, Y, bFlat, ChoiceInputs, Context.bFirst231Placed);
    const int32 MainId = Choice.Ids.MainObjectId;
    const int32 CompanionId = Choice.Ids.CompanionObjectId;
    if (Choice.bDecoration)
    {
        ++Context.RoadDecorationCount;
    }

    const FQuorlMeshLibrary& Library = Context.MeshLibrary;
    const std::vector<FColor>* MainPalette = nullptr;
    // Only the library lookup uses the replaced code. The range tests further down still use the
    // tile's own code.
    const int32 LookupCode = InRange(Code, 14, 28) ? GetPowerLineCode(Context, X, Y) : Code;
    const FQuorlMeshObject* Main = MainId != NoCityObject ? Library.FindObjectByGeoId(MainId, MainPalette)
                                                          : Library.FindObjectForBuildingCode(LookupCode, MainPalette);
    if (!Main)
    {
        ++City.LastMissingOriginalMeshTileCount;
        return;
    }
    // The swap comes before the deck, the effects and the drawing, so they all see the same
    // geometry. The palette found for the original object is kept for its lowered copy.
    Main = GetLoweredPylonObject(Context, Main);
    const std::vector<FColor>* CompanionPalette = nullptr;
    const FQuorlMeshObject* const Companion =
        CompanionId != NoCityObject ? Library.FindObjectByGeoId(CompanionId, CompanionPalette) : nullptr;

    FVector P = ComputePlacementPoint(City, Context, X, Y, Footprint);
    const auto Ramp = Context.RampRecords.find(TileIndex);
    const bool bRamp = Ramp != Context.RampRecords.end();
    if (bRamp)
    {
        // Replaces the whole computed height, including the mesh offset added there. It must
        // precede the end quad, the deck plane and the effects, which all take P.
        P.Z = Ramp->second.Height;
        AppendRampEndQuad(Ramp->second, P, Context.MarkingBuffer);
    }
    const float U = City.OriginalMeshUnitsPerCentimeter;
    const float S = Context.ObjectScale;
    if (IsDeckBearingCode(Code))
    {
        ComputeDeckPlane(*Main, P, U, S, City.DeckPlanes[TileIndex]);
    }
    // Effects are collected ahead of the drawing routes because the sprite and instance routes
    // return early and would otherwise lose their lights and smoke.
    CollectObjectEffects(City, Context, *Main, MainPalette, Companion, CompanionPalette, CompanionId, P);

    const bool bNatural = InRange(Code, 6, 13);
    // Code 13 is natural too but is kept out of the sprite route. When no sprites are placed, the
    // tile goes on to instancing and then to merged geometry.
    if (InRange(Code, 6, 12) && Context.bCityBitmapRead && PlaceTreeSprites(City, Context, MainId, P))
    {
        ++City.LastOriginalMeshTileCount;
        return;
    }
    if (bNatural && IsNaturalInstancingOn(City, Context))
    {
        const int32 Model = Context.NaturalModels->FindOrCreateNaturalModel(
            GetNaturalObjectId(Code), *Main, MainPalette, City.bRenderOriginalMeshBackfaces,
            City.bEnableOriginalMeshCollision, Code != 13);
        if (Model != INDEX_NONE)
        {
            FTransform Transform;
            Transform.SetTranslation(P);
            City.NaturalObjectInstanceComponents[Model]->AddInstance(Transform);
            ++City.LastNaturalObjectInstanceCount;
            ++City.LastOriginalMeshTileCount;
            return;
        }
    }
    if (Code >= FirstBuildingCode && IsBuildingInstancingOn(City, Context))
    {
        // The lookup code enters the key only when no main id was chosen. Without it, buildings
        // picked by code alone would share one key and so one model; with a main id, different
        // codes can share the model.
        const FCityBuildingModelKey Key{MainId, CompanionId, MainId == NoCityObject ? LookupCode : NoCityObject};
        const int32 Model = Context.BuildingModels->FindOrCreateBuildingModel(Key, *Main, MainPalette);
        // A building without a model falls through to merged geometry and gets no record or tile
        // map entry.
        if (Model != INDEX_NONE)
        {
            RecordBuilding(City, Context, Model, X, Y, Footprint, P, Code);
            ++City.LastOriginalMeshTileCount;
            return;
        }
    }

    FCityObjectAppendSettings Settings;
    Settings.UnitsPerCentimeter = U;
    Settings.ObjectScale = S;
    Settings.FallbackColor = City.OriginalTexturedFaceFallbackColor;
    // Ramps get both sides whatever the city setting says. This holds for the main object alone,
    // as the companion's setting is assigned afresh below.
    Settings.bTwoSided = bRamp || City.bRenderOriginalMeshBackfaces;
    Settings.bDrawLines = !HasUndrawnLines(Code);
    Settings.Skips.bSkipDeckMarkerFaces = IsRoadCrossingOverRail(Code);
    int32& Textured = City.LastOriginalTexturedTriangleCount;
    Context.ObjectTriangleCount += AppendObjectToSections(*Main, MainPalette, P, Settings, Context.TextureKeys,
                                                          Context.OriginalMeshSections, Textured);
    if (Companion)
    {
        Settings.bTwoSided = City.bRenderOriginalMeshBackfaces;
        // A decoration keeps its lines even on a road. Code 29 with a decoration draws them, code
        // 29 with another companion does not, and code 67 does either way.
        Settings.bDrawLines = !(HasUndrawnLines(Code) && !Choice.bDecoration);
        // Set only now, so the main object of codes 67 and 68 keeps its road surface and only the
        // companion drops its own. The deck-marker skip set earlier stays on for both.
        Settings.Skips.bSkipRoadSurfaceFaces = IsRoadCrossingOverRail(Code);
        Settings.Skips.bSkipLightConeFaces = IsStreetLightDecoration(CompanionId);
        Context.ObjectTriangleCount += AppendObjectToSections(
            *Companion, CompanionPalette, P, Settings, Context.TextureKeys, Context.OriginalMeshSections, Textured);
    }
    ++City.LastOriginalMeshTileCount;
}
