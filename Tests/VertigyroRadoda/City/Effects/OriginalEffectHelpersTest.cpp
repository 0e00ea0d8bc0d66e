/*
 * Pins the numbers behind the effect bursts, from the random sequence, distance falloff and burst
 * shapes to the selector patterns, their atlas and the quads. The last test joins them: the
 * falloff sets the particle count, random draws place and size the particles, and the phase
 * counter picks the atlas column. That counter is shared by the whole process, so tests that
 * depend on it hold an FPhaseCounterScope.
 */
#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/OriginalEffectBursts.h"
#include "City/Effects/OriginalEffectSelectorAtlas.h"
#include "City/Effects/OriginalEffectSelectors.h"
#include "Render/Texture/Texture2D.h"

#include "EffectTestPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Reads the top mip as rows of packed four-byte colours. Nothing checks the coordinates, so they
// must lie inside the atlas.
FColor AtlasTexel(const UTexture2D& Atlas, int32 X, int32 Y)
{
    const FColor* const Texels =
        reinterpret_cast<const FColor*>(Atlas.GetPlatformData()->Mips[0].BulkData.GetBytes().data());
    return Texels[Y * Atlas.GetSizeX() + X];
}

// Keeps the process-wide phase counter of the other tests untouched.
struct FPhaseCounterScope
{
    // Saved is filled in the initialiser list, before the body overwrites the counter; the
    // destructor puts it back even when a fatal check leaves the test early.
    explicit FPhaseCounterScope(int32 Counter) : Saved(GetSelectorPhaseCounter()) { SetSelectorPhaseCounter(Counter); }
    ~FPhaseCounterScope() { SetSelectorPhaseCounter(Saved); }
    int32 Saved;
};
} // namespace

TEST(OriginalEffectRandom, ReproducesTheOriginalSequence)
{
    uint32 State = 0;
    // The draw is the upper half of the new state: 2531011 / 65536 = 38.6, which gives 38.
    EXPECT_EQ(NextEffectRandom(State), 38);
    EXPECT_EQ(State, 2531011u);
    EXPECT_EQ(NextEffectRandom(State), 7719);
}

