/*
 * Paints small widget trees, or calls the FSlateDrawElement makers directly, and inspects the
 * resulting element list: order, layers, transforms, tints, clip rectangles and effects. Clip
 * rectangles are kept in a list of their own, which elements refer to by index. The remaining
 * tests cover input that must be dropped and a widget that loses its parent while it is being
 * painted.
 */
#include "Core/Logging/LogCapture.h"
#include "Engine/Slate/SlateTestHelpers.h"
#include "Fixtures/UI/SlatePaintProbe.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SlateDrawElements, TreePaintsTheExactElementList)
{
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    // A copy, so the shared style brush keeps its own tint. The image gets its address, so it must
    // stay alive until painting is done.
    FSlateBrush Tinted = *White;
    Tinted.TintColor = FLinearColor(0.5f, 1.0f, 1.0f, 1.0f);
    std::shared_ptr<SBorder> Border =
        SNew(SBorder)
            .BorderImage(White)
            .BorderBackgroundColor(FLinearColor(0.2f, 0.4f, 0.6f, 1.0f))
            .ColorAndOpacity(FLinearColor(1.0f, 1.0f, 1.0f, 0.5f))
            .Padding(FMargin(4.0f))
            .RenderOpacity(
                0.5f)[SNew(SVerticalBox) +
                      SVerticalBox::Slot().AutoHeight()[SNew(SImage).Image(&Tinted).ColorAndOpacity(
                          FLinearColor(1.0f, 0.0f, 0.0f, 1.0f))] +
                      SVerticalBox::Slot().AutoHeight()[SNew(STextBlock)
                                                            .Text(FText::FromString("Hi"))
                                                            .ShadowOffset(FVector2D(1, 2))
                                                            .ShadowColorAndOpacity(FLinearColor(0, 0, 0, 0.5f))
                                                            .IsEnabled(false)]];
    const FSlateWindowElementList List = PaintAt(Border, FVector2D(100, 80), 2.0f);
    const std::vector<FSlateDrawElement>& Elements = List.GetDrawElements();
    // Expected in paint order: border background, image, text shadow, text. The vertical box draws
    // nothing itself.
    ASSERT_EQ(Elements.size(), 4u);

    const FSlateDrawElement& Background = Elements[0];
    EXPECT_EQ(Background.Primitive, ESlateDrawPrimitive::Box);
    EXPECT_EQ(Background.Layer, 0);
    EXPECT_EQ(Background.LocalSize, FVector2D(100, 80));
    // Sizes stay in local units; the scale of 2 is carried by the transform.
    EXPECT_EQ(Background.Transform, FSlateRenderTransform(2.0, FVector2D(0, 0)));
    EXPECT_FLOAT_EQ(Background.DrawScale, 2.0f);
    // The border's own opacity halves its background; its colour only tints the content.
    EXPECT_FLOAT_EQ(Background.Tint.R, 0.2f);
    EXPECT_FLOAT_EQ(Background.Tint.A, 0.5f);
    // -1 means no clip rectangle, as no widget in this tree turns clipping on.
    EXPECT_EQ(Background.ClipIndex, -1);

    const FSlateDrawElement& Image = Elements[1];
    EXPECT_EQ(Image.Layer, 1);
    // The width is 100 less 4 of padding on both sides. The height is the image's own, since its
    // slot is AutoHeight.
    EXPECT_EQ(Image.LocalSize, FVector2D(92, 32));
    // The padding of 4 becomes 8 pixels at scale 2.
    EXPECT_EQ(Image.Transform, FSlateRenderTransform(2.0, FVector2D(8, 8)));
    // Widget colour x inherited colour and opacity (0.5 from the border, 0.5 opacity); the brush
    // tint stays on the brush for the batcher.
    EXPECT_FLOAT_EQ(Image.Tint.R, 1.0f);
    EXPECT_FLOAT_EQ(Image.Tint.G, 0.0f);
    EXPECT_FLOAT_EQ(Image.Tint.A, 0.25f);
    EXPECT_FLOAT_EQ(Image.Brush.TintColor.GetSpecifiedColor().R, 0.5f);
    // The text block is disabled but its sibling isn't, so the effect must not spread to the
    // image.
    EXPECT_EQ(Image.Effects, ESlateDrawEffect::None);

    const FSlateDrawElement& Shadow = Elements[2];
    const FSlateDrawElement& Text = Elements[3];
    EXPECT_EQ(Shadow.Primitive, ESlateDrawPrimitive::Text);
    EXPECT_EQ(Shadow.Text, "Hi");
    EXPECT_EQ(Shadow.Layer, 1);
    // The text sits one layer above its shadow, so it is drawn over it.
    EXPECT_EQ(Text.Layer, 2);
    // The shadow offset (1, 2) is in local units and doubles with the scale.
    EXPECT_EQ(Shadow.Transform.Translation - Text.Transform.Translation, FVector2D(2, 4));
    // The shadow's own alpha of 0.5 is multiplied by the inherited 0.25, giving 0.125.
    EXPECT_FLOAT_EQ(Shadow.Tint.A, 0.5f * 0.25f);
    EXPECT_EQ(Text.Effects, ESlateDrawEffect::DisabledEffect);
    // No font was set on the text block, so these are its defaults.
    EXPECT_EQ(Text.Font.TypefaceFontName, FName("Regular"));
    EXPECT_FLOAT_EQ(Text.Font.Size, 9.0f);
}

