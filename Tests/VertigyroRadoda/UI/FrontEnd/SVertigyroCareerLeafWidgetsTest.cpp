/*
 * Paints the rounded movie and the hollow highlight at known sizes and reads back the geometry
 * they emit. Each fixture brush gets a small texture of its own, PaintAt turns a widget into a
 * list of draw elements, and the tests look into the single custom-vertex element expected there.
 * Vertex positions, texture coordinates, indices and alpha are compared with values worked out by
 * hand. Inputs that leave nothing to show must give an empty list.
 */
#include "UI/FrontEnd/SVertigyroHollowHighlight.h"
#include "UI/FrontEnd/SVertigyroRoundedMovie.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/SlateBrush.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Objects holds the textures the brushes point at for the length of a test, so a brush can be
// painted more than once.
class CareerLeafWidgetsTest : public testing::Test
{
protected:
    // The image size is set apart from the texture's own 4 x 4, so a test can give a brush the
    // proportions it needs. Region is in texture coordinates and defaults to the whole texture.
    FSlateBrush TexturedBrush(const FVector2D& Size, const FBox2D& Region = FBox2D(FVector2D(0, 0), FVector2D(1, 1)))
    {
        FSlateBrush Brush;
        Brush.SetResourceObject(Objects.Keep(UTexture2D::CreateTransient(4, 4)));
        Brush.SetImageSize(Size);
        Brush.SetUVRegion(Region);
        return Brush;
    }
    // The reference points into List, so the list must live as long as the element is used: either
    // a local, or a temporary read within the same full expression. EXPECT_EQ does not stop the
    // test, so at(0) makes an empty list throw instead of being read past its end.
    static const FSlateDrawElement& OnlyElement(const FSlateWindowElementList& List)
    {
        EXPECT_EQ(List.GetDrawElements().size(), 1u);
        const FSlateDrawElement& Element = List.GetDrawElements().at(0);
        EXPECT_TRUE(Element.CustomVerts);
        return Element;
    }
    // The alpha a vertex is drawn at, in bytes: its own times the element's tint.
    static double DrawnAlpha(const FSlateDrawElement& Element, std::size_t Vertex)
    {
        return Element.CustomVerts->GetVertices().at(Vertex).Color.A * Element.Tint.A;
    }

    FRootObjectScope Objects;
};
} // namespace

TEST_F(CareerLeafWidgetsTest, RoundedMovieRingsFadeTheEdgeOfAPreview)
{
    // The region is the right half and upper half of the texture, so coordinates that ignored it
    // would differ from the expected ones.
    const FSlateBrush Brush = TexturedBrush(FVector2D(200, 108), FBox2D(FVector2D(0.5, 0), FVector2D(1, 0.5)));
    const auto Movie = SNew(SVertigyroRoundedMovie).Brush(&Brush);
    const FSlateWindowElementList List = PaintAt(Movie, FVector2D(200, 108));
    const FSlateDrawElement& Element = OnlyElement(List);
    EXPECT_EQ(Element.Primitive, ESlateDrawPrimitive::CustomVerts);
    EXPECT_EQ(Element.Layer, 0) << "the layer is not raised";
    EXPECT_FALSE(Element.CustomVerts->Has32BitIndices());
    const std::vector<FSlateVertex>& Vertices = Element.CustomVerts->GetVertices();
    const std::vector<uint32>& Indices = Element.CustomVerts->GetIndices();
    // One centre, 32 inner and 32 outer points make 65 vertices. Each of the 32 segments takes 9
    // indices, one triangle to the centre and two between the rings, which makes 288. ASSERT stops
    // here because the lines below index by these counts.
    ASSERT_EQ(Vertices.size(), 65u);
    ASSERT_EQ(Indices.size(), 288u);

    const auto Near = [](const FVector2D& Actual, double X, double Y)
    {
        EXPECT_NEAR(Actual.X, X, 1e-4);
        EXPECT_NEAR(Actual.Y, Y, 1e-4);
    };
    // R 10, e 8, r 2: the inner top-left corner turns around (10, 10) with radius 2.
    Near(Vertices[0].Position, 100, 54);
    Near(Vertices[1].Position, 8, 10);
    // Each corner has eight points, so four steps in is 45 degrees, where both offsets from (10,
    // 10) are 2 x cos 45, the square root of 2.
    Near(Vertices[5].Position, 10 - std::sqrt(2.0), 10 - std::sqrt(2.0));
    Near(Vertices[33].Position, 0, 10);
    // Top-right starts straight up, bottom-right straight right, bottom-left straight down.
    Near(Vertices[33 + 8].Position, 190, 0);
    Near(Vertices[33 + 16].Position, 200, 98);
    Near(Vertices[33 + 24].Position, 10, 108);
    // Texture coordinates land inside the brush's region.
    Near(Vertices[0].TexCoords, 0.75, 0.25);
    // The point sits at x 0, the region's left edge at 0.5, and at y 10 of 108, scaled by the
    // region's height of 0.5.
    Near(Vertices[33].TexCoords, 0.5, 10.0 / 108.0 * 0.5);

    // Vertices 0 to 32 are the centre and the inner ring, 33 to 64 the outer ring. Opaque inside
    // and clear outside lets the picture fade across the 8 units between the rings.
    EXPECT_EQ(DrawnAlpha(Element, 0), 255);
    EXPECT_EQ(DrawnAlpha(Element, 32), 255);
    EXPECT_EQ(DrawnAlpha(Element, 33), 0);
    EXPECT_EQ(DrawnAlpha(Element, 64), 0);

    // The last segment wraps back to the rings' first points.
    const std::vector<uint32> Wrap(Indices.begin() + 31 * 9, Indices.end());
    // Segment 31 starts at points 32 and 64 and must return to 1 and 33. Simply adding one to 32
    // would land on 33, which belongs to the outer ring.
    EXPECT_EQ(Wrap, (std::vector<uint32>{0, 32, 1, 32, 64, 33, 32, 33, 1}));
}

