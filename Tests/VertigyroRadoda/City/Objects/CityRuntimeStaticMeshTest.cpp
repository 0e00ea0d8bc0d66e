/*
 * Pins how BuildRuntimeStaticMesh filters the index triples of its sections, skips sections with
 * nothing left and returns null when no section survives.
 */
#include "City/Objects/CityRuntimeStaticMesh.h"
#include "Render/Mesh/StaticMesh.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

TEST(CityRuntimeStaticMesh, KeepsValidTriplesAndDropsRepeatedOrOutOfRangeOnes)
{
    FRootObjectScope Roots;
    FCityModelSection Good;
    Good.Buffer.Positions = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 100, 0), FVector(100, 100, 0)};
    // Of the five triples, (0, 1, 2) and (1, 3, 2) stay. The others repeat index 0, use 7 with
    // only four positions, or use -1.
    Good.Buffer.Triangles = {0, 1, 2, 0, 0, 1, 1, 3, 7, 1, 3, 2, -1, 1, 2};
    Good.Buffer.Colors = {FLinearColor(1.0f, 0.0f, 0.0f, 1.0f)};
    FCityModelSection NoTriangles;
    NoTriangles.Buffer.Positions = {FVector(0, 0, 0)};
    // Two indices do not make a full triple.
    NoTriangles.Buffer.Triangles = {0, 0};

    UStaticMesh* Mesh = Roots.Keep(BuildRuntimeStaticMesh(nullptr, {NoTriangles, Good}, false));
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(Mesh->GetNumTriangles(0), 2);
    // The unusable section makes no slot, so the kept one is the first.
    ASSERT_EQ(Mesh->GetStaticMaterials().size(), 1u);
    EXPECT_EQ(Mesh->GetStaticMaterials()[0].MaterialSlotName, FName("Slot_0"));
    EXPECT_FALSE(Mesh->IsCollisionRequested());

    FCityModelSection Bad;
    Bad.Buffer.Positions = Good.Buffer.Positions;
    // Index 4 is already one past the last position.
    Bad.Buffer.Triangles = {0, 0, 1, 4, 5, 6};
    EXPECT_EQ(BuildRuntimeStaticMesh(nullptr, {Bad}, true), nullptr);
    EXPECT_EQ(BuildRuntimeStaticMesh(nullptr, {}, true), nullptr);
}