TEST(OriginalEffectFalloff, FallsLinearlyToZeroAt8900Centimetres)
{
    struct FCase
    {
        float Depth;
        int32 Falloff;
    };
    const float Infinity = std::numeric_limits<float>::infinity();
    // The falloff is fixed point with 65536 as 1.0, so half of 8900 gives 32768. Negative depths
    // count as full strength, yet minus infinity gives 0: non-finite input is not treated like an
    // ordinary negative depth.
    for (const FCase& Case : {FCase{0.0f, 65536}, FCase{4450.0f, 32768}, FCase{8900.0f, 0}, FCase{20000.0f, 0},
                              FCase{-50.0f, 65536}, FCase{1.0e30f, 0}, FCase{Infinity, 0}, FCase{-Infinity, 0},
                              FCase{std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        EXPECT_EQ(GetEffectDistanceFalloff(Case.Depth), Case.Falloff) << "depth " << Case.Depth;
    }
}

TEST(OriginalEffectBurstShape, FollowsTheKindTableAndCapsTheCount)
{
    const FEffectBurstShape Kind2 = GetEffectBurstShape(2, 65536);
    EXPECT_EQ(Kind2.Count, 20);
    EXPECT_EQ(Kind2.Spread, 40);
    EXPECT_EQ(Kind2.Range, 80);
    EXPECT_EQ(Kind2.SizeBase, 8);
    EXPECT_EQ(Kind2.SizeRange, 2);
    const FEffectBurstShape Kind0 = GetEffectBurstShape(0, 65536);
    EXPECT_EQ(Kind0.Count, 15);
    EXPECT_EQ(Kind0.SizeBase, 2);
    EXPECT_EQ(Kind0.SizeRange, 6);
    // The high bit of the kind is not part of it.
    EXPECT_EQ(GetEffectBurstShape(0x80 | 2, 65536).Count, 20);
    // Kinds without a table entry give an all-zero shape, and so a burst without particles.
    for (const uint8 Empty : {uint8(12), uint8(127)})
    {
        const FEffectBurstShape Shape = GetEffectBurstShape(Empty, 65536);
        EXPECT_EQ(Shape.Count + Shape.Spread + Shape.Range + Shape.SizeBase + Shape.SizeRange, 0);
    }
    EXPECT_EQ(GetEffectBurstShape(2, 0).Count, 0);
    // A falloff beyond 1.0 cannot push past 30 particles.
    EXPECT_EQ(GetEffectBurstShape(1, 65536 * 4).Count, 30);
}

TEST(OriginalEffectSelectors, PatternsMatchTheSizeTable)
{
    for (int32 Size = 0; Size < EffectSelectorSizeCount; ++Size)
    {
        const FEffectSelectorSize Shape = GetSelectorSize(Size);
        const std::string_view Pattern = GetSelectorPattern(Size);
        // Fatal, since the row and column arithmetic below relies on a pattern of exactly width
        // times height cells.
        ASSERT_EQ(Pattern.size(), static_cast<std::size_t>(Shape.Width * Shape.Height)) << "size " << Size;
        // The phase step is the number of runs of equal digits, read row by row.
        int32 Runs = 0;
        // Zero equals no digit, so the first one found starts a run. Dots leave Previous alone,
        // which lets a run continue across gaps and row ends.
        char Previous = 0;
        for (int32 Index = 0; Index < static_cast<int32>(Pattern.size()); ++Index)
        {
            const char Cell = Pattern[static_cast<std::size_t>(Index)];
            const int32 Row = Index / Shape.Width;
            const int32 Column = Index % Shape.Width;
            if (Cell == '.')
            {
                continue;
            }
            EXPECT_TRUE(Row % 2 == 0 && Column % 2 == 0) << "size " << Size << " dot at " << Column << ", " << Row;
            Runs += Cell != Previous ? 1 : 0;
            Previous = Cell;
        }
        EXPECT_EQ(Runs, Shape.PhaseStep) << "size " << Size;
    }
    // Out-of-range sizes read as the nearest end of the table.
    EXPECT_EQ(GetSelectorSize(10).Width, 19);
    EXPECT_EQ(GetSelectorSize(-3).Width, 1);
}

TEST(OriginalEffectSelectors, PhaseCounterAdvancesByThePhaseStep)
{
    const FPhaseCounterScope Scope(5);
    // Size 8 returns 5 & 7 = 5 and moves the counter on by 24 to 29. Size 42 is read as the
    // largest size, returns 29 & 7 = 5 and adds 13, giving 42.
    EXPECT_EQ(NextSelectorPhase(8), 5);
    EXPECT_EQ(GetSelectorPhaseCounter(), 29);
    EXPECT_EQ(NextSelectorPhase(42), 29 & 7);
    EXPECT_EQ(GetSelectorPhaseCounter(), 42);
}

TEST(OriginalEffectSelectors, ColourGroupsAndTextureCoordinates)
{
    struct FGroupCase
    {
        uint8 Kind;
        int32 Group;
    };
    for (const FGroupCase& Case :
         {FGroupCase{2, 0}, FGroupCase{5, 0}, FGroupCase{10, 0}, FGroupCase{1, 1}, FGroupCase{11, 1}, FGroupCase{6, 2},
          FGroupCase{7, 2}, FGroupCase{0, 3}, FGroupCase{3, 3}, FGroupCase{12, 3}, FGroupCase{200, 3}})
    {
        EXPECT_EQ(GetEffectColorGroup(Case.Kind), Case.Group) << "kind " << int32(Case.Kind);
    }
    EXPECT_EQ(GetEffectColorIndex(1, (7 + 3) & 7), 59);
    EXPECT_EQ(GetEffectColorIndex(3, 9), 168);

    // Kind 6 is group 2; size 9, phase 3 is column 75.
    const FVector2D UV = GetSelectorUV(6, 3, 9, 4, 5);
    // The factors are 1 / 2800 and 1 / 140, the atlas size in texels: 10 sizes by 8 phases across
    // and 4 colour groups down, in cells of 35. The product is formed in float and widened
    // afterwards; in double its last digits would differ and the exact comparison would fail.
    EXPECT_EQ(UV.X, static_cast<double>(static_cast<float>(75 * 35 + 4) * 0.00035714285f));
    EXPECT_EQ(UV.Y, static_cast<double>(static_cast<float>(2 * 35 + 5) * 0.007142857f));
    EXPECT_EQ(GetSelectorUV(6, 3, 12, 0, 0), GetSelectorUV(6, 3, 9, 0, 0));
}

TEST(OriginalEffectSelectorAtlas, DrawsEverySelectorInItsCell)
{
    // A palette one entry short of 256 yields no atlas.
    EXPECT_EQ(BuildOriginalEffectSelectorAtlas(nullptr, MakeIndexPalette(255)), nullptr);

    const std::vector<FColor> Palette = MakeIndexPalette(256);
    UObject* const Outer = NewObject<UObject>(nullptr, "AtlasOuter");
    UTexture2D* const Atlas = BuildOriginalEffectSelectorAtlas(Outer, Palette);
    ASSERT_NE(Atlas, nullptr);
    EXPECT_EQ(Atlas->GetSizeX(), 2800);
    EXPECT_EQ(Atlas->GetSizeY(), 140);
    EXPECT_EQ(Atlas->GetOuter(), Outer);
    // A prefix test, so a suffix on the name is allowed.
    EXPECT_EQ(Atlas->GetName().rfind("OriginalEffectSelectors", 0), 0u);
    EXPECT_EQ(Atlas->AddressX, TA_Clamp);
    EXPECT_EQ(Atlas->AddressY, TA_Clamp);
    EXPECT_EQ(Atlas->Filter, TF_Nearest);
    EXPECT_TRUE(Atlas->SRGB);

    // The first cell is size 0, phase 0; the next, 35 texels on, is phase 1 and takes another
    // colour. Size 0 covers a single texel, so its neighbour is fully transparent.
    EXPECT_EQ(AtlasTexel(*Atlas, 0, 0), Palette[19]);
    EXPECT_EQ(AtlasTexel(*Atlas, 35, 0), Palette[23]);
    EXPECT_EQ(AtlasTexel(*Atlas, 1, 0), FColor(0, 0, 0, 0));
    // Group 1, size 7, phase 3: the digit 7 at column 0 of row 10 takes position 2 of the group.
    EXPECT_EQ(AtlasTexel(*Atlas, (7 * 8 + 3) * 35, 35 + 10), Palette[59]);
    // Size 8's lower rows start at column 16.
    EXPECT_EQ(AtlasTexel(*Atlas, 64 * 35 + 14, 3 * 35 + 18), FColor(0, 0, 0, 0));
    // Cell column 64 is size 8, phase 0, as 8 * 8 = 64, and cell row 3 is colour group 3.
    EXPECT_EQ(AtlasTexel(*Atlas, 64 * 35 + 16, 3 * 35 + 18), Palette[154]);
    Outer->ConditionalBeginDestroy();
}

TEST(OriginalEffectFacingQuad, AppendsCornersThroughTheTransform)
{
    FMeshSectionArrays Section;
    // Two positions are already present, so the triangles must start at index 2. The other arrays
    // begin empty, which is why corner 0 is Positions[2] but UV0[0].
    Section.Positions.resize(2);
    const FTransform ToMesh(FRotator(0.0, 90.0, 0.0), FVector(100.0, 0.0, 0.0), FVector(2.0, 2.0, 2.0));
    AppendFacingQuad(ToMesh, Section, FVector(10.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0), FVector(0.0, 0.0, 1.0), 1.0, 2.0,
                     FVector2D(0.1, 0.2), FVector2D(0.3, 0.4), FLinearColor(1.0f, 0.5f, 0.25f, 1.0f),
                     FVector(-1.0, 0.0, 0.0));
    ASSERT_EQ(Section.Positions.size(), 6u);
    // Corner 0 is centre - R - 2U = (10, -1, -2), scaled to (20, -2, -4), turned 90 degrees about Z.
    EXPECT_NEAR(Section.Positions[2].X, 102.0, 1e-9);
    // The turn takes (20, -2) to (2, 20), and the shift of 100 along X gives (102, 20).
    EXPECT_NEAR(Section.Positions[2].Y, 20.0, 1e-9);
    EXPECT_NEAR(Section.Positions[2].Z, -4.0, 1e-9);
    // Corner 0 is the lower left one and takes the larger V, since V grows downwards in the
    // texture.
    EXPECT_EQ(Section.UV0[0], FVector2D(0.1, 0.4));
    EXPECT_EQ(Section.UV0[1], FVector2D(0.3, 0.4));
    EXPECT_EQ(Section.UV0[2], FVector2D(0.3, 0.2));
    EXPECT_EQ(Section.UV0[3], FVector2D(0.1, 0.2));
    // Directions are turned but keep unit length despite the scale of 2: the normal -X becomes -Y
    // and the right axis +Y becomes -X.
    EXPECT_NEAR(Section.Normals[0].Y, -1.0, 1e-9);
    EXPECT_NEAR(Section.Tangents[0].TangentX.X, -1.0, 1e-9);
    EXPECT_FALSE(Section.Tangents[0].bFlipTangentY);
    EXPECT_EQ(Section.Triangles, (std::vector<int32>{2, 3, 4, 2, 4, 5}));
}

TEST(OriginalEffectBurst, PinnedQuadsForAFixedSeedViewAndCounter)
{
    const FPhaseCounterScope Scope(3);
    FEffectBurstView View;
    FMeshSectionArrays Section;
    // Too close, and too far, draw nothing.
    EmitSelectorBurst(View, FVector(1.0, 0.0, 0.0), 4, 7, Section);
    EmitSelectorBurst(View, FVector(9000.0, 0.0, 0.0), 4, 7, Section);
    // A rejected burst must leave the counter alone too, otherwise it would shift the phases of
    // the bursts that follow.
    EXPECT_TRUE(Section.Positions.empty());
    EXPECT_EQ(GetSelectorPhaseCounter(), 3);

    EmitSelectorBurst(View, FVector(2000.0, 0.0, 0.0), 4, 12345, Section);
    // Falloff at 2000 cm is 50808: kind 4 gives 7 particles of sizes 1 to 3.
    ASSERT_EQ(Section.Positions.size(), 7u * 4u);
    EXPECT_EQ(Section.Triangles.size(), 7u * 6u);

    // The first particle replayed by hand: the seed's first draw is thrown away.
    uint32 State = 12345;
    (void)NextEffectRandom(State);
    // The draws have to be repeated in this order, X, Y, then size, because each one advances the
    // shared state. A remainder of 28 less 14 gives offsets from -14 to 13.
    const int32 X = NextEffectRandom(State) % 28 - 14;
    const int32 Y = NextEffectRandom(State) % 28 - 14;
    const int32 Size = 1 + NextEffectRandom(State) % 3;
    ASSERT_EQ(X, -2);
    ASSERT_EQ(Y, -7);
    ASSERT_EQ(Size, 1);
    // One selector pixel grows with distance, here to about 4.12 cm at 2000 cm, which keeps its
    // size on screen constant.
    const float Pixel = 2000.0f * 0.0020621049f;
    const float Width = static_cast<float>(GetSelectorSize(Size).Width);
    const double CenterY = static_cast<double>(((Width - 1.0f) * 0.5f + static_cast<float>(X)) * Pixel);
    // Negated because pixel rows run downwards while Z points up. As with Y, the sum is formed in
    // float first, to match the drawn positions to the last digits.
    const double CenterZ = -static_cast<double>(((Width - 1.0f) * 0.5f + static_cast<float>(Y)) * Pixel);
    const double Half = static_cast<double>(Width * Pixel * 0.5f);
    EXPECT_DOUBLE_EQ(Section.Positions[0].X, 2000.0);
    EXPECT_DOUBLE_EQ(Section.Positions[0].Y, CenterY - Half);
    EXPECT_DOUBLE_EQ(Section.Positions[0].Z, CenterZ - Half);
    // Kind 4 is colour group 1; the counter stood at 3.
    EXPECT_EQ(Section.UV0[3], GetSelectorUV(4, 3, Size, 0, 0));
    // The quads face back along X, towards the default view at the origin.
    EXPECT_EQ(Section.Normals[0], FVector(-1.0, 0.0, 0.0));
    EXPECT_EQ(Section.Colors[0], FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
}
