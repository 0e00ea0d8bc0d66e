/*
 * Checks the mesh the pool draws: RebuildCardMesh turns live slots into geometry in two sections,
 * 0 for the bursts of puffs and 1 for dots, trails and shapes. The fixture puts the component 1000
 * cm ahead of a view at the origin, and since vertices are stored in the component's space, a
 * world x of 100 is read back as -900. Tests edit slots directly and rebuild by hand, and no time
 * passes. The later tests cover colours, the card material and shapes read from an install folder
 * that the fixture writes.
 */
#include "City/Effects/OriginalEffectSelectors.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "ParticlePoolTestWorld.h"
#include "VertigyroRadoda/City/Effects/EffectTestPalette.h"
#include "VertigyroRadoda/City/Effects/EffectTestSections.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using FWriter = FQuorlMeshFileWriter;

// Quad centres of a section, four corners at a time.
std::vector<FVector> QuadCentres(const UVertigyroParticleFXComponent& Pool, int32 SectionIndex)
{
    std::vector<FVector> Centres;
    const FProcMeshSection* const Section = Pool.MeshComponent->GetProcMeshSection(SectionIndex);
    if (!Section)
    {
        return Centres;
    }
    // Testing First + 3 leaves out an incomplete last group, such as the three vertices of a
    // closing triangle, and also keeps an empty section from being read.
    for (std::size_t First = 0; First + 3 < Section->ProcVertexBuffer.size(); First += 4)
    {
        FVector Sum(0.0);
        for (std::size_t Corner = 0; Corner < 4; ++Corner)
        {
            Sum += Section->ProcVertexBuffer[First + Corner].Position;
        }
        Centres.push_back(Sum / 4.0);
    }
    return Centres;
}

std::size_t VertexCount(const UVertigyroParticleFXComponent& Pool, int32 SectionIndex)
{
    const FProcMeshSection* const Section = Pool.MeshComponent->GetProcMeshSection(SectionIndex);
    return Section ? Section->ProcVertexBuffer.size() : 0;
}

// Seen from the origin looking along +x (no player camera: the view looks at the component,
// which stands 1000 cm ahead).
class VertigyroParticleFXMeshTest : public testing::Test
{
protected:
    VertigyroParticleFXMeshTest() { Test.Pool->SetWorldLocation(FVector(1000.0, 0.0, 0.0)); }

    void Rebuild() { Test.Pool->RebuildCardMesh(FVector(0.0)); }

    FParticlePoolTestWorld Test;
};
} // namespace

TEST_F(VertigyroParticleFXMeshTest, DotIsOneOriginalPixelSquare)
{
    ASSERT_NE(Test.Pool->MeshComponent, nullptr);
    // At rest, 100 cm ahead; its mesh lies in the component's space.
    Test.Pool->SpawnTypedEffect(8, FVector(100.0, 0.0, 0.0), FVector(0.0), 0.0f, -1, -1);
    Rebuild();
    const FProcMeshSection* const Section = Test.Pool->MeshComponent->GetProcMeshSection(1);
    ASSERT_NE(Section, nullptr);
    ASSERT_EQ(Section->ProcVertexBuffer.size(), 4u);
    // Corners 0 and 2 are opposite each other, so their difference is the full width and height:
    // about 0.412 cm at a depth of 100 cm.
    const FVector Corner = Section->ProcVertexBuffer[2].Position - Section->ProcVertexBuffer[0].Position;
    EXPECT_NEAR(Corner.Y, 2.0 * 0.20621049, 1e-6);
    EXPECT_NEAR(Corner.Z, 2.0 * 0.20621049, 1e-6);
    EXPECT_NEAR(Section->ProcVertexBuffer[0].Position.X, -900.0, 1e-9);
    EXPECT_EQ(VertexCount(*Test.Pool, 0), 0u);

    // At a depth of 1 cm or less nothing is drawn, and an empty pool clears both sections.
    Test.Pool->Slots[0].Location = FVector(1.0, 0.0, 0.0);
    Rebuild();
    EXPECT_EQ(VertexCount(*Test.Pool, 1), 0u);
    Test.Pool->Slots[0].bLive = 0;
    // The puff takes the slot just freed, which is why clearing slot 0 again below empties the
    // pool.
    Test.Pool->SpawnCategory8Effect(FVector(500.0, 0.0, 0.0), 1, -1, -1);
    Rebuild();
    EXPECT_GT(VertexCount(*Test.Pool, 0), 0u);
    Test.Pool->Slots[0].bLive = 0;
    Rebuild();
    EXPECT_EQ(VertexCount(*Test.Pool, 0), 0u);
    EXPECT_EQ(VertexCount(*Test.Pool, 1), 0u);
}

