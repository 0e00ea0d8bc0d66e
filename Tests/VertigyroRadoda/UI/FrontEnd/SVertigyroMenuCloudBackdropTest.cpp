/*
 * Paints the menu's cloud backdrop at several window sizes and checks the draw elements by layer:
 * the plain colour on layer 0, clouds on layer 1 and the movie page on layer 2. With a movie
 * brush, cropped tiles fill the window height behind a centred 4:3 page whose sides fade in narrow
 * strips on wide windows. With a sky brush, Tick advances an offset that shifts three copies
 * sideways. Expected positions, texture regions and opacities are worked out by hand from the
 * window size.
 */
#include "UI/FrontEnd/SVertigyroMenuCloudBackdrop.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Slate/Rendering/DrawElements.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Returns pointers into the list in paint order. The list has to outlive them, which is why the
// tests keep each painted list in a named variable and do not pass PaintAt's result straight in
// when they store the pointers.
std::vector<const FSlateDrawElement*> OnLayer(const FSlateWindowElementList& List, int32 Layer)
{
    std::vector<const FSlateDrawElement*> Found;
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        if (Element.Layer == Layer)
        {
            Found.push_back(&Element);
        }
    }
    return Found;
}

FSlateBrush MovieBrush()
{
    FSlateBrush Brush;
    Brush.SetImageSize(FVector2D(640, 480));
    return Brush;
}
} // namespace

TEST(MenuCloudBackdropTest, MovieTilesTheWindowAndFadesThePageSidesOnWideWindows)
{
    const FSlateBrush Movie = MovieBrush();
    const std::shared_ptr<SVertigyroMenuCloudBackdrop> Backdrop = SNew(SVertigyroMenuCloudBackdrop).MovieBrush(&Movie);

    const FSlateWindowElementList Page = PaintAt(Backdrop, FVector2D(640, 480));
    ASSERT_EQ(OnLayer(Page, 0).size(), 1u);
    EXPECT_EQ(OnLayer(Page, 0)[0]->Tint, FLinearColor(0.28f, 0.58f, 0.72f, 1.0f));
    // A tile is 213 / 286 of the window height wide, here about 357.5, so two are needed to cover
    // 640.
    EXPECT_EQ(OnLayer(Page, 1).size(), 2u);
    ASSERT_EQ(OnLayer(Page, 2).size(), 1u) << "a 4:3 window shows the movie once, unfaded";
    EXPECT_EQ(OnLayer(Page, 2)[0]->Brush.UVRegion, FBox2D(FVector2D(0, 0), FVector2D(1, 1)));

    const FSlateWindowElementList Wide = PaintAt(Backdrop, FVector2D(1920, 1080));
    const std::vector<const FSlateDrawElement*> Tiles = OnLayer(Wide, 1);
    ASSERT_EQ(Tiles.size(), 3u);
    // The crop runs from 427 to 640 across and from 29 to 315 down in a 640 x 480 picture, which
    // is 213 x 286. Scaled to the window height, 213 / 286 * 1080 = 804.3357, and three such tiles
    // cover 1920 where two would reach only 1608.
    EXPECT_NEAR(Tiles[0]->LocalSize.X, 804.3357, 1e-3);
    EXPECT_NEAR(Tiles[1]->Transform.Translation.X, 804.3357, 1e-3);
    EXPECT_NEAR(Tiles[0]->Brush.UVRegion.Min.X, 0.6671875, 1e-6);
    EXPECT_NEAR(Tiles[0]->Brush.UVRegion.Min.Y, 0.0604167, 1e-6);
    EXPECT_NEAR(Tiles[0]->Brush.UVRegion.Max.Y, 0.65625, 1e-6);
    // Mirroring swaps the left and right texture edges, so Min.X is larger than Max.X.
    // Neighbouring tiles then meet on the same picture column and no seam shows.
    EXPECT_NEAR(Tiles[1]->Brush.UVRegion.Min.X, 1.0, 1e-6) << "the middle tile is mirrored";
    EXPECT_NEAR(Tiles[1]->Brush.UVRegion.Max.X, 0.6671875, 1e-6);
    EXPECT_NEAR(Tiles[2]->Brush.UVRegion.Min.X, 0.6671875, 1e-6);

    const std::vector<const FSlateDrawElement*> Movie2 = OnLayer(Wide, 2);
    // The page is 1440 wide and starts at 240. Elements 0 to 31 fade in, 32 is the solid middle
    // and 33 to 64 fade out.
    ASSERT_EQ(Movie2.size(), 32u + 1u + 32u);
    const FSlateDrawElement& LeftStrip = *Movie2[0];
    EXPECT_NEAR(LeftStrip.Transform.Translation.X, 240.0, 1e-3);
    EXPECT_NEAR(LeftStrip.LocalSize.X, 2.0, 1e-4) << "F = 64 in 32 strips";
    EXPECT_NEAR(LeftStrip.LocalSize.Y, 1080.0, 1e-3);
    // Matches a half cosine sampled at the middle of the strip: (1 - cos(pi * 0.5 / 32)) / 2 is
    // about 0.0006. The first right strip mirrors it with 1 - 0.0006 = 0.9994.
    EXPECT_NEAR(LeftStrip.Tint.A, 0.0006, 1e-4);
    EXPECT_NEAR(LeftStrip.Brush.UVRegion.Max.X, 2.0 / 1440.0, 1e-6);
    const FSlateDrawElement& Middle = *Movie2[32];
    EXPECT_NEAR(Middle.Transform.Translation.X, 304.0, 1e-3);
    EXPECT_NEAR(Middle.LocalSize.X, 1440.0 - 128.0, 1e-3);
    EXPECT_FLOAT_EQ(Middle.Tint.A, 1.0f);
    const FSlateDrawElement& RightStrip = *Movie2[33];
    EXPECT_NEAR(RightStrip.Transform.Translation.X, 240.0 + 1440.0 - 64.0, 1e-3);
    EXPECT_NEAR(RightStrip.Tint.A, 0.9994, 1e-4);
    EXPECT_NEAR(Movie2.back()->Brush.UVRegion.Max.X, 1.0, 1e-6);

    // A small wide window fades over a quarter of the page at most.
    const FSlateWindowElementList SmallWindow = PaintAt(Backdrop, FVector2D(200, 100));
    const std::vector<const FSlateDrawElement*> Small = OnLayer(SmallWindow, 2);
    ASSERT_EQ(Small.size(), 65u);
    // The page is 100 * 4 / 3 = 133.333 wide. A quarter of it, 33.333, is less than 64 and becomes
    // the fade width, which leaves half the page solid.
    EXPECT_NEAR(Small[0]->LocalSize.X * 32, 133.333 / 4, 1e-2);
    EXPECT_NEAR(Small[32]->LocalSize.X, 133.333 / 2, 1e-2);
}