TEST(SlateDrawElements, ClippingStampsTheIntersectedRectangle)
{
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    std::shared_ptr<SBorder> Inner = SNew(SBorder).BorderImage(White).Clipping(EWidgetClipping::ClipToBounds);
    // The negative top padding pushes the inner border 5 above the outer one, so its rectangle is
    // 10, -5, 40, 40 and intersecting it with the outer clip makes a visible difference.
    std::shared_ptr<SBorder> Outer = SNew(SBorder)
                                         .BorderImage(White)
                                         .Padding(FMargin(10.0f, -5.0f, 10.0f, 10.0f))
                                         .Clipping(EWidgetClipping::ClipToBounds)[Inner];
    const FSlateWindowElementList List = PaintAt(Outer, FVector2D(50, 50));
    ASSERT_EQ(List.GetDrawElements().size(), 2u);
    ASSERT_EQ(List.GetClipRects().size(), 2u);
    // A clipping widget's own background is already clipped by its rectangle, so the outer border
    // uses entry 0 and not -1.
    EXPECT_EQ(List.GetDrawElements()[0].ClipIndex, 0);
    EXPECT_EQ(List.GetDrawElements()[1].ClipIndex, 1);
    EXPECT_EQ(List.GetClipRects()[0], FSlateRect(0, 0, 50, 50));
    // The top is 0 and not -5: a nested clip can only shrink the one around it.
    EXPECT_EQ(List.GetClipRects()[1], FSlateRect(10, 0, 40, 40));
}

TEST(SlateDrawElements, BadGeometryAndIndicesAreDroppedWithAWarning)
{
    FLogCapture Log(true);
    FSlateWindowElementList List(FVector2D(10, 10));
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    FPaintGeometry Bad;
    Bad.LocalSize = FVector2D(NaN, 1.0);
    FSlateDrawElement::MakeBox(List, 0, Bad, White);
    FPaintGeometry Good;
    Good.LocalSize = FVector2D(4, 4);
    FSlateDrawElement::MakeLines(List, 0, Good, {FVector2D(0, 0), FVector2D(NaN, 0)});
    std::vector<FSlateVertex> Vertices(3);
    const uint32 Past[] = {0, 1, 3};
    FSlateDrawElement::MakeCustomVerts(List, 0, Good, nullptr, Vertices, std::span<const uint32>(Past));
    const uint16 Fine[] = {0, 1, 2};
    FSlateDrawElement::MakeCustomVerts(List, 0, Good, nullptr, Vertices, std::span<const uint16>(Fine));
    // Only the last call survives. The box had a NaN size, the line a NaN point, and the first
    // triangle an index of 3 with three vertices.
    ASSERT_EQ(List.GetDrawElements().size(), 1u);
    EXPECT_FALSE(List.GetDrawElements()[0].CustomVerts->Has32BitIndices());
    EXPECT_EQ(List.GetDrawElements()[0].CustomVerts->GetIndices(), (std::vector<uint32>{0, 1, 2}));
    // One warning for each of the three dropped elements.
    EXPECT_EQ(Log.CountContaining("Warning"), 3);

    // A widget given non-finite geometry draws nothing rather than poisoning the list.
    std::shared_ptr<SImage> Image = SNew(SImage).Image(White);
    FSlateWindowElementList Other;
    // Painted by hand because the root geometry itself has to carry the NaN. The prepass still
    // comes first, as in a normal frame.
    FGeometry Root = FGeometry::MakeRoot(FVector2D(NaN, 1.0), 1.0f);
    Image->SlatePrepass(1.0f);
    Image->Paint(FPaintArgs(), Root, FSlateRect(0, 0, 10, 10), Other, 0, FWidgetStyle(), true);
    EXPECT_TRUE(Other.GetDrawElements().empty());
}

TEST(SlateDrawElements, WidgetRemovedInItsOwnTickIsSafe)
{
    std::shared_ptr<SVerticalBox> Box = SNew(SVerticalBox);
    std::shared_ptr<SSlatePaintProbe> Probe;
    // The removal happens inside the probe's paint callback. Box is captured by reference because
    // a copied shared_ptr would form a cycle, box to probe to callback to box, and nothing would
    // be freed.
    Box->AddSlot()[SAssignNew(Probe, SSlatePaintProbe)
                       .OnPaintElements([&Box](const FGeometry&, FSlateWindowElementList&, int32, bool)
                                        { Box->ClearChildren(); })];
    std::weak_ptr<SSlatePaintProbe> Weak = Probe;
    // With this reference gone the box's slot is the test's last owner, so ClearChildren lets go
    // of the probe while its callback is still running.
    Probe.reset();
    PaintAt(Box, FVector2D(20, 20));
    EXPECT_EQ(Box->NumSlots(), 0);
    // Any reference held to keep the probe alive during the paint must be released by the time
    // PaintAt returns.
    EXPECT_TRUE(Weak.expired());
}