TEST_F(CareerLeafWidgetsTest, RoundedMovieFollowsItsRenderTransformAndDrawsNothingWithoutAPicture)
{
    const FSlateBrush Brush = TexturedBrush(FVector2D(200, 108));
    const auto Movie = SNew(SVertigyroRoundedMovie).Brush(&Brush);
    Movie->SetRenderTransform(std::optional<FSlateRenderTransform>(FSlateRenderTransform::MakeRotation(45.0)));
    Movie->SetRenderTransformPivot(FVector2D(0.5, 0.5));
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    // The slot sits at the canvas origin and is 200 x 108 large, so the movie's centre stays at
    // (100, 54) however it turns about its middle.
    Canvas->AddSlot().Offset(FMargin(0, 0, 200, 108))[Movie];
    const FSlateWindowElementList List = PaintAt(Canvas, FVector2D(400, 400));
    const FSlateDrawElement& Element = OnlyElement(List);
    const std::vector<FSlateVertex>& Vertices = Element.CustomVerts->GetVertices();
    const FVector2D Centre = Element.Transform.TransformPoint(Vertices[0].Position);
    EXPECT_NEAR(Centre.X, 100, 1e-4);
    EXPECT_NEAR(Centre.Y, 54, 1e-4);
    // The outer ring's first point (0, 10) turns by 45 degrees around the centre.
    const FVector2D Turned = Element.Transform.TransformPoint(Vertices[33].Position);
    const double Angle = std::atan2(Turned.Y - 54, Turned.X - 100) - std::atan2(10.0 - 54, 0.0 - 100);
    // The difference of two atan2 results can be off by a full turn, so remainder folds it into
    // half a turn either way. The absolute value accepts either direction of rotation.
    EXPECT_NEAR(std::abs(std::remainder(Angle, 2 * std::numbers::pi)), std::numbers::pi / 4, 1e-6);
    // A rotation keeps lengths: the point starts 100 left of and 44 above the centre, about 109.25
    // away.
    EXPECT_NEAR((Turned - Centre).Size(), std::hypot(100.0, 44.0), 1e-4);

    // A size alone is not a picture. This brush without a texture, a movie without a brush and a
    // movie of zero width must each draw nothing.
    FSlateBrush Untextured;
    Untextured.SetImageSize(FVector2D(200, 108));
    EXPECT_TRUE(
        PaintAt(SNew(SVertigyroRoundedMovie).Brush(&Untextured), FVector2D(200, 108)).GetDrawElements().empty());
    const auto Bare = SNew(SVertigyroRoundedMovie);
    EXPECT_TRUE(PaintAt(Bare, FVector2D(200, 108)).GetDrawElements().empty());
    // Slate works out the desired size in the prepass, so it has to run before GetDesiredSize is
    // read.
    Bare->SlatePrepass(1.0f);
    EXPECT_EQ(Bare->GetDesiredSize(), FVector2D(0, 0));
    EXPECT_TRUE(PaintAt(SNew(SVertigyroRoundedMovie).Brush(&Brush), FVector2D(0, 108)).GetDrawElements().empty());
}

