/*
 * Exercises how a procedural mesh component builds, updates, clears and shares its sections. Most
 * tests pass the arrays of a small quad to the create or update calls and compare the stored
 * section with them. The sharing tests follow section pointers and data ids to tell one common
 * buffer from separate copies. They inspect sections through const references, because the mutable
 * getter counts as an edit and changes the data id.
 */
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Materials/Material.h"
#include "Render/Materials/MaterialInstanceDynamic.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One quad as parallel arrays: entry i of each array describes vertex i. Apart from the first two
// normals, the entries within a vertex array differ, so a shifted or swapped array shows up in the
// comparisons. The fourth corner is raised to Z 10 to give the bounds some height.
struct FQuadArrays
{
    std::vector<FVector> Positions = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 10}};
    std::vector<int32> Triangles = {0, 1, 2, 0, 2, 3};
    std::vector<FVector> Normals = {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    std::vector<FVector2D> UV0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<FVector2D> UV1 = {{0.5, 0.5}, {0.25, 0}, {0, 0.25}, {1, 1}};
    std::vector<FLinearColor> Colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}};
    // Only the last entry asks for a flipped Y tangent, so the flag is tested in both states.
    std::vector<FProcMeshTangent> Tangents = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {FVector(1, 0, 0), true}};
};

// Allows 1e-9 per component and prints both vectors, since a bare EXPECT_TRUE would report only
// false. A failure is reported at the line inside this helper, so the printed values are what
// identifies the caller's check.
void ExpectVector(const FVector& Actual, const FVector& Expected)
{
    EXPECT_TRUE(Actual.Equals(Expected, 1e-9)) << Actual.ToString() << " vs " << Expected.ToString();
}
} // namespace

