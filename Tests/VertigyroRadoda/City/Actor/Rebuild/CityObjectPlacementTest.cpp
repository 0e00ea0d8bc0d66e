#include "City/Effects/VertigyroSmokeStacksComponent.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"

#include "VertigyroRadoda/City/Actor/CityObjectTestCity.h"

#include <algorithm>

using namespace ObjectTestCity;

namespace
{
constexpr double T = 400.0;
constexpr double HalfExtent = 64.0 * T;
// Land altitude 2 is surface level 3, at 200 cm a level, and every object is lifted by 2 cm.
constexpr double GroundZ = 602.0;

FVector TileCentre(FIntPoint Tile, double Z)
{
    return FVector((Tile.X + 0.5) * T - HalfExtent, HalfExtent - (Tile.Y + 0.5) * T, Z);
}

class CityObjectPlacementTest : public FCityObjectTest
{
};
} // namespace

TEST_F(CityObjectPlacementTest, BuildingsBecomeRecordsOnSharedModelsAndEveryCounterAddsUp)
{
    EXPECT_EQ(City->LastMissingOriginalMeshTileCount, 1);
    EXPECT_EQ(City->BuildingTileMap[MissingBuilding.X + 128 * MissingBuilding.Y], -1);
    // Four rubble models, the house and the shop.
    EXPECT_EQ(City->LastBuildingModelCount, 6);
    EXPECT_EQ(City->LastBuildingInstanceCount, 4);
    EXPECT_EQ(City->LastOriginalMeshTileCount, 5);
    for (int32 Side = 0; Side < 4; ++Side)
    {
        EXPECT_EQ(City->RubbleModelIndices[Side], Side);
    }

    ASSERT_EQ(City->BuildingRecords.size(), 4u);
    const FCityBuildingRecord& Shop = RecordAt(ObjectTestCity::Shop);
    EXPECT_EQ(Shop.OriginTile, ObjectTestCity::Shop);
    EXPECT_EQ(Shop.Footprint, FIntPoint(2, 2));
    EXPECT_EQ(Shop.Location, FVector(11.0 * T - HalfExtent, HalfExtent - 11.0 * T, GroundZ));
    for (const FIntPoint Tile : {FIntPoint(11, 10), FIntPoint(10, 11), FIntPoint(11, 11)})
    {
        EXPECT_EQ(&RecordAt(Tile), &Shop);
    }
    const int32 HouseModel = RecordAt(Houses[0]).InstanceRefs[0].ModelIndex;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        const FCityBuildingRecord& House = RecordAt(Houses[Index]);
        ASSERT_EQ(House.InstanceRefs.size(), 1u);
        EXPECT_EQ(House.InstanceRefs[0].ModelIndex, HouseModel);
        EXPECT_EQ(House.InstanceRefs[0].InstanceIndex, Index);
        EXPECT_EQ(House.Location, TileCentre(Houses[Index], GroundZ));
        EXPECT_EQ(House.RubbleRef.ModelIndex, -1);
    }
    UInstancedStaticMeshComponent* const HouseComponent = City->BuildingInstanceComponents[HouseModel];
    EXPECT_EQ(HouseComponent->GetInstanceCount(), 3);
    EXPECT_TRUE(HouseComponent->bSupportRemoveAtSwap);
    EXPECT_EQ(City->BuildingInstanceOwners[HouseModel].size(), 3u);
    EXPECT_EQ(City->BuildingModelMeshes[HouseModel]->GetStaticMaterials()[0].MaterialSlotName, FName("Slot_0"));

    // Model triangles count once per instance, beside the merged ramp.
    const int32 ShopModel = Shop.InstanceRefs[0].ModelIndex;
    const int32 RampTriangles = City->OriginalMeshComponent->GetProcMeshSection(0)->ProcIndexBuffer.size() / 3;
    EXPECT_EQ(City->LastOriginalMeshTriangleCount, 3 * City->BuildingModelMeshes[HouseModel]->GetNumTriangles(0) +
                                                       City->BuildingModelMeshes[ShopModel]->GetNumTriangles(0) +
                                                       RampTriangles);

    // A rebuild places the same again.
    City->RebuildCity();
    EXPECT_EQ(City->LastBuildingModelCount, 6);
    EXPECT_EQ(City->LastBuildingInstanceCount, 4);
    EXPECT_EQ(City->BuildingRecords.size(), 4u);
}