TEST(MenuCloudBackdropTest, SkyScrollsAndWrapsWithoutAMovie)
{
    FSlateBrush Sky;
    const std::shared_ptr<SVertigyroMenuCloudBackdrop> Backdrop = SNew(SVertigyroMenuCloudBackdrop).SkyBrush(&Sky);
    Backdrop->Tick(FGeometry(), 0.0, 100.0f);
    // The sky moves 5 units a second. Another 40 seconds add 200, and 700 - 640 leaves 60.
    EXPECT_FLOAT_EQ(Backdrop->GetScrollOffset(), 500.0f);
    Backdrop->Tick(FGeometry(), 0.0, 40.0f);
    EXPECT_FLOAT_EQ(Backdrop->GetScrollOffset(), 60.0f) << "700 wraps past 640";

    const FSlateWindowElementList Painted = PaintAt(Backdrop, FVector2D(800, 600));
    const std::vector<const FSlateDrawElement*> Copies = OnLayer(Painted, 1);
    ASSERT_EQ(Copies.size(), 3u);
    // Copies are one window width apart and shifted left by the offset. The outer two stretch from
    // -860 to 1540, so the 800-wide window stays covered.
    EXPECT_NEAR(Copies[0]->Transform.Translation.X, -800.0 - 60.0, 1e-3);
    EXPECT_NEAR(Copies[1]->Transform.Translation.X, -60.0, 1e-3);
    EXPECT_NEAR(Copies[2]->Transform.Translation.X, 800.0 - 60.0, 1e-3);
    EXPECT_EQ(Copies[0]->Brush.UVRegion.Min.X, 1.0) << "the outer copies are mirrored";
    EXPECT_EQ(Copies[1]->Brush.UVRegion.Min.X, 0.0);
    EXPECT_EQ(Copies[2]->Brush.UVRegion.Max.X, 0.0);

    // With neither brush only the sky colour is painted.
    const std::shared_ptr<SVertigyroMenuCloudBackdrop> Plain = SNew(SVertigyroMenuCloudBackdrop);
    EXPECT_EQ(PaintAt(Plain, FVector2D(800, 600)).GetDrawElements().size(), 1u);
}