TEST_F(VertigyroParticleFXMeshTest, TrailsStringTheirPointsAlongTheMotion)
{
    struct FCase
    {
        FVector Velocity;
        FVector Step;
    };
    // A moving effect strings its points 62.5 cm apart along its velocity; one at rest has no
    // direction and strings them upward. Point 1 of the first case thus lies at x = 200 + 62.5 -
    // 1000 = -737.5 in the component's space.
    const FCase Cases[] = {{FVector(300.0, 0.0, 0.0), FVector(62.5, 0.0, 0.0)},
                           {FVector(0.0), FVector(0.0, 0.0, 62.5)}};
    for (const FCase& Case : Cases)
    {
        // Frees the effect and the puff of the previous case, which would otherwise add quads of
        // their own.
        Test.Pool->Slots[0].bLive = 0;
        Test.Pool->Slots[1].bLive = 0;
        ASSERT_TRUE(Test.Pool->SpawnTypedEffect(2, FVector(200.0, 0.0, 0.0), Case.Velocity, 0.0f, -1, -1));
        // Its puff bursts into the other section.
        Rebuild();
        const std::vector<FVector> Centres = QuadCentres(*Test.Pool, 1);
        ASSERT_EQ(Centres.size(), 3u);
        for (int32 Point = 0; Point < 3; ++Point)
        {
            const FVector Expected = FVector(200.0, 0.0, 0.0) + Case.Step * Point - FVector(1000.0, 0.0, 0.0);
            EXPECT_NEAR(FVector::Dist(Centres[Point], Expected), 0.0, 1e-6) << Point;
        }
    }
}

TEST_F(VertigyroParticleFXMeshTest, BurstPatternsDifferBySlotAndHoldForATwentiethOfASecond)
{
    // The two puffs are spawned alike and differ only in their slot. Showing one at a time, both
    // at the same age, leaves the slot as the sole reason for a different pattern.
    Test.Pool->SpawnCategory8Effect(FVector(500.0, 0.0, 0.0), 1, -1, -1);
    Test.Pool->SpawnCategory8Effect(FVector(500.0, 0.0, 0.0), 1, -1, -1);
    Test.Pool->Slots[1].bLive = 0;
    Rebuild();
    const std::vector<FVector> InSlot0 = QuadCentres(*Test.Pool, 0);
    Rebuild();
    EXPECT_EQ(QuadCentres(*Test.Pool, 0), InSlot0);
    Test.Pool->Slots[1].bLive = 1;
    Test.Pool->Slots[0].bLive = 0;
    Rebuild();
    EXPECT_NE(QuadCentres(*Test.Pool, 0), InSlot0);
}