TEST_F(CityObjectPlacementTest, LightsAndSmokeMarkersAreMovedToTheirBuilding)
{
    const std::vector<FVertigyroFlashingLight>& Lights = City->FlashingLightsComponent->GetLights();
    ASSERT_EQ(Lights.size(), 3u);
    EXPECT_EQ(City->LastFlashingLightCount, 3);
    // 32 stored units up at a quarter of the stored scale.
    EXPECT_EQ(Lights[0].Location, TileCentre(Houses[0], GroundZ + 32 * CmPerStoredUnit));
    EXPECT_EQ(Lights[0].PaletteIndex, 252);

    const std::vector<FVertigyroSmokeMarker>& Markers = City->SmokeStacksComponent->GetSmokeMarkers();
    ASSERT_EQ(Markers.size(), 9u);
    EXPECT_EQ(City->LastSmokeStackMarkerCount, 9);
    // Stored x = -8 becomes engine y = -8, turned to +8.
    EXPECT_EQ(Markers[0].Location,
              TileCentre(Houses[0], GroundZ + 40 * CmPerStoredUnit) + FVector(0.0, 8 * CmPerStoredUnit, 0.0));
    for (int32 House = 0; House < 3; ++House)
    {
        EXPECT_TRUE(Markers[3 * House].bTopOfObject) << House;
        EXPECT_EQ(Markers[3 * House].BurstKind, 3) << House;
        EXPECT_FALSE(Markers[3 * House + 1].bTopOfObject) << House;
        EXPECT_FALSE(Markers[3 * House + 2].bTopOfObject) << House;
    }

    // The hand-over initialised the smoke from the city's full palette: one light per house.
    UVertigyroSmokeStacksComponent* const Smoke = City->SmokeStacksComponent;
    EXPECT_TRUE(Smoke->IsInitialized());
    EXPECT_EQ(Smoke->PointLights.size(), 3u);

    City->bRenderFlashingLights = false;
    City->bRenderSmokeStacks = false;
    City->RebuildCity();
    EXPECT_EQ(City->LastFlashingLightCount, 0);
    EXPECT_EQ(City->LastSmokeStackMarkerCount, 0);
    EXPECT_TRUE(Smoke->PointLights.empty());
}

TEST_F(CityObjectPlacementTest, ARampTileHasItsDeckPlaneItsTwoSidedObjectAndItsEndQuad)
{
    City->bRenderOriginalMeshBackfaces = false;
    City->RebuildCity();
    const FCityDeckPlane& Deck = City->DeckPlanes[Ramp.X + 128 * Ramp.Y];
    ASSERT_EQ(Deck.bValid, 1);
    EXPECT_FLOAT_EQ(Deck.Height, GroundZ);
    EXPECT_DOUBLE_EQ(Deck.OriginX, TileCentre(Ramp, 0.0).X);
    EXPECT_EQ(std::count_if(City->DeckPlanes.begin(), City->DeckPlanes.end(),
                            [](const FCityDeckPlane& Plane) { return Plane.bValid != 0; }),
              1);

    // The ramp alone is merged: twelve body and two road triangles, each also reversed.
    ASSERT_EQ(City->OriginalMeshComponent->GetNumSections(), 1);
    EXPECT_EQ(City->OriginalMeshComponent->GetProcMeshSection(0)->ProcIndexBuffer.size(), 28u * 3u);

    // The end quad closes the ramp's open end, from its foot to its top; the road's two dashes
    // follow, on the deck.
    ASSERT_EQ(City->RoadMarkingMeshComponent->GetNumSections(), 1);
    const FProcMeshSection* EndQuad = City->RoadMarkingMeshComponent->GetProcMeshSection(0);
    ASSERT_EQ(EndQuad->ProcVertexBuffer.size(), 4u + 8u);
    EXPECT_NEAR(EndQuad->ProcVertexBuffer[0].Position.Z, GroundZ, 1e-3);
    EXPECT_NEAR(EndQuad->ProcVertexBuffer[2].Position.Z, GroundZ + 32 * CmPerStoredUnit, 1e-3);
    for (std::size_t Vertex = 4; Vertex < 12; ++Vertex)
    {
        const FVector& Position = EndQuad->ProcVertexBuffer[Vertex].Position;
        EXPECT_NEAR(Position.Z, Deck.HeightAt(Position.X, Position.Y) + City->RoadMarkingZOffset, 1e-3);
    }

    // Without objects there is no ramp record, and the tile gets its terrain quad back; its
    // dashes lie on the terrain.
    City->bRenderOriginalMeshes = false;
    City->RebuildCity();
    ASSERT_EQ(City->RoadMarkingMeshComponent->GetNumSections(), 1);
    EXPECT_EQ(City->RoadMarkingMeshComponent->GetProcMeshSection(0)->ProcVertexBuffer.size(), 8u);
    EXPECT_EQ(City->DeckPlanes[Ramp.X + 128 * Ramp.Y].bValid, 0);
}