TEST_F(CareerLeafWidgetsTest, HighlightCoverageIsASmoothStepAcrossTheHoleEdge)
{
    struct FCase
    {
        double Distance;
        double Coverage;
    };
    // The step runs from -2 to 2 with t = (distance + 2) / 4. At -1, t is 0.25 and 3t² - 2t³ =
    // 0.1875 - 0.03125 = 0.15625.
    for (const FCase& Case :
         {FCase{-3, 0}, FCase{-2, 0}, FCase{-1, 0.15625}, FCase{0, 0.5}, FCase{1, 0.84375}, FCase{2, 1}, FCase{5, 1}})
    {
        EXPECT_NEAR(SVertigyroHollowHighlight::Coverage(Case.Distance), Case.Coverage, 1e-9) << Case.Distance;
    }
    // Slot 0's hole: centre (123, 74), half sizes (100, 54), radius 10.
    EXPECT_NEAR(SVertigyroHollowHighlight::SignedDistance(123, 74, 123, 74, 100, 54, 10), -54, 1e-9);
    // Distances are negative inside the hole and positive outside. A point at x 0 is 123 from the
    // centre, 23 beyond the half width of 100.
    EXPECT_NEAR(SVertigyroHollowHighlight::SignedDistance(0, 74, 123, 74, 100, 54, 10), 23, 1e-9);
    // (23, 20) is the corner of the unrounded rectangle. The corner circle is centred at (33, 30),
    // so the point is 10 x sqrt 2 from it and about 4.14 outside the radius of 10.
    EXPECT_NEAR(SVertigyroHollowHighlight::SignedDistance(23, 20, 123, 74, 100, 54, 10), 10 * (std::sqrt(2.0) - 1),
                1e-9)
        << "the hole's corner is rounded";
}

TEST_F(CareerLeafWidgetsTest, HighlightOfSlotZeroShowsTheFrameAroundTheHole)
{
    // A piece of a larger picture: the brush's own region wins.
    const FBox2D Region(FVector2D(54.0 / 557, 51.0 / 743), FVector2D(305.0 / 557, 216.0 / 743));
    // The region covers 305 - 54 = 251 by 216 - 51 = 165 pixels, the same as the image size.
    const FSlateBrush Brush = TexturedBrush(FVector2D(251, 165), Region);
    // The lambda below captures this by reference, so changing it here alters what the next paint
    // reads.
    float Alpha = 0.5f;
    const auto Highlight = SNew(SVertigyroHollowHighlight)
                               .Brush(&Brush)
                               .HoleRect(FSlateRect(23, 20, 223, 128))
                               .Alpha(TAttribute<float>::CreateLambda([&Alpha] { return Alpha; }));
    const FSlateWindowElementList List = PaintAt(Highlight, FVector2D(251, 165));
    const FSlateDrawElement& Element = OnlyElement(List);
    EXPECT_EQ(Element.Layer, 0);
    const std::vector<FSlateVertex>& Vertices = Element.CustomVerts->GetVertices();
    const std::vector<uint32>& Indices = Element.CustomVerts->GetIndices();
    // The grid has 49 x 33 = 1617 vertices, and 48 x 32 cells of two triangles make 9216 indices.
    ASSERT_EQ(Vertices.size(), 1617u);
    ASSERT_EQ(Indices.size(), 9216u);
    // Vertices run row by row, so 49 lies directly below 0, and the first cell is split along the
    // line from 1 to 49.
    EXPECT_EQ(std::vector<uint32>(Indices.begin(), Indices.begin() + 6), (std::vector<uint32>{0, 49, 1, 1, 49, 50}));
    EXPECT_EQ(Indices.back(), 1616u);

    EXPECT_NEAR(DrawnAlpha(Element, 0), 127.5, 1) << "a corner shows the frame at the bound alpha";
    // Row 16 of 0 to 32 and column 24 of 0 to 48 is the middle vertex of the grid.
    EXPECT_EQ(DrawnAlpha(Element, 16 * 49 + 24), 0) << "the hole's centre is clear";
    EXPECT_NEAR(Vertices[0].TexCoords.X, Region.Min.X, 1e-9);
    EXPECT_NEAR(Vertices[1616].TexCoords.X, Region.Max.X, 1e-9);
    EXPECT_NEAR(Vertices[1616].TexCoords.Y, Region.Max.Y, 1e-9);
    EXPECT_NEAR(Vertices[1616].Position.X, 251, 1e-9);

    // The getter is read at each paint and its value clamped.
    Alpha = 3.0f;
    EXPECT_EQ(DrawnAlpha(OnlyElement(PaintAt(Highlight, FVector2D(251, 165))), 0), 255);
    Alpha = -1.0f;
    EXPECT_EQ(DrawnAlpha(OnlyElement(PaintAt(Highlight, FVector2D(251, 165))), 0), 0);

    const auto Unbound = SNew(SVertigyroHollowHighlight).Brush(&Brush).HoleRect(FSlateRect(23, 20, 223, 128));
    EXPECT_EQ(DrawnAlpha(OnlyElement(PaintAt(Unbound, FVector2D(251, 165))), 0), 255)
        << "without an alpha the frame is opaque";
    EXPECT_TRUE(PaintAt(SNew(SVertigyroHollowHighlight), FVector2D(251, 165)).GetDrawElements().empty());
}
