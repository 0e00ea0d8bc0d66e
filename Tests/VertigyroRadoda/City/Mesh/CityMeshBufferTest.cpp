/*
 * Checks that a vertex and triangle buffer turns into a mesh section with matching counts, texture
 * coordinates, colours and collision. A second test checks the arithmetic that places a stored
 * vertex in the city. Both use small hand-made inputs, so the expected figures can be worked out
 * by eye.
 */
#include "City/Mesh/CityMeshBuffer.h"

#include "Render/Mesh/ProceduralMeshComponent.h"

#include <gtest/gtest.h>

namespace
{
FCityMeshBuffer MakeQuad()
{
    FCityMeshBuffer Buffer;
    Buffer.Positions = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    Buffer.Triangles = {0, 1, 2, 0, 2, 3};
    Buffer.Normals.assign(4, FVector(0, 0, 1));
    Buffer.UV0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Buffer.Colors.assign(4, FLinearColor(0.5f, 0.25f, 1.0f, 1.0f));
    Buffer.Tangents.assign(4, FProcMeshTangent(1, 0, 0));
    Buffer.TriangleCount = 2;
    return Buffer;
}
} // namespace

TEST(CityMeshBuffer, SecondUvSetOnlyWithOneEntryPerVertex)
{
    UProceduralMeshComponent* Component = NewObject<UProceduralMeshComponent>(nullptr, "BufferMesh");
    struct FCase
    {
        std::size_t UV1Entries;
        int32 UVChannels;
    };
    const FCase Cases[] = {{0, 1}, {3, 1}, {4, 2}, {5, 1}};
    int32 Section = 0;
    for (const FCase& Case : Cases)
    {
        FCityMeshBuffer Buffer = MakeQuad();
        // With four vertices, counts of 0, 3 and 5 must fall back to one UV channel and a zero
        // UV1; just 4 switches the second channel on.
        Buffer.UV1.assign(Case.UV1Entries, FVector2D(0.25, 0.75));
        CreateSectionFromBuffer(Component, Section, Buffer, Section % 2 == 0);
        const FProcMeshSection* Made = Component->GetProcMeshSection(Section);
        ASSERT_NE(Made, nullptr);
        EXPECT_EQ(Made->NumUVChannels, Case.UVChannels) << Case.UV1Entries;
        ASSERT_EQ(Made->ProcVertexBuffer.size(), 4u);
        EXPECT_EQ(Made->ProcIndexBuffer.size(), 6u);
        EXPECT_EQ(Made->bEnableCollision, Section % 2 == 0);
        EXPECT_EQ(Made->ProcVertexBuffer[2].UV0, FVector2D(1, 1));
        EXPECT_EQ(Made->ProcVertexBuffer[2].UV1, Case.UVChannels == 2 ? FVector2D(0.25, 0.75) : FVector2D(0, 0));
        // Linear colours go in without the sRGB curve.
        EXPECT_EQ(Made->ProcVertexBuffer[0].Color, FLinearColor(0.5f, 0.25f, 1.0f, 1.0f).ToFColor(false));
        ++Section;
    }
    // Neither call has a component to write to, so getting past them without a crash is the whole
    // check.
    CreateSectionFromBuffer(nullptr, 0, MakeQuad(), true);
    CreateProceduralMeshSection(nullptr, 0, {}, {}, {}, {}, {}, {}, false, false);
    Component->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST(CityMeshBuffer, PlacesOriginalVerticesTurnedAboutTheVertical)
{
    // A divisor of 0 must not be used as such: 65536 still comes out as 25, so about 2621.44
    // stored units count as a centimetre.
    EXPECT_EQ(PlaceOriginalMeshVertex(FIntVector(65536, 0, 0), FVector(0, 0, 0), 0.0f, 1.0f), FVector(0, -25, 0));
    // Dividing by 2621 gives stored (1, 2, 3), so the vertex lands at (4, 18, 34).
    const FVector Placed = PlaceOriginalMeshVertex(FIntVector(2621, 5242, 7863), FVector(10, 20, 30), 2621.0f, 2.0f);
    // Stored (x, y, z) is the engine's (z, x, y) before the turn negates x and y.
    EXPECT_DOUBLE_EQ(Placed.X, 10 - 2 * 3.0);
    EXPECT_DOUBLE_EQ(Placed.Y, 20 - 2 * 1.0);
    EXPECT_DOUBLE_EQ(Placed.Z, 30 + 2 * 2.0);
}
