/*
 * Builds small meshes from hand-made mesh descriptions and checks what comes out: sections,
 * vertices, materials and bounds, then the components that place such a mesh once or as many
 * instances. FTwoSlotDescription supplies the geometry, and MakeBoxMesh turns it into a mesh for
 * the tests that need just a shape of known size, 100 by 100 by 200. The instancing tests then
 * compare stored transforms and bounds with numbers worked out from that size. Instance transforms
 * are kept relative to the component, so a test that passes or reads world space says so with a
 * flag on the call.
 */
#include "Render/Mesh/StaticMesh.h"
#include "Render/Materials/Material.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/MeshDescription.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

namespace
{
// Two slots named out of order, a quad in each polygon group, and two degenerate triangles
// (two corners at one position; three corners on one line) in the first.
struct FTwoSlotDescription
{
    FMeshDescription Description;
    FPolygonGroupID Front;
    FPolygonGroupID Back;

    // The order of creation fixes the numbers the build test expects. The front quad takes vertex
    // instances 0 to 3, the back quad 4 to 7, and the corners of the degenerate triangles 8 to 11.
    // A corner added before the quads would shift the expected vertex ranges.
    FTwoSlotDescription()
    {
        Description.SetNumUVChannels(2);
        Front = Description.CreatePolygonGroup("Slot_1");
        Back = Description.CreatePolygonGroup("Slot_0");
        AddQuad(Front, 0.0f);
        AddQuad(Back, 200.0f);
        // A and B are two vertex instances at one position, so CreateTriangle accepts them as
        // different corners, and the triangle has to be dropped later, by the build. A, C and D
        // lie along the X axis at 0, 5 and 10, so their triangle has no area either.
        const FVertexInstanceID A = Corner({0, 0, 0}, {0, 0});
        const FVertexInstanceID B = Corner({0, 0, 0}, {0, 0});
        const FVertexInstanceID C = Corner({5, 0, 0}, {0, 0});
        const FVertexInstanceID D = Corner({10, 0, 0}, {0, 0});
        Description.CreateTriangle(Front, A, B, C);
        Description.CreateTriangle(Front, A, C, D);
    }

    // Makes a new vertex on every call, so corners are shared just where a caller reuses the
    // returned ID. UV channel 0 follows from the position, for example (100, 100) gives (1, 1),
    // while channel 1 is passed in, so a build that mixes up the channels shows.
    FVertexInstanceID Corner(const FVector3f& Position, const FVector2D& UV1)
    {
        const FVertexInstanceID Instance = Description.CreateVertexInstance(Description.CreateVertex(Position));
        Description.SetVertexInstanceUV(Instance, FVector2D(Position.X / 100.0, Position.Y / 100.0), 0);
        Description.SetVertexInstanceUV(Instance, UV1, 1);
        Description.SetVertexInstanceColor(Instance, FLinearColor(0.25f, 0.5f, 1.0f, 1.0f));
        return Instance;
    }

    // Both triangles reuse P0 and P2, which makes a quad four vertices and six indices rather than
    // six vertices.
    void AddQuad(FPolygonGroupID Group, float Z)
    {
        const FVertexInstanceID P0 = Corner({0, 0, Z}, {0.5, 0.25});
        const FVertexInstanceID P1 = Corner({100, 0, Z}, {0.5, 0.25});
        const FVertexInstanceID P2 = Corner({100, 100, Z}, {0.5, 0.25});
        const FVertexInstanceID P3 = Corner({0, 100, Z}, {0.5, 0.25});
        Description.CreateTriangle(Group, P0, P1, P2);
        Description.CreateTriangle(Group, P0, P2, P3);
    }
};

// The description is gone when this returns, so the mesh has to live on what the build took from
// it. No materials are set here; a test that needs slots sets them afterwards.
UStaticMesh* MakeBoxMesh(FRootObjectScope& Scope)
{
    FTwoSlotDescription Shape;
    UStaticMesh* const Mesh = Scope.Make<UStaticMesh>();
    Mesh->BuildFromMeshDescriptions({&Shape.Description});
    return Mesh;
}
} // namespace