TEST(ProceduralMeshComponentTest, SectionKeepsEveryArrayItWasGiven)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Mesh = Scope.Make<UProceduralMeshComponent>();
    const FQuadArrays Quad;
    // Creating section 2 on an empty component also brings sections 0 and 1 into being, both
    // empty. The last two arguments turn collision on and sRGB conversion off.
    Mesh->CreateMeshSection_LinearColor(2, Quad.Positions, Quad.Triangles, Quad.Normals, Quad.UV0, Quad.UV1, {}, {},
                                        Quad.Colors, Quad.Tangents, true, false);

    // Stops the test here if the count is wrong, because the getters below are dereferenced
    // without a null check.
    ASSERT_EQ(Mesh->GetNumSections(), 3);
    EXPECT_EQ(Mesh->GetProcMeshSection(0)->ProcVertexBuffer.size(), 0u);
    const FProcMeshSection& Section = *Mesh->GetProcMeshSection(2);
    ASSERT_EQ(Section.ProcVertexBuffer.size(), 4u);
    EXPECT_EQ(Section.ProcIndexBuffer, (std::vector<uint32>{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(Section.bEnableCollision);
    EXPECT_TRUE(Section.bSectionVisible);
    // UV0 and UV1 were given while UV2 and UV3 were empty, which makes two channels; the unused
    // UV2 reads as zero below.
    EXPECT_EQ(Section.NumUVChannels, 2);
    for (std::size_t Index = 0; Index < 4; ++Index)
    {
        const FProcMeshVertex& Vertex = Section.ProcVertexBuffer[Index];
        ExpectVector(Vertex.Position, Quad.Positions[Index]);
        ExpectVector(Vertex.Normal, Quad.Normals[Index]);
        EXPECT_EQ(Vertex.UV0, Quad.UV0[Index]);
        EXPECT_EQ(Vertex.UV1, Quad.UV1[Index]);
        EXPECT_EQ(Vertex.UV2, FVector2D::ZeroVector);
        EXPECT_EQ(Vertex.Color, Quad.Colors[Index].ToFColor(false));
        ExpectVector(Vertex.Tangent.TangentX, Quad.Tangents[Index].TangentX);
        EXPECT_EQ(Vertex.Tangent.bFlipTangentY, Quad.Tangents[Index].bFlipTangentY);
    }
    // 0.5 * 255 is 127.5, which rounds up to 128. Alpha is scaled in the same way as the colour
    // channels.
    EXPECT_EQ(Section.ProcVertexBuffer[3].Color, FColor(128, 128, 128, 128));
    EXPECT_TRUE(Section.SectionLocalBox.Equals(FBox(FVector(0, 0, 0), FVector(100, 50, 10))));
}

TEST(ProceduralMeshComponentTest, ArraysOfTheWrongLengthTakeDefaultsAndBadTrianglesAreDropped)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Mesh = Scope.Make<UProceduralMeshComponent>();
    const FQuadArrays Quad;
    // One index past the vertices, one negative, and a trailing partial triangle.
    const std::vector<int32> Triangles = {0, 1, 2, 0, 2, 4, -1, 0, 1, 2, 3};
    // Four vertices get one normal, no UVs, one colour and no tangents, so none of these arrays
    // has the section's length.
    Mesh->CreateMeshSection_LinearColor(0, Quad.Positions, Triangles, {{0, 1, 0}}, {}, {FLinearColor::Red}, {}, false);

    const FProcMeshSection& Section = *Mesh->GetProcMeshSection(0);
    // Triangles are judged three indices at a time: (0, 1, 2) stays, (0, 2, 4) and (-1, 0, 1) go
    // as a whole, and the leftover 2, 3 never forms a triangle.
    EXPECT_EQ(Section.ProcIndexBuffer, (std::vector<uint32>{0, 1, 2}));
    EXPECT_FALSE(Section.bEnableCollision);
    // One UV channel is reported even though no UVs were given.
    EXPECT_EQ(Section.NumUVChannels, 1);
    // Vertex 1 lies beyond the one-entry arrays, so it shows the defaults: normal along +Z,
    // tangent along +X, white, and zero UVs.
    const FProcMeshVertex& Vertex = Section.ProcVertexBuffer[1];
    ExpectVector(Vertex.Normal, FVector(0, 0, 1));
    ExpectVector(Vertex.Tangent.TangentX, FVector(1, 0, 0));
    EXPECT_EQ(Vertex.Color, FColor::White);
    EXPECT_EQ(Vertex.UV0, FVector2D::ZeroVector);
}

TEST(ProceduralMeshComponentTest, SRGBConversionEncodesColoursBeforeQuantising)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Mesh = Scope.Make<UProceduralMeshComponent>();
    const std::vector<FVector> Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<FLinearColor> Colors(3, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
    // Both sections get the same linear 0.5 and differ only in the last argument. Without
    // conversion 0.5 * 255 rounds to 128; the sRGB curve first lifts 0.5 to about 0.735, which
    // gives 188.
    Mesh->CreateMeshSection_LinearColor(0, Positions, {0, 1, 2}, {}, {}, Colors, {}, false, false);
    Mesh->CreateMeshSection_LinearColor(1, Positions, {0, 1, 2}, {}, {}, Colors, {}, false, true);
    EXPECT_EQ(Mesh->GetProcMeshSection(0)->ProcVertexBuffer[0].Color, FColor(128, 128, 128));
    EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcVertexBuffer[0].Color, FColor(188, 188, 188));
}

