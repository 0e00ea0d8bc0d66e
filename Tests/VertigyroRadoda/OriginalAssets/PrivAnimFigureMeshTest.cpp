/*
 * Builds small figures in memory from skeleton rows and clips, runs them through the mesh builder
 * and reads the vertices back from the component. Each frame owns two neighbouring sections, 2 *
 * frame for the body and 2 * frame + 1 for textured heads, and changing frames only changes which
 * sections are visible. The helpers keep poses, sizes and scales simple enough for the expected
 * bounds to be worked out by hand.
 */
#include "OriginalAssets/PrivAnimFigureMesh.h"

#include "OriginalData/Figures/FigureAdjustments.h"
#include "OriginalData/Figures/PrivAnimDf.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

namespace
{
// In these tests kind 1 builds a box, kind 9 a head and kind 0 nothing. Boxes take their width
// from SizeB and heads their radius from SizeA.
FPrivAnimSkeletonRow MakeRow(uint8 Kind, std::string Name, float SizeA = 1.0f, float SizeB = 2.0f)
{
    FPrivAnimSkeletonRow Row;
    Row.Kind = Kind;
    // Rows are drawn with flag 1; the adjustment test sets 2 on a row to have it skipped.
    Row.Flags = 1;
    Row.PartName = std::move(Name);
    Row.SizeA = SizeA;
    Row.SizeB = SizeB;
    return Row;
}

// Every part of every frame runs from (0, 0, 0) to (0, 0, 10) at a byte scale of 1.
FPrivAnimClip MakeClip(int32 Frames, int32 Parts)
{
    FPrivAnimClip Clip;
    Clip.Name = "walk";
    Clip.FrameCount = Frames;
    Clip.PartCount = Parts;
    // Stored z runs downwards, so -10 in the pose comes out as +10 in the mesh.
    Clip.Poses.assign(static_cast<std::size_t>(Frames * Parts), FPrivAnimPose{.Z1 = 0, .Z2 = -10});
    return Clip;
}

FFigureBuildOptions NoSizeStep()
{
    FFigureBuildOptions Options;
    // With no size step the parts keep the sizes of their rows, and exact bounds can be expected.
    Options.PartSizeStep = 0.0f;
    return Options;
}

std::vector<FColor> MakePalette()
{
    std::vector<FColor> Palette;
    for (int32 Index = 0; Index < 256; ++Index)
    {
        // Red carries the index, so a wrong palette entry shows at once. Green is 0 throughout,
        // which keeps the fallback colour from being mistaken for an entry.
        Palette.push_back(FColor(static_cast<uint8>(Index), 0, 255, 255));
    }
    return Palette;
}

// Positions of a section, bounded.
FBox SectionBounds(const FProcMeshSection& Section)
{
    // The box starts out empty, so the first vertex sets both corners and the origin is not drawn
    // in.
    FBox Bounds(ForceInit);
    for (const FProcMeshVertex& Vertex : Section.ProcVertexBuffer)
    {
        Bounds += Vertex.Position;
    }
    return Bounds;
}

// Every triangle winds clockwise seen from outside: its right-handed normal points at Centre.
void ExpectWoundClockwiseFromOutside(const FProcMeshSection& Section, const FVector& Centre)
{
    for (std::size_t Index = 0; Index + 2 < Section.ProcIndexBuffer.size(); Index += 3)
    {
        const FVector A = Section.ProcVertexBuffer[Section.ProcIndexBuffer[Index]].Position;
        const FVector B = Section.ProcVertexBuffer[Section.ProcIndexBuffer[Index + 1]].Position;
        const FVector C = Section.ProcVertexBuffer[Section.ProcIndexBuffer[Index + 2]].Position;
        const FVector Normal = FVector::CrossProduct(B - A, C - A);
        // The vector from Centre to the triangle's middle points outwards, so a negative product
        // means that the normal points inwards. This holds for convex shapes with Centre inside
        // them, such as the boxes and heads here.
        EXPECT_LT(FVector::DotProduct(Normal, (A + B + C) / 3.0 - Centre), 0.0) << "triangle " << Index / 3;
    }
}

const FFigureScale UnitScale{1.0f, 0.0f};
const FFigureAdjustments NoAdjustments;
} // namespace