TEST(StaticMeshTest, BuildGroupsTrianglesBySlotNameAndDropsDegenerateOnes)
{
    FRootObjectScope Scope;
    UMaterial* const Slot0 = Scope.Make<UMaterial>();
    UMaterial* const Slot1 = Scope.Make<UMaterial>();
    UStaticMesh* const Mesh = Scope.Make<UStaticMesh>();
    // The slots are listed in the opposite order to the polygon groups. A build that matched by
    // position instead of by name would give section 0 material 0, not 1.
    Mesh->SetStaticMaterials({{Slot0, "Slot_0"}, {Slot1, "Slot_1"}});
    FTwoSlotDescription Shape;
    // The same ID is used for two corners here, unlike the constructor's A and B, and the refusal
    // comes back as a default triangle ID. The description gains no triangle, so the counts below
    // stay as they are.
    EXPECT_EQ(
        Shape.Description.CreateTriangle(Shape.Front, FVertexInstanceID(0), FVertexInstanceID(0), FVertexInstanceID(1)),
        FTriangleID())
        << "a corner used twice is refused at once";

    ASSERT_TRUE(Mesh->BuildFromMeshDescriptions({&Shape.Description}, {.bBuildSimpleCollision = true}));
    const FStaticMeshLODResources& LOD = Mesh->GetRenderData()->LODResources[0];
    EXPECT_EQ(LOD.NumTexCoords, 2);
    // Two quads of two triangles make 4, and the twelve corners less the four of the dropped
    // triangles make 8.
    EXPECT_EQ(LOD.GetNumTriangles(), 4);
    EXPECT_EQ(LOD.GetNumVertices(), 8) << "corners of dropped triangles are not kept";
    ASSERT_EQ(LOD.Sections.size(), 2u);
    EXPECT_EQ(LOD.Sections[0].MaterialIndex, 1);
    EXPECT_EQ(LOD.Sections[1].MaterialIndex, 0);
    // Section 0 has two triangles, which is indices 0 to 5 over vertices 0 to 3, so section 1
    // starts at index 6 and covers vertices 4 to 7.
    EXPECT_EQ(LOD.Sections[1].FirstIndex, 6u);
    EXPECT_EQ(LOD.Sections[1].NumTriangles, 2u);
    EXPECT_EQ(LOD.Sections[1].MinVertexIndex, 4u);
    EXPECT_EQ(LOD.Sections[1].MaxVertexIndex, 7u);
    EXPECT_EQ(LOD.Vertices[2].UVs[0], FVector2D(1, 1));
    EXPECT_EQ(LOD.Vertices[2].UVs[1], FVector2D(0.5, 0.25));
    // The colour is scaled straight to bytes and rounded: 0.25 * 255 = 63.75 gives 64, and 0.5 *
    // 255 = 127.5 gives 128. An sRGB curve would give brighter values.
    EXPECT_EQ(LOD.Vertices[2].Color, FColor(64, 128, 255));
    EXPECT_TRUE(Mesh->GetBoundingBox().Equals(FBox(FVector(0, 0, 0), FVector(100, 100, 200))));
    EXPECT_TRUE(Mesh->IsCollisionRequested());
    EXPECT_EQ(Mesh->GetMaterial(1), Slot1);
    EXPECT_EQ(Mesh->GetMaterial(2), nullptr);
}

TEST(StaticMeshTest, BuildWithoutTrianglesFailsAndLeavesTheMeshEmpty)
{
    FRootObjectScope Scope;
    // Starting from a mesh that has render data proves that a failed build clears the old data,
    // rather than leaving it in place.
    UStaticMesh* const Mesh = MakeBoxMesh(Scope);
    ASSERT_NE(Mesh->GetRenderData(), nullptr);
    FMeshDescription Empty;
    // A polygon group without triangles and an empty list of descriptions are two ways to have
    // nothing to build, and both must fail.
    Empty.CreatePolygonGroup();
    EXPECT_FALSE(Mesh->BuildFromMeshDescriptions({&Empty}));
    EXPECT_FALSE(Mesh->BuildFromMeshDescriptions({}));
    EXPECT_EQ(Mesh->GetRenderData(), nullptr);
    EXPECT_EQ(Mesh->GetNumTriangles(0), 0);
}

TEST(StaticMeshComponentTest, OverrideMaterialsWinOverTheMeshSlots)
{
    FRootObjectScope Scope;
    UMaterial* const MeshMaterial = Scope.Make<UMaterial>();
    UMaterial* const Override = Scope.Make<UMaterial>();
    UStaticMesh* const Mesh = MakeBoxMesh(Scope);
    Mesh->SetStaticMaterials({{MeshMaterial, "Slot_0"}, {MeshMaterial, "Slot_1"}});
    UStaticMeshComponent* const Component = Scope.Make<UStaticMeshComponent>();
    // The return value tells whether the mesh changed, so setting the same one again gives false.
    EXPECT_TRUE(Component->SetStaticMesh(Mesh));
    EXPECT_FALSE(Component->SetStaticMesh(Mesh));
    Component->SetMaterial(1, Override);
    EXPECT_EQ(Component->GetNumMaterials(), 2);
    EXPECT_EQ(Component->GetMaterial(0), MeshMaterial);
    EXPECT_EQ(Component->GetMaterial(1), Override);
    // A null override counts as no override, and the slot falls back to the mesh's own material.
    Component->SetMaterial(1, nullptr);
    EXPECT_EQ(Component->GetMaterial(1), MeshMaterial);

    Component->SetWorldLocation(FVector(0, 0, -100));
    EXPECT_TRUE(Component->Bounds.GetBox().Equals(FBox(FVector(0, 0, -100), FVector(100, 100, 100))));
    // Once its mesh is being destroyed, the component reports none. Slot 0 has no override, so its
    // material goes with the mesh.
    Mesh->ConditionalBeginDestroy();
    EXPECT_EQ(Component->GetStaticMesh(), nullptr);
    EXPECT_EQ(Component->GetMaterial(0), nullptr);
}