// Cards kept from an earlier rebuild must be what drawing the pool afresh gives, colour phases and
// the shared phase counter included, whatever changed in between.
TEST_F(VertigyroParticleFXMeshTest, KeptCardsMatchAFreshDrawing)
{
    ASSERT_TRUE(Test.Pool->SpawnCategory8Effect(FVector(500.0, 0.0, 0.0), 1, -1, -1));
    ASSERT_TRUE(Test.Pool->SpawnCategory8Effect(FVector(600.0, 50.0, 0.0), 3, -1, -1));
    ASSERT_TRUE(Test.Pool->SpawnTypedEffect(8, FVector(100.0, 0.0, 0.0), FVector(0.0), 0.0f, -1, -1));
    std::vector<int32> Puffs;
    for (int32 Index = 0; Index < VertigyroEffectSlotCount; ++Index)
    {
        if (Test.Pool->Slots[Index].bLive != 0 && Test.Pool->Slots[Index].Category == VertigyroPuffCategory)
        {
            Puffs.push_back(Index);
        }
    }
    ASSERT_EQ(Puffs.size(), 2u);
    using FChange = std::function<void(UVertigyroParticleFXComponent&)>;
    struct FStep
    {
        const char* What;
        FChange Change;
        // Whether the dots and lines stand: their section is then not made anew.
        bool bStands = false;
        FVector View = FVector(0.0);
    };
    const FChange Nothing = [](UVertigyroParticleFXComponent&) {};
    // Each step starts from the pool as the previous one left it, so the order matters: a puff
    // must go out before it can live again, and the view has to stay moved for the last steps.
    // Moving, hiding or reviving a puff is expected to remake section 1 too, while ageing one by a
    // single unit is not.
    const FStep Steps[] = {
        {"first", Nothing},
        {"nothing changes", Nothing, true},
        {"a puff moves", [&](UVertigyroParticleFXComponent& Pool) { Pool.Slots[Puffs[0]].Location.Y += 10.0; }},
        {"still", Nothing, true},
        {"a puff ages without moving", [&](UVertigyroParticleFXComponent& Pool) { Pool.Slots[Puffs[0]].AgeFixed += 1; },
         true},
        {"a puff goes out", [&](UVertigyroParticleFXComponent& Pool) { Pool.Slots[Puffs[1]].bLive = 0; }},
        {"it lives again", [&](UVertigyroParticleFXComponent& Pool) { Pool.Slots[Puffs[1]].bLive = 1; }},
        {"the view moves", Nothing, false, FVector(-100.0, 0.0, 0.0)},
        {"still there", Nothing, true, FVector(-100.0, 0.0, 0.0)},
        {"the mesh is emptied elsewhere",
         [](UVertigyroParticleFXComponent& Pool) { Pool.MeshComponent->ClearAllMeshSections(); }, false,
         FVector(-100.0, 0.0, 0.0)},
    };

    AActor* const FreshOwner = Test.World->SpawnActor<AActor>();
    UVertigyroParticleFXComponent* const Fresh = NewObject<UVertigyroParticleFXComponent>(FreshOwner, "Fresh");
    FreshOwner->SetRootComponent(Fresh);
    Fresh->RegisterComponent();
    // Vertices are stored relative to the component, so both pools must stand at the same place to
    // give equal sections.
    Fresh->SetWorldLocation(Test.Pool->GetComponentLocation());
    ASSERT_NE(Fresh->MeshComponent, nullptr);

    int32 Counter = 5;
    for (const FStep& Step : Steps)
    {
        SCOPED_TRACE(Step.What);
        Step.Change(*Test.Pool);
        const uint64 DotsBefore = Test.Pool->MeshComponent->GetMeshSectionDataId(1);
        // Gives each step a new starting phase (16, 49, 148 and so on), so cards kept from the
        // step before cannot match merely because the counter stood still.
        Counter = Counter * 3 + 1;
        SetSelectorPhaseCounter(Counter);
        Test.Pool->RebuildCardMesh(Step.View);
        const int32 KeptCounter = GetSelectorPhaseCounter();
        EXPECT_EQ(Test.Pool->MeshComponent->GetMeshSectionDataId(1) == DotsBefore, Step.bStands);

        Fresh->Slots = Test.Pool->Slots;
        // Emptying the mesh makes Fresh draw everything from the copied slots, a case the last
        // step also covers for the kept pool.
        Fresh->MeshComponent->ClearAllMeshSections();
        // The first rebuild may have moved the shared counter, so it is set back to let both pools
        // start from the same phase.
        SetSelectorPhaseCounter(Counter);
        Fresh->RebuildCardMesh(Step.View);
        EXPECT_EQ(GetSelectorPhaseCounter(), KeptCounter);
        for (int32 Section = 0; Section < 2; ++Section)
        {
            const FProcMeshSection* const KeptSection =
                std::as_const(*Test.Pool->MeshComponent).GetProcMeshSection(Section);
            const FProcMeshSection* const FreshSection =
                std::as_const(*Fresh->MeshComponent).GetProcMeshSection(Section);
            ASSERT_TRUE(KeptSection && FreshSection) << Section;
            // Two empty sections would also compare as equal and prove nothing.
            ASSERT_FALSE(FreshSection->ProcVertexBuffer.empty()) << Section;
            ExpectSameSection(*KeptSection, *FreshSection);
        }
    }
}