TEST(PrivAnimFigureMeshTest, BuildsTwoSectionsPerFrameAndShowsOneFrame)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Component = Scope.Make<UProceduralMeshComponent>();
    FPrivAnimFigure Figure;
    // One box and one head, so the section each of them lands in can be told apart.
    Figure.SkeletonRows = {MakeRow(1, "body"), MakeRow(9, "head")};
    const FPrivAnimClip Clip = MakeClip(8, 2);
    // Starts as true, so the false afterwards must have been written by the builder.
    bool bTexturedHead = true;
    ASSERT_TRUE(BuildPrivAnimFigureMesh(Component, Figure, Clip, MakePalette(), NoSizeStep(), UnitScale, NoAdjustments,
                                        bTexturedHead));
    EXPECT_FALSE(bTexturedHead);
    // Eight frames with two sections each. The head section exists even when it is empty, which
    // keeps the 2 * frame numbering valid.
    ASSERT_EQ(Component->GetNumSections(), 16);
    for (int32 Section = 0; Section < 16; ++Section)
    {
        // A fresh build shows frame 0, which is sections 0 and 1.
        EXPECT_EQ(Component->IsMeshSectionVisible(Section), Section < 2) << Section;
        EXPECT_EQ(Component->GetProcMeshSection(Section)->ProcVertexBuffer.empty(), Section % 2 == 1)
            << "untextured heads go into the body section: " << Section;
        EXPECT_FALSE(Component->GetProcMeshSection(Section)->bEnableCollision);
    }

    // Frame -1 wraps to the last frame, 7, and so to sections 14 and 15.
    ShowFigureFrameSections(Component, 8, -1, true);
    for (int32 Section = 0; Section < 16; ++Section)
    {
        EXPECT_EQ(Component->IsMeshSectionVisible(Section), Section >= 14) << Section;
    }
    // Frame 17 wraps to 17 mod 8 = 1. With the head switched off, only its body section 2 is shown
    // and section 3 stays hidden.
    ShowFigureFrameSections(Component, 8, 17, false);
    for (int32 Section = 0; Section < 16; ++Section)
    {
        EXPECT_EQ(Component->IsMeshSectionVisible(Section), Section == 2) << Section;
    }
    // No frames leaves nothing to wrap by, and a null component has nothing to show. Both calls
    // must return without a change, so section 2 is still visible afterwards.
    ShowFigureFrameSections(Component, 0, 3, true);
    ShowFigureFrameSections(nullptr, 8, 3, true);
    EXPECT_TRUE(Component->IsMeshSectionVisible(2));
}

TEST(PrivAnimFigureMeshTest, RefusesAMismatchedClipAndLeavesTheComponentAsItWas)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Component = Scope.Make<UProceduralMeshComponent>();
    // A triangle put there beforehand, to show that a refusal comes before the component is
    // cleared.
    Component->CreateMeshSection_LinearColor(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}, {}, {}, {}, false);
    FPrivAnimFigure Figure;
    Figure.SkeletonRows = {MakeRow(1, "body")};
    bool bTexturedHead = false;
    // The clip has two parts for a single skeleton row, so its poses cannot be matched to rows.
    EXPECT_FALSE(BuildPrivAnimFigureMesh(Component, Figure, MakeClip(4, 2), MakePalette(), NoSizeStep(), UnitScale,
                                         NoAdjustments, bTexturedHead));
    // The part count fits here, but the clip has no frames.
    EXPECT_FALSE(BuildPrivAnimFigureMesh(Component, Figure, MakeClip(0, 1), MakePalette(), NoSizeStep(), UnitScale,
                                         NoAdjustments, bTexturedHead));
    EXPECT_FALSE(BuildPrivAnimFigureMesh(nullptr, Figure, MakeClip(1, 1), MakePalette(), NoSizeStep(), UnitScale,
                                         NoAdjustments, bTexturedHead));
    ASSERT_EQ(Component->GetNumSections(), 1);
    EXPECT_EQ(Component->GetProcMeshSection(0)->ProcVertexBuffer.size(), 3u);
}

TEST(PrivAnimFigureMeshTest, BoxesReachPastTheirEndsAndSquashAlongWorldX)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Component = Scope.Make<UProceduralMeshComponent>();
    FPrivAnimFigure Figure;
    Figure.SkeletonRows = {MakeRow(1, "body")};
    bool bTexturedHead = false;
    ASSERT_TRUE(BuildPrivAnimFigureMesh(Component, Figure, MakeClip(1, 1), MakePalette(), NoSizeStep(), UnitScale,
                                        NoAdjustments, bTexturedHead));
    const FProcMeshSection& Body = *Component->GetProcMeshSection(0);
    // Six faces with four vertices of their own, and two triangles a face: 6 * 4 = 24 and 6 * 2 *
    // 3 = 36.
    EXPECT_EQ(Body.ProcVertexBuffer.size(), 24u);
    EXPECT_EQ(Body.ProcIndexBuffer.size(), 36u);
    // Half-width SizeB / 2 = 1, depth ratio 0.6 along x; one half-width past each end.
    const FBox Bounds = SectionBounds(Body);
    // Along z the part runs from 0 to 10, and one half-width more at each end gives -1 to 11.
    EXPECT_TRUE(Bounds.Min.Equals(FVector(-0.6, -1, -1), 1e-6)) << Bounds.Min.ToString();
    EXPECT_TRUE(Bounds.Max.Equals(FVector(0.6, 1, 11), 1e-6)) << Bounds.Max.ToString();
    ExpectWoundClockwiseFromOutside(Body, FVector(0, 0, 5));
}