TEST_F(CityObjectPlacementTest, WithoutAMaterialForItsSectionsABuildingIsMergedAndHasNoRecord)
{
    ASSERT_NE(City->VertexColorMaterial, nullptr);
    City->VertexColorMaterial = nullptr;
    City->RebuildCity();
    EXPECT_TRUE(City->BuildingInstanceComponents.empty());
    EXPECT_TRUE(City->BuildingRecords.empty());
    EXPECT_EQ(City->LastBuildingInstanceCount, 0);
    EXPECT_EQ(City->LastOriginalMeshTileCount, 5);
    // The four buildings with their lot plates and the ramp, in the vertex-colour section.
    EXPECT_GT(City->OriginalMeshComponent->GetProcMeshSection(0)->ProcIndexBuffer.size(), 28u * 3u);
    std::vector<FIntPoint> Cleared;
    EXPECT_FALSE(City->DemolishBuildingAtTile(Houses[0].X, Houses[0].Y, Cleared, true));
}

TEST_F(CityObjectPlacementTest, ABuildingOnAStepStandsLevelAtTheMeanOfItsTilesSurfaces)
{
    // The shop's east half two levels higher: land altitude 4 is surface level 5, 1000 cm.
    FCityFileWriter Writer = MakeCityWriter();
    Writer.SetAltitude(ObjectTestCity::Shop.X + 1, ObjectTestCity::Shop.Y, 4, 0);
    Writer.SetAltitude(ObjectTestCity::Shop.X + 1, ObjectTestCity::Shop.Y + 1, 4, 0);
    ASSERT_TRUE(Writer.SaveToFile(CityPath));
    City->RebuildCity();
    ASSERT_EQ(City->LastLoadError, "");
    EXPECT_NEAR(RecordAt(ObjectTestCity::Shop).Location.Z, (GroundZ + 1002.0) / 2.0, 1e-6);
}

TEST_F(CityObjectPlacementTest, ABuildingWhoseFootprintRunsOffTheMapIsNotPlaced)
{
    // A 2 x 2 shop code on the east edge's last column: its other column would lie off the map.
    constexpr FIntPoint AtTheEdge{127, 60};
    FCityFileWriter Writer = MakeCityWriter();
    for (int32 J = 0; J < 2; ++J)
    {
        Writer.SetBuilding(AtTheEdge.X, AtTheEdge.Y + J, 150);
        Writer.SetZone(AtTheEdge.X, AtTheEdge.Y + J, 3);
    }
    ASSERT_TRUE(Writer.SaveToFile(CityPath));
    City->RebuildCity();
    ASSERT_EQ(City->LastLoadError, "");
    EXPECT_EQ(City->BuildingTileMap[AtTheEdge.X + 128 * AtTheEdge.Y], -1);
    EXPECT_EQ(City->BuildingTileMap[AtTheEdge.X + 128 * (AtTheEdge.Y + 1)], -1);
    EXPECT_EQ(City->BuildingRecords.size(), 4u) << "the town's own four buildings only";
}