TEST_F(VertigyroParticleFXMeshTest, EffectColoursFallBackToTheFixedOnes)
{
    const UVertigyroParticleFXComponent& Pool = *Test.Pool;
    const FLinearColor Fire16(FColor(143, 16, 5, 255));
    const FLinearColor Fire31(FColor(229, 154, 10, 255));
    struct FCase
    {
        uint8 Index;
        FLinearColor Color;
    };
    // With no palette loaded, 16 to 31 have fire colours and some single indexes, such as 8, 9,
    // 115 and 123, have their own. The entries 15 and 32 lie just outside the fire range and come
    // out white.
    const FCase Cases[] = {
        {16, Fire16},
        {31, Fire31},
        {8, FLinearColor(0.5271151f, 0.7379104f, 0.5271151f)},
        {9, FLinearColor(0.37626213f, 0.59061885f, 0.8713671f)},
        {115, FLinearColor(1.0f, 0.8713671f, 0.013702082f)},
        {123, FLinearColor(1.0f, 0.7011019f, 0.15896083f)},
        {15, FLinearColor::White},
        {32, FLinearColor::White},
    };
    for (const FCase& Case : Cases)
    {
        const FLinearColor Color = Pool.GetEffectColor(Case.Index);
        EXPECT_NEAR(Color.R, Case.Color.R, 1e-6) << int32(Case.Index);
        EXPECT_NEAR(Color.G, Case.Color.G, 1e-6) << int32(Case.Index);
        EXPECT_NEAR(Color.B, Case.Color.B, 1e-6) << int32(Case.Index);
        EXPECT_EQ(Color.A, 1.0f);
    }
    // Once a palette is present it wins over the fixed colours. Pool refers to the same object, so
    // it sees the change.
    Test.Pool->Palette = MakeIndexPalette();
    EXPECT_EQ(Pool.GetEffectColor(9), FLinearColor(Test.Pool->Palette[9]));
}

TEST_F(VertigyroParticleFXMeshTest, CardInstanceFollowsTheOverride)
{
    Test.Pool->SpawnTypedEffect(8, FVector(100.0, 0.0, 0.0), FVector(0.0), 0.0f, -1, -1);
    Rebuild();
    ASSERT_NE(Test.Pool->CardMaterialInstance, nullptr);
    EXPECT_EQ(Test.Pool->CardMaterialInstance->GetParent(), Test.Pool->CardMaterial);
    UMaterialInterface* const Override = LoadEffectTestMaterial(true);
    ASSERT_NE(Override, nullptr);
    Test.Pool->CardMaterialOverride = Override;
    // The new parent is checked after a rebuild, because that is where a changed override is
    // picked up.
    Rebuild();
    EXPECT_EQ(Test.Pool->CardMaterialInstance->GetParent(), Override);
    EXPECT_EQ(Test.Pool->MeshComponent->GetMaterial(1), Test.Pool->CardMaterialInstance);
}