TEST(InstancedStaticMeshComponentTest, RemovalMovesOnlyTheIndicesItMustMove)
{
    struct FCase
    {
        bool bSwap;
        std::vector<double> ExpectedXAfterRemovingIndex1;
    };
    // Removing index 1 from X = 0, 100, 200, 300, 400 with swap moves the last instance, 400, into
    // the gap. Without swap the later ones shift down by one and keep their order.
    for (const FCase& Case : {FCase{true, {0, 400, 200, 300}}, FCase{false, {0, 200, 300, 400}}})
    {
        FRootObjectScope Scope;
        UInstancedStaticMeshComponent* const Instances = Scope.Make<UInstancedStaticMeshComponent>();
        Instances->bSupportRemoveAtSwap = Case.bSwap;
        for (int32 Index = 0; Index < 5; ++Index)
        {
            // Yaw is tied to X, 10 degrees for every 100 units, so X / 10 gives the yaw that must
            // have travelled with the instance.
            EXPECT_EQ(Instances->AddInstance(FTransform(FRotator(0, 10.0 * Index, 0), FVector(100.0 * Index, 0, 0))),
                      Index);
        }
        ASSERT_TRUE(Instances->RemoveInstance(1));
        // Four instances are left, so index 4, valid a moment ago, is now past the end.
        EXPECT_FALSE(Instances->RemoveInstance(4));
        ASSERT_EQ(Instances->GetInstanceCount(), 4);
        for (int32 Index = 0; Index < 4; ++Index)
        {
            FTransform Transform;
            ASSERT_TRUE(Instances->GetInstanceTransform(Index, Transform));
            const double X = Case.ExpectedXAfterRemovingIndex1[Index];
            EXPECT_NEAR(Transform.GetLocation().X, X, 1e-9) << "swap " << Case.bSwap << " index " << Index;
            EXPECT_NEAR(Transform.Rotator().Yaw, X / 10.0, 1e-6) << "the rotation moved with its instance";
        }
    }
}

TEST(InstancedStaticMeshComponentTest, BoundsOfTurnedScaledAndFlattenedInstancesMatchTheirMovedCorners)
{
    FRootObjectScope Scope;
    UInstancedStaticMeshComponent* const Instances = Scope.Make<UInstancedStaticMeshComponent>();
    Instances->SetStaticMesh(MakeBoxMesh(Scope));
    Instances->SetWorldTransform(FTransform(FRotator(0, 30, 0), FVector(250, -40, 10), FVector(1.5)));
    // One case is turned with uneven scale, one is mirrored by a negative scale, and one is
    // flattened to a point by zero scale. The component's own scale is even, so combining it with
    // a case brings in no shear.
    const FTransform Cases[] = {
        FTransform(FRotator(10, 45, -20), FVector(100, 200, 0), FVector(1, 2, 0.5)),
        FTransform(FRotator(0, 173, 0), FVector(-900, 30, 5), FVector(-1, 1, 3)),
        FTransform(FQuat::Identity, FVector(40, 40, 40), FVector::ZeroVector),
    };
    FBox Expected;
    for (const FTransform& Case : Cases)
    {
        Instances->AddInstance(Case, false);
        // The product applies the instance's transform first and the component's second; the other
        // order would place the boxes elsewhere.
        Expected += Instances->GetStaticMesh()->GetBoundingBox().TransformBy(Case * Instances->GetComponentTransform());
    }
    Instances->UpdateBounds();
    EXPECT_TRUE(Instances->Bounds.GetBox().Equals(Expected, 1e-6))
        << Instances->Bounds.GetBox().ToString() << " against " << Expected.ToString();
}