TEST(PrivAnimFigureMeshTest, HeadsAreEllipsoidsTexturedInTheirOwnSection)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Component = Scope.Make<UProceduralMeshComponent>();
    FPrivAnimFigure Figure;
    // SizeA is 4, which becomes the head's radius along the part.
    Figure.SkeletonRows = {MakeRow(9, "head", 4.0f)};
    FFigureBuildOptions Options = NoSizeStep();
    Options.bTexturedHead = true;
    bool bTexturedHead = false;
    ASSERT_TRUE(BuildPrivAnimFigureMesh(Component, Figure, MakeClip(1, 1), MakePalette(), Options, UnitScale,
                                        NoAdjustments, bTexturedHead));
    EXPECT_TRUE(bTexturedHead);
    EXPECT_TRUE(Component->GetProcMeshSection(0)->ProcVertexBuffer.empty());
    const FProcMeshSection& Head = *Component->GetProcMeshSection(1);
    // 16 pole triangles and 24 quads.
    EXPECT_EQ(Head.ProcVertexBuffer.size(), 16u * 3 + 24 * 4);
    // That makes 48 + 96 = 144 vertices and (16 + 48) * 3 = 192 indices.
    EXPECT_EQ(Head.ProcIndexBuffer.size(), (16u + 24 * 2) * 3);
    // Across the part the radius is three quarters of the one along it, 3 against 4.
    const double A = 0.75 * 4.0;
    const double B = 4.0;
    for (const FProcMeshVertex& Vertex : Head.ProcVertexBuffer)
    {
        const FVector P = Vertex.Position;
        // The ellipsoid equation is taken about the origin, so the head sits on the part's first
        // end and not on its middle at z = 5.
        EXPECT_NEAR(P.X * P.X / (A * A) + P.Y * P.Y / (A * A) + P.Z * P.Z / (B * B), 1.0, 1e-5);
        EXPECT_GT(FVector::DotProduct(Vertex.Normal, P), 0.0);
        EXPECT_EQ(Vertex.Color, FColor::White);
        EXPECT_GE(Vertex.UV0.X, 0.0);
        // u may run past 1 by an eighth, so the upper bound is 1.125.
        EXPECT_LE(Vertex.UV0.X, 1.125);
    }
    EXPECT_FLOAT_EQ(Head.ProcVertexBuffer[0].UV0.X, 0.5f) << "u starts at the head offset";
    ExpectWoundClockwiseFromOutside(Head, FVector(0, 0, 0));
}

TEST(PrivAnimFigureMeshTest, ColoursComeFromThePaletteSlotShiftedByTheVariant)
{
    struct FCase
    {
        uint8 Slot;
        uint8 FixedColor;
        int32 Variant;
        std::optional<int32> PaletteIndex; // none: the fallback colour
    };
    // The index is slot * 16 + 36, so slot 2 gives 68, slot 1 gives 52 and slot 13 gives 244, the
    // last one inside 256 entries. Slot 14 needs the fixed colour to reach 260, as the modulo
    // would turn it into slot 0.
    const FCase Cases[] = {
        {2, 0, 0, 2 * 16 + 36},   {2, 0, 13, 1 * 16 + 36}, // (2 + 13) mod 14
        {2, 1, 13, 2 * 16 + 36},                           // a fixed colour ignores the variant
        {14, 1, 0, std::nullopt},                          // index 260
        {13, 0, 0, 13 * 16 + 36},
    };
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Component = Scope.Make<UProceduralMeshComponent>();
    const std::vector<FColor> Palette = MakePalette();
    // All cases share one component, so each build also has to replace the section of the one
    // before.
    for (const FCase& Case : Cases)
    {
        FPrivAnimFigure Figure;
        Figure.SkeletonRows = {MakeRow(1, "body")};
        Figure.SkeletonRows[0].ColorSlot = Case.Slot;
        Figure.SkeletonRows[0].FixedColor = Case.FixedColor;
        FFigureBuildOptions Options = NoSizeStep();
        Options.ColorVariant = Case.Variant;
        bool bTexturedHead = false;
        ASSERT_TRUE(BuildPrivAnimFigureMesh(Component, Figure, MakeClip(1, 1), Palette, Options, UnitScale,
                                            NoAdjustments, bTexturedHead));
        const FLinearColor Expected = Case.PaletteIndex
                                          ? FLinearColor(Palette[static_cast<std::size_t>(*Case.PaletteIndex)])
                                          : FLinearColor(0.6f, 0.55f, 0.5f, 1.0f);
        // The expected colour is turned into bytes with the sRGB flag off, and the vertex colour
        // must match it byte for byte.
        EXPECT_EQ(Component->GetProcMeshSection(0)->ProcVertexBuffer[0].Color, Expected.ToFColor(false))
            << int32(Case.Slot) << " " << Case.Variant;
    }
}