class VertigyroParticleFXInstallTest : public VertigyroParticleFXMeshTest
{
protected:
    // Shape 327 (type 3): 100 cm along engine x with a dot at its tip, a line and a triangle.
    void WriteInstall()
    {
        std::vector<FWriter> Writers(3);
        FWriter::FObject& Shape = Writers[0].AddObject("SPARKY", 327);
        // Stored (x, y, z) is engine (z, x, y); one raw unit is 2621.44 per cm here.
        const int32 Cm = 2621;
        // In engine axes these are the origin, (100, 0, 0), (0, 10, 0) and (0, 0, 10) in cm. Cm is
        // rounded down from 2621.44, so the tip really lies at 100 * 2621 / 2621.44 = 99.98 cm,
        // which the tolerances in the test allow for.
        Shape.Vertices = {FIntVector(0, 0, 0), FIntVector(0, 0, 100 * Cm), FIntVector(10 * Cm, 0, 0),
                          FIntVector(0, 10 * Cm, 0)};
        // The arguments are vertex indexes, colour and kind. A single index makes a dot when the
        // kind is 23; two indexes make a line and three a triangle.
        Shape.AddFace({1}, 40, 23);
        Shape.AddFace({0, 2}, 50, 1);
        Shape.AddFace({0, 2, 3}, 60, 1);
        // Ignored: a single point of another kind, and indices beyond the object.
        Shape.AddFace({2}, 1, 5);
        Shape.AddFace({9, 8}, 1, 1);
        const char* Names[] = {"VYR3D1.QRL", "VYR3D2.QRL", "VYR3D3.QRL"};
        for (int32 Index = 0; Index < 3; ++Index)
        {
            Folder.WriteBytes(std::string("Install/geo/") + Names[Index], Writers[Index].Build());
        }
    }

    FTemporaryFolder Folder;
};

TEST_F(VertigyroParticleFXInstallTest, InitializationReadsPaletteAtlasAndShapes)
{
    std::string Error;
    // A missing folder must fail with a message and still leave the pool usable, since the same
    // pool is initialised again below.
    EXPECT_FALSE(Test.Pool->InitializeFromOriginalGame(Folder.File("Missing"), Error));
    EXPECT_FALSE(Error.empty());

    WriteInstall();
    ASSERT_TRUE(Test.Pool->InitializeFromOriginalGame(Folder.File("Install"), Error)) << Error;
    EXPECT_EQ(Test.Pool->Palette.size(), 256u);
    EXPECT_NE(Test.Pool->SelectorAtlas, nullptr);
    ASSERT_EQ(Test.Pool->EffectPrimitives.size(), 1u);
    const FVertigyroEffectPrimitive& Shape = Test.Pool->EffectPrimitives.at(327);
    // The dot goes into Points, the line and the triangle into Polygons; the two ignored faces
    // show up in neither.
    ASSERT_EQ(Shape.Points.size(), 1u);
    EXPECT_EQ(Shape.Points[0].ColorIndex, 40);
    ASSERT_EQ(Shape.Polygons.size(), 2u);
    EXPECT_EQ(Shape.Polygons[0].Vertices.size(), 2u);
    EXPECT_EQ(Shape.Polygons[1].Color, FLinearColor(Test.Pool->Palette[60]));
    EXPECT_NEAR(Shape.SizeCm, 100.0f, 0.1f);

    // Drawn at the shape's own size: the dot's tip stands 100 cm toward the viewer, so the
    // shape's x axis points back along the view.
    Test.Pool->SpawnTypedEffect(3, FVector(500.0, 0.0, 0.0), FVector(0.0), Shape.SizeCm, -1, -1);
    Rebuild();
    const std::vector<FVector> Centres = QuadCentres(*Test.Pool, 1);
    // The dot, the line and the triangle's three vertices (which are not a quad).
    ASSERT_GE(Centres.size(), 2u);
    EXPECT_NEAR(FVector::Dist(Centres[0], FVector(400.0 - 1000.0, 0.0, 0.0)), 0.0, 0.05);
    // Four vertices each for the dot and the line and three for the triangle: 4 + 4 + 3 = 11.
    EXPECT_EQ(VertexCount(*Test.Pool, 1), 11u);
}