TEST(ProceduralMeshComponentTest, UpdateChangesOnlyArraysOfTheSectionsLength)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Mesh = Scope.Make<UProceduralMeshComponent>();
    const FQuadArrays Quad;
    Mesh->CreateMeshSection_LinearColor(0, Quad.Positions, Quad.Triangles, Quad.Normals, Quad.UV0, Quad.Colors,
                                        Quad.Tangents, false);

    // Colours alone: no positions given.
    Mesh->UpdateMeshSection_LinearColor(0, {}, {}, {}, std::vector<FLinearColor>(4, FLinearColor::Black), {});
    // This reference is read again after the next update without being fetched anew, which relies
    // on an unshared section being updated in place.
    const FProcMeshSection& Section = *Mesh->GetProcMeshSection(0);
    EXPECT_EQ(Section.ProcVertexBuffer[0].Color, FColor::Black);
    ExpectVector(Section.ProcVertexBuffer[1].Position, FVector(100, 0, 0));

    std::vector<FVector> Moved = Quad.Positions;
    for (FVector& Position : Moved)
    {
        Position.Z += 1000;
    }
    // The positions match the section's four vertices and are taken. The single normal does not,
    // so vertex 3 keeps (1, 0, 0) from creation.
    Mesh->UpdateMeshSection_LinearColor(0, Moved, {{0, 0, -1}}, {}, {}, {});
    ExpectVector(Section.ProcVertexBuffer[3].Position, FVector(0, 50, 1010));
    ExpectVector(Section.ProcVertexBuffer[3].Normal, FVector(1, 0, 0));
    EXPECT_EQ(Section.ProcIndexBuffer.size(), 6u);
    // Moving the vertices must refresh the section box and the component's bounds: Z now runs from
    // 1000 to 1010, with its centre at 1005.
    EXPECT_NEAR(Section.SectionLocalBox.Min.Z, 1000.0, 1e-9);
    EXPECT_NEAR(Mesh->Bounds.Origin.Z, 1005.0, 1e-9);

    // A section that does not exist is left alone.
    Mesh->UpdateMeshSection_LinearColor(5, Moved, {}, {}, {}, {});
    EXPECT_EQ(Mesh->GetNumSections(), 1);
}

TEST(ProceduralMeshComponentTest, ClearHideAndMaterialsWorkPerSection)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Mesh = Scope.Make<UProceduralMeshComponent>();
    UMaterial* const Material = Scope.Make<UMaterial>();
    const FQuadArrays Quad;
    for (int32 Section = 0; Section < 3; ++Section)
    {
        Mesh->CreateMeshSection_LinearColor(Section, Quad.Positions, Quad.Triangles, {}, {}, {}, {}, false);
    }
    Mesh->SetMaterial(1, Material);
    Mesh->SetMeshSectionVisible(2, false);
    // The count follows the three sections, although only slot 1 was given a material.
    EXPECT_EQ(Mesh->GetNumMaterials(), 3);
    EXPECT_EQ(Mesh->GetMaterial(0), nullptr);
    EXPECT_EQ(Mesh->GetMaterial(1), Material);
    EXPECT_TRUE(Mesh->IsMeshSectionVisible(1));
    EXPECT_FALSE(Mesh->IsMeshSectionVisible(2));
    // An index past the last section reads as not visible instead of failing.
    EXPECT_FALSE(Mesh->IsMeshSectionVisible(7));

    // Clearing one section empties it but keeps its slot, so the indices of later sections do not
    // shift. ClearAllMeshSections at the end removes the slots themselves, and the getter then
    // returns null.
    Mesh->ClearMeshSection(1);
    EXPECT_EQ(Mesh->GetNumSections(), 3);
    EXPECT_TRUE(Mesh->GetProcMeshSection(1)->ProcVertexBuffer.empty());
    EXPECT_EQ(Mesh->GetMaterial(1), Material) << "materials belong to the component, not the section";

    // The new instance takes the slot's material as its parent and replaces it in the slot. A
    // second call finds the instance already there and returns it instead of stacking another on
    // top; slot 0 has no material to derive from and yields null.
    UMaterialInstanceDynamic* const Instance = Mesh->CreateDynamicMaterialInstance(1);
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->GetParent(), Material);
    EXPECT_EQ(Mesh->GetMaterial(1), Instance);
    EXPECT_EQ(Mesh->CreateDynamicMaterialInstance(1), Instance);
    EXPECT_EQ(Mesh->CreateDynamicMaterialInstance(0), nullptr);

    Instance->ConditionalBeginDestroy();
    EXPECT_EQ(Mesh->GetMaterial(1), nullptr) << "a destroyed material reads as none";

    Mesh->ClearAllMeshSections();
    EXPECT_EQ(Mesh->GetNumSections(), 0);
    EXPECT_EQ(Mesh->GetProcMeshSection(0), nullptr);
}