TEST(PrivAnimFigureMeshTest, AdjustmentsHideScaleAndShiftParts)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Component = Scope.Make<UProceduralMeshComponent>();
    FPrivAnimFigure Figure;
    Figure.Name = "Blonde";
    Figure.SkeletonRows = {MakeRow(1, "body"), MakeRow(1, "legs"), MakeRow(0, "none"), MakeRow(1, "mask")};
    Figure.SkeletonRows[3].Flags = 2;
    // The clip counts all four rows, including the two that are not drawn, because poses are
    // matched to rows and not to visible parts.
    const FPrivAnimClip Clip = MakeClip(3, 4);
    const FFigureScale Scale{2.0f, 0.0f};
    bool bTexturedHead = false;

    ASSERT_TRUE(BuildPrivAnimFigureMesh(Component, Figure, Clip, MakePalette(), NoSizeStep(), Scale, NoAdjustments,
                                        bTexturedHead));
    // A copy of the bounds, since the next build replaces the section. Body and legs have the same
    // pose and size, so these are also the bounds of either box alone.
    const FBox Plain = SectionBounds(*Component->GetProcMeshSection(0));
    EXPECT_EQ(Component->GetProcMeshSection(0)->ProcVertexBuffer.size(), 48u) << "kind 0 and masked parts are skipped";

    FFigureAdjustments Identity;
    // An entry that holds only default values must leave the mesh as it was.
    Identity.PartsByFigure["BLONDE"]["BODY"] = FFigurePartAdjustment();
    ASSERT_TRUE(
        BuildPrivAnimFigureMesh(Component, Figure, Clip, MakePalette(), NoSizeStep(), Scale, Identity, bTexturedHead));
    EXPECT_TRUE(SectionBounds(*Component->GetProcMeshSection(0)).Min.Equals(Plain.Min, 1e-9));
    EXPECT_TRUE(SectionBounds(*Component->GetProcMeshSection(0)).Max.Equals(Plain.Max, 1e-9));

    FFigureAdjustments Hidden;
    // The lookup creates an entry with default values, so visibility is the only thing changed for
    // the legs.
    Hidden.PartsByFigure["Blonde"]["legs"].bVisible = false;
    ASSERT_TRUE(
        BuildPrivAnimFigureMesh(Component, Figure, Clip, MakePalette(), NoSizeStep(), Scale, Hidden, bTexturedHead));
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        // One box of 24 vertices is left, and the part has to be gone from every frame's body
        // section, not just the visible one.
        EXPECT_EQ(Component->GetProcMeshSection(2 * Frame)->ProcVertexBuffer.size(), 24u) << Frame;
    }

    // Twice as long along the part, shifted 3 bytes (6 units) along world y.
    FFigureAdjustments Stretched;
    FFigurePartAdjustment& Body = Stretched.PartsByFigure["Blonde"]["body"];
    Body.Scale = FVector(1, 1, 2);
    Body.Offset = FVector(0, 3, 0);
    // The legs are hidden because their unmoved box would otherwise widen the bounds and spoil the
    // comparison.
    Stretched.PartsByFigure["Blonde"]["legs"].bVisible = false;
    ASSERT_TRUE(
        BuildPrivAnimFigureMesh(Component, Figure, Clip, MakePalette(), NoSizeStep(), Scale, Stretched, bTexturedHead));
    const FBox Moved = SectionBounds(*Component->GetProcMeshSection(0));
    // The doubling covers the overhang past both ends too. The unchanged centre in z shows that
    // the part is scaled about its middle and not from its first end.
    EXPECT_NEAR(Moved.GetSize().Z, Plain.GetSize().Z * 2, 1e-9);
    EXPECT_NEAR(Moved.GetCenter().Z, Plain.GetCenter().Z, 1e-9);
    // The offset is in bytes and goes through the scale of 2, so 3 becomes 6.
    EXPECT_NEAR(Moved.GetCenter().Y, Plain.GetCenter().Y + 6, 1e-9);
    for (const FProcMeshVertex& Vertex : Component->GetProcMeshSection(0)->ProcVertexBuffer)
    {
        // An uneven scale would also stretch the normals, so they have to be brought back to
        // length 1.
        EXPECT_NEAR(Vertex.Normal.Size(), 1.0, 1e-9);
    }
}