TEST(InstancedStaticMeshComponentTest, WorldSpaceTransformsAndPerInstanceBounds)
{
    FRootObjectScope Scope;
    UInstancedStaticMeshComponent* const Instances = Scope.Make<UInstancedStaticMeshComponent>();
    Instances->SetWorldLocation(FVector(1000, 0, 0));
    FBoxSphereBounds Bounds;
    EXPECT_FALSE(Instances->GetInstanceBounds(0, Bounds));

    const int32 First = Instances->AddInstance(FTransform(FVector(1500, 0, 0)), true);
    const int32 Second = Instances->AddInstance(FTransform(FRotator::ZeroRotator, FVector(0, 0, 0), FVector(2)));
    FTransform Relative;
    ASSERT_TRUE(Instances->GetInstanceTransform(First, Relative));
    // World X 1500 less the component's 1000 is stored as 500.
    EXPECT_NEAR(Relative.GetLocation().X, 500.0, 1e-9);
    EXPECT_FALSE(Instances->GetInstanceBounds(First, Bounds)) << "no mesh, no bounds";

    Instances->SetStaticMesh(MakeBoxMesh(Scope));
    ASSERT_TRUE(Instances->GetInstanceBounds(First, Bounds));
    EXPECT_TRUE(Bounds.GetBox().Equals(FBox(FVector(1500, 0, 0), FVector(1600, 100, 200)), 1e-9));
    ASSERT_TRUE(Instances->GetInstanceBounds(Second, Bounds));
    // Second sits at the component's origin at scale 2, so the 100 by 100 by 200 mesh reaches from
    // 1000 to 1200 in X, to 200 in Y and to 400 in Z.
    EXPECT_TRUE(Bounds.GetBox().Equals(FBox(FVector(1000, 0, 0), FVector(1200, 200, 400)), 1e-9));
    EXPECT_TRUE(Instances->Bounds.GetBox().Equals(FBox(FVector(1000, 0, 0), FVector(1600, 200, 400)), 1e-9));
    // The query box is in world space. It lies within First's 1500 to 1600, and Second ends at
    // 1200.
    EXPECT_EQ(Instances->GetInstancesOverlappingBox(FBox(FVector(1550, 50, 50), FVector(1560, 60, 60))),
              std::vector<int32>{First});
    Instances->AddInstance(FTransform(FVector(-3000, 0, 0)), true);
    EXPECT_TRUE(Instances->Bounds.GetBox().Equals(FBox(FVector(-3000, 0, 0), FVector(1600, 200, 400)), 1e-9))
        << "an added instance grows the bounds";

    ASSERT_TRUE(Instances->UpdateInstanceTransform(First, FTransform(FVector(0, 5000, 0)), true, true));
    FTransform World;
    ASSERT_TRUE(Instances->GetInstanceTransform(First, World, true));
    EXPECT_TRUE(World.GetLocation().Equals(FVector(0, 5000, 0), 1e-9));
    EXPECT_FALSE(Instances->UpdateInstanceTransform(7, FTransform()));
    EXPECT_FALSE(Instances->GetInstanceTransform(-1, World));
}

TEST(InstancedStaticMeshComponentTest, BatchUpdateMovesARunAndRefusesARangePastTheEnd)
{
    FRootObjectScope Scope;
    UInstancedStaticMeshComponent* const Instances = Scope.Make<UInstancedStaticMeshComponent>();
    Instances->SetStaticMesh(MakeBoxMesh(Scope));
    Instances->SetWorldLocation(FVector(1000, 0, 0));
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Instances->AddInstance(FTransform(FVector(100.0 * Index, 0, 0)));
    }
    const std::vector<FTransform> Moved = {FTransform(FVector(0, 3000, 0)), FTransform(FVector(0, -3000, 0))};
    // Two transforms from index 2 would need indices 2 and 3, but there are three instances. The
    // whole batch is refused, including the part that would fit.
    EXPECT_FALSE(Instances->BatchUpdateInstancesTransforms(2, Moved, true, true));
    EXPECT_FALSE(Instances->BatchUpdateInstancesTransforms(-1, Moved, true, true));
    FTransform Transform;
    ASSERT_TRUE(Instances->GetInstanceTransform(2, Transform));
    EXPECT_NEAR(Transform.GetLocation().X, 200.0, 1e-9) << "a refused batch changes nothing";

    ASSERT_TRUE(Instances->BatchUpdateInstancesTransforms(1, Moved, true, true, true));
    ASSERT_TRUE(Instances->GetInstanceTransform(1, Transform, true));
    EXPECT_TRUE(Transform.GetLocation().Equals(FVector(0, 3000, 0), 1e-9));
    ASSERT_TRUE(Instances->GetInstanceTransform(2, Transform));
    EXPECT_TRUE(Transform.GetLocation().Equals(FVector(-1000, -3000, 0), 1e-9)) << "stored relative to the component";
    // Instance 0 still spans X 1000 to 1100. The moved ones start at X 0 and reach from Y -3000 up
    // to 3000 plus the mesh's 100, which gives this box.
    EXPECT_TRUE(Instances->Bounds.GetBox().Equals(FBox(FVector(0, -3000, 0), FVector(1100, 3100, 200)), 1e-9))
        << "the bounds follow the batch";
}