TEST(ProceduralMeshComponentTest, BoundsCoverEverySectionInWorldSpace)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Mesh = Scope.Make<UProceduralMeshComponent>();
    EXPECT_EQ(Mesh->Bounds.SphereRadius, 0.0);
    // The component is moved before it has any sections, so the bounds must apply this offset when
    // the sections arrive.
    Mesh->SetWorldLocation(FVector(1000, 0, 0));
    Mesh->CreateMeshSection_LinearColor(0, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {0, 1, 2}, {}, {}, {}, {}, false);
    Mesh->CreateMeshSection_LinearColor(3, {{-20, 0, 0}, {0, 0, 40}, {0, 5, 0}}, {0, 1, 2}, {}, {}, {}, {}, false);
    // Section 0 covers X 0 to 10 and Y 0 to 10; section 3 covers X -20 to 0, Y 0 to 5 and Z 0 to
    // 40. Their union, moved by 1000 along X, is the expected box.
    EXPECT_TRUE(Mesh->Bounds.GetBox().Equals(FBox(FVector(980, 0, 0), FVector(1010, 10, 40)), 1e-9))
        << Mesh->Bounds.GetBox().ToString();
}

// Cleared sections lend their storage to the next ones; nothing of the old data may show through.
TEST(ProceduralMeshComponentTest, ASmallerSectionAfterAClearHoldsOnlyItsOwnData)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Mesh = Scope.Make<UProceduralMeshComponent>();
    const FQuadArrays Quad;
    Mesh->CreateMeshSection_LinearColor(0, Quad.Positions, Quad.Triangles, Quad.Normals, Quad.UV0, Quad.UV1, {}, {},
                                        Quad.Colors, Quad.Tangents, true, false);
    const uint64 FirstId = Mesh->GetMeshSectionDataId(0);
    Mesh->ClearAllMeshSections();
    ASSERT_EQ(Mesh->GetNumSections(), 0);

    // Three vertices follow four, and they lie away from the origin, so a leftover vertex or an
    // old box would widen the result.
    const std::vector<FVector> Positions = {{-10, -20, 5}, {-5, -20, 5}, {-5, -15, 7}};
    // No optional array is passed, so each attribute must fall back to its default; the first
    // section's normals, UVs, colours or tangents would stand out in the loop below.
    Mesh->CreateMeshSection_LinearColor(0, Positions, {0, 1, 2}, {}, {}, {}, {}, {}, {}, {}, false, false);
    EXPECT_NE(Mesh->GetMeshSectionDataId(0), FirstId) << "the rebuilt section is new data to the renderer";
    const FProcMeshSection& Section = *Mesh->GetProcMeshSection(0);
    ASSERT_EQ(Section.ProcVertexBuffer.size(), 3u);
    EXPECT_EQ(Section.ProcIndexBuffer, (std::vector<uint32>{0, 1, 2}));
    EXPECT_FALSE(Section.bEnableCollision);
    EXPECT_EQ(Section.NumUVChannels, 1);
    for (std::size_t Index = 0; Index < 3; ++Index)
    {
        const FProcMeshVertex& Vertex = Section.ProcVertexBuffer[Index];
        ExpectVector(Vertex.Position, Positions[Index]);
        ExpectVector(Vertex.Normal, FVector(0, 0, 1));
        EXPECT_EQ(Vertex.UV0, FVector2D::ZeroVector);
        EXPECT_EQ(Vertex.UV1, FVector2D::ZeroVector);
        EXPECT_EQ(Vertex.Color, FColor::White);
        ExpectVector(Vertex.Tangent.TangentX, FVector(1, 0, 0));
        EXPECT_FALSE(Vertex.Tangent.bFlipTangentY);
    }
    EXPECT_TRUE(Section.SectionLocalBox.Equals(FBox(FVector(-10, -20, 5), FVector(-5, -15, 7))));
}

TEST(ProceduralMeshComponentTest, SharedSectionsAreCopiedOnlyWhenOneHolderEditsThem)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Owner = Scope.Make<UProceduralMeshComponent>();
    UProceduralMeshComponent* const Sharer = Scope.Make<UProceduralMeshComponent>();
    const FQuadArrays Quad;
    Owner->CreateMeshSection_LinearColor(0, Quad.Positions, Quad.Triangles, Quad.Normals, Quad.UV0, Quad.Colors,
                                         Quad.Tangents, false);
    // The sharer shows the owner's section 0 under its own index 1, and starts with it hidden.
    Sharer->SetSharedMeshSection(1, Owner->ShareMeshSection(0), false);

    // The const references select the const getter. Calling the mutable one on either component
    // would count as an edit and spoil the comparison of pointers and ids.
    const UProceduralMeshComponent& ConstOwner = *Owner;
    const UProceduralMeshComponent& ConstSharer = *Sharer;
    ASSERT_EQ(Sharer->GetNumSections(), 2);
    EXPECT_EQ(ConstSharer.GetProcMeshSection(1), ConstOwner.GetProcMeshSection(0)) << "one copy of the data";
    EXPECT_EQ(Sharer->GetMeshSectionDataId(1), Owner->GetMeshSectionDataId(0));
    EXPECT_FALSE(Sharer->IsMeshSectionVisible(1));
    EXPECT_TRUE(Owner->IsMeshSectionVisible(0));
    // The shared section is hidden on this component, yet its extent still counts towards the
    // bounds.
    EXPECT_TRUE(Sharer->Bounds.GetBox().IsInside(FVector(50, 25, 5)));

    // Visibility is each holder's own and leaves the data id alone.
    const uint32 Revision = Sharer->GetRenderStateRevision();
    const uint64 Id = Sharer->GetMeshSectionDataId(1);
    Sharer->SetMeshSectionVisible(1, true);
    // The revision must move so that the visibility change can be noticed, while the unchanged
    // data id says that the geometry is the same.
    EXPECT_NE(Sharer->GetRenderStateRevision(), Revision);
    EXPECT_EQ(Sharer->GetMeshSectionDataId(1), Id);
    Owner->SetMeshSectionVisible(0, false);
    EXPECT_TRUE(Sharer->IsMeshSectionVisible(1));

    // Either holder editing takes its own copy under a new id; the other keeps the original.
    Sharer->UpdateMeshSection_LinearColor(1, {}, {}, {}, std::vector<FLinearColor>(4, FLinearColor::Black), {});
    EXPECT_NE(ConstSharer.GetProcMeshSection(1), ConstOwner.GetProcMeshSection(0));
    EXPECT_NE(Sharer->GetMeshSectionDataId(1), Id);
    EXPECT_EQ(ConstSharer.GetProcMeshSection(1)->ProcVertexBuffer[0].Color, FColor::Black);
    EXPECT_EQ(ConstOwner.GetProcMeshSection(0)->ProcVertexBuffer[0].Color, FColor(255, 0, 0, 255));
    // The editing side takes the new id, so the owner's id still stands for the unchanged data.
    EXPECT_EQ(Owner->GetMeshSectionDataId(0), Id);
    // Fetching through the non-const pointer is what renews the id; the component is not told
    // about the write that follows.
    Owner->GetProcMeshSection(0)->ProcVertexBuffer[0].Position = FVector(-1, -1, -1);
    EXPECT_NE(Owner->GetMeshSectionDataId(0), Id) << "the mutable getter is for editing";

    // A buffer made on its own is sanitised like a hand-set section; null shows nothing.
    FProcMeshSection Loose;
    Loose.ProcVertexBuffer.resize(3);
    // With three vertices, (0, 1, 2) is valid, (0, 1, 7) points past the end, and the last 2 is an
    // incomplete triangle.
    Loose.ProcIndexBuffer = {0, 1, 2, 0, 1, 7, 2};
    Sharer->SetSharedMeshSection(0, FProcMeshSectionBuffer::Make(Loose), true);
    EXPECT_EQ(ConstSharer.GetProcMeshSection(0)->ProcIndexBuffer, (std::vector<uint32>{0, 1, 2}));
    Sharer->SetSharedMeshSection(0, nullptr, true);
    EXPECT_TRUE(ConstSharer.GetProcMeshSection(0)->ProcVertexBuffer.empty());
    EXPECT_EQ(Sharer->ShareMeshSection(5), nullptr);
    // Zero is the id of a section that does not exist.
    EXPECT_EQ(Sharer->GetMeshSectionDataId(5), 0u);
}

// A figure's clip change: a whole set of shared sections in place of whatever the component showed.
TEST(ProceduralMeshComponentTest, ASetOfSharedSectionsReplacesAllAndLivesWithItsHolder)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Mesh = Scope.Make<UProceduralMeshComponent>();
    const FQuadArrays Quad;
    // Starts with one section more than the set holds, so the replacement has to shrink the list
    // as well as overwrite it.
    for (int32 Section = 0; Section < 4; ++Section)
    {
        Mesh->CreateMeshSection_LinearColor(Section, Quad.Positions, Quad.Triangles, {}, {}, {}, {}, false);
    }
    FProcMeshSection Near;
    Near.ProcVertexBuffer.resize(3);
    Near.ProcIndexBuffer = {0, 1, 2};
    Near.ProcVertexBuffer[1].Position = FVector(10, 10, 10);
    FProcMeshSection Far = Near;
    Far.ProcVertexBuffer[2].Position = FVector(-30, 0, 0);
    auto Set = std::make_shared<std::vector<std::shared_ptr<const FProcMeshSectionBuffer>>>(
        std::vector<std::shared_ptr<const FProcMeshSectionBuffer>>{FProcMeshSectionBuffer::Make(Near), nullptr,
                                                                   FProcMeshSectionBuffer::Make(Far)});
    // A weak pointer lets the test see when the buffer dies without keeping it alive.
    const std::weak_ptr<const FProcMeshSectionBuffer> FarBuffer = (*Set)[2];

    // The second argument is the owner to keep alive while the sections are shown; the third is
    // how many leading sections are visible, here 0 and 1 but not 2.
    Mesh->SetSharedMeshSections(*Set, Set, 2);
    ASSERT_EQ(Mesh->GetNumSections(), 3) << "the old fourth section is gone";
    const UProceduralMeshComponent& ConstMesh = *Mesh;
    EXPECT_EQ(ConstMesh.GetProcMeshSection(0), &(*Set)[0]->GetSection()) << "shown, not copied";
    EXPECT_EQ(Mesh->GetMeshSectionDataId(2), (*Set)[2]->GetId());
    EXPECT_TRUE(ConstMesh.GetProcMeshSection(1)->ProcVertexBuffer.empty()) << "null is an empty section";
    // An empty section still has a data id, unlike an index outside the list, which reads as 0.
    EXPECT_NE(Mesh->GetMeshSectionDataId(1), 0u);
    EXPECT_TRUE(Mesh->IsMeshSectionVisible(0));
    EXPECT_TRUE(Mesh->IsMeshSectionVisible(1));
    EXPECT_FALSE(Mesh->IsMeshSectionVisible(2));
    // The -30 comes from section 2, which is hidden, so bounds cover hidden sections too.
    EXPECT_TRUE(Mesh->Bounds.GetBox().Equals(FBox(FVector(-30, 0, 0), FVector(10, 10, 10)), 1e-9))
        << "the bounds take the new sections: " << Mesh->Bounds.GetBox().ToString();

    // The sections hold the holder, not only their own buffers.
    Set.reset();
    // The test's own pointer is gone, so the component alone now keeps the set and its buffers
    // alive.
    EXPECT_FALSE(FarBuffer.expired());
    EXPECT_EQ(ConstMesh.GetProcMeshSection(2)->ProcVertexBuffer[2].Position, FVector(-30, 0, 0));
    // Showing an empty set drops the last hold on the old one, which frees its buffers.
    Mesh->SetSharedMeshSections({}, nullptr, 0);
    EXPECT_EQ(Mesh->GetNumSections(), 0);
    EXPECT_TRUE(FarBuffer.expired());
}
