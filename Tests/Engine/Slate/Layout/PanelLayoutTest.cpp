/*
 * Lays out small widget trees at a given size and compares where the children end up with
 * rectangles worked out by hand. Probes stand in for content with a fixed desired size; PaintAt
 * lays out and paints the tree, and PaintedRect reads back the geometry a widget got in its latest
 * paint, so a changed input shows only after another PaintAt. Tests that need only desired sizes
 * call SlatePrepass and skip painting. Hit testing under a render transform and scroll offsets are
 * covered as well.
 */
#include "Engine/Slate/SlateTestHelpers.h"
#include "Fixtures/UI/SlatePaintProbe.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Layout/SScaleBox.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/Layout/SSpacer.h"

#include <gtest/gtest.h>

namespace
{
std::shared_ptr<SSlatePaintProbe> Probe(double Width, double Height)
{
    return SNew(SSlatePaintProbe).DesiredSize(FVector2D(Width, Height));
}

// Compares edges, not a position and a size: Right and Bottom are coordinates. The widget must
// have been painted since its last change.
void ExpectRect(const std::shared_ptr<SWidget>& Widget, float Left, float Top, float Right, float Bottom)
{
    const FSlateRect Rect = PaintedRect(Widget);
    EXPECT_FLOAT_EQ(Rect.Left, Left);
    EXPECT_FLOAT_EQ(Rect.Top, Top);
    EXPECT_FLOAT_EQ(Rect.Right, Right);
    EXPECT_FLOAT_EQ(Rect.Bottom, Bottom);
}
} // namespace

TEST(SlatePanelLayout, HorizontalBoxGivesAutoSlotsTheirSizeAndSharesTheRestByCoefficient)
{
    const auto A = Probe(30, 10);
    const auto B = Probe(5, 5);
    const auto C = Probe(5, 5);
    const auto D = Probe(20, 8);
    std::shared_ptr<SHorizontalBox> Box = SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[A] +
                                          SHorizontalBox::Slot().FillWidth(1.0f)[B] +
                                          SHorizontalBox::Slot().FillWidth(3.0f).Padding(FMargin(2.0f, 0.0f))[C] +
                                          SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Bottom)[D];
    PaintAt(Box, FVector2D(134, 20));
    // Desired width adds up all four slots with padding, 30 + 5 + (5 + 4) + 20 = 64, so fill slots
    // count with their content's size here although they ignore it when sharing space. Height is
    // the tallest child, 10.
    EXPECT_EQ(Box->GetDesiredSize(), FVector2D(64, 10));
    ExpectRect(A, 0, 0, 30, 20);
    // 134 - 30 - 20 - 4 padding = 80 to share: 20 and 60.
    ExpectRect(B, 30, 0, 50, 20);
    // The third slot runs from 50 to 114, its 60 share plus 4 of padding, and the child is inset
    // by 2 on both sides.
    ExpectRect(C, 52, 0, 112, 20);
    // Bottom alignment keeps the child's own height of 8, so it starts at 20 - 8 = 12; the others
    // are stretched to the full 20.
    ExpectRect(D, 114, 12, 134, 20);
}

TEST(SlatePanelLayout, VerticalBoxAlignsAcrossAndCollapsedSlotsTakeNoRoom)
{
    const auto Top = Probe(10, 10);
    const auto Gone = Probe(10, 50);
    Gone->SetVisibility(EVisibility::Collapsed);
    const auto Kept = Probe(10, 10);
    // Hidden differs from Collapsed: the widget isn't painted but keeps its place in the layout.
    Kept->SetVisibility(EVisibility::Hidden);
    const auto Last = Probe(10, 10);
    std::shared_ptr<SVerticalBox> Box =
        SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)[Top] +
        SVerticalBox::Slot().AutoHeight()[Gone] + SVerticalBox::Slot().AutoHeight()[Kept] +
        SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Right)[Last];
    PaintAt(Box, FVector2D(40, 100));
    // Three children of height 10 count; the collapsed one would have added 50.
    EXPECT_EQ(Box->GetDesiredSize(), FVector2D(10, 30));
    ExpectRect(Top, 15, 0, 25, 10);
    // Starts at 20 because the hidden child still occupies 10 to 20. Right alignment puts its left
    // edge at 40 - 10 = 30.
    ExpectRect(Last, 30, 20, 40, 30);
    EXPECT_FALSE(Gone->HasBeenPainted());
    EXPECT_FALSE(Kept->HasBeenPainted());
}

TEST(SlatePanelLayout, OverlayAlignsEachSlotAndKeepsZOrderTiesInOrderAdded)
{
    std::shared_ptr<SOverlay> Overlay = SNew(SOverlay);
    const auto Centre = Probe(10, 10);
    const auto Corner = Probe(10, 10);
    const auto Tie = Probe(4, 4);
    Overlay->AddSlot(5).HAlign(HAlign_Center).VAlign(VAlign_Center)[Centre];
    Overlay->AddSlot(1).HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(FMargin(0, 0, 2, 3))[Corner];
    Overlay->AddSlot(5)[Tie];
    ASSERT_EQ(Overlay->GetNumWidgets(), 3);
    // Z-orders 5, 1, 5 sort to 1, 5, 5: Corner moves to the front although it was added second,
    // and the two fives keep the order they were added in.
    EXPECT_EQ(Overlay->GetChildAt(0), Corner);
    EXPECT_EQ(Overlay->GetChildAt(1), Centre);
    EXPECT_EQ(Overlay->GetChildAt(2), Tie);
    PaintAt(Overlay, FVector2D(50, 40));
    ExpectRect(Centre, 20, 15, 30, 25);
    // Padding is taken off before aligning: the right edge is 50 - 2 = 48 and the bottom edge 40 -
    // 3 = 37.
    ExpectRect(Corner, 38, 27, 48, 37);
    EXPECT_EQ(Centre->GetParentWidget(), Overlay);
    // Removing a slot must also clear the child's parent link, or the child would still report a
    // panel that no longer holds it.
    EXPECT_TRUE(Overlay->RemoveSlot(Centre));
    EXPECT_EQ(Centre->GetParentWidget(), nullptr);
}

TEST(SlatePanelLayout, CanvasReadsOffsetsAtEveryArrangeAndDrawsSlotsInOrderAdded)
{
    FMargin Offset(10, 20, 30, 40);
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    std::vector<int32> PaintOrder;
    // Id is captured by value because it is a parameter that is gone when painting happens;
    // PaintOrder is captured by reference and outlives the paints.
    const auto Recorder = [&PaintOrder](int32 Id)
    {
        return SNew(SSlatePaintProbe)
            .OnPaintElements([&PaintOrder, Id](const FGeometry&, FSlateWindowElementList&, int32, bool)
                             { PaintOrder.push_back(Id); });
    };
    const auto Moving = Recorder(1);
    Canvas->AddSlot().Offset_Lambda([&Offset] { return Offset; })[Moving];
    const auto Stretched = Recorder(2);
    Canvas->AddSlot().Anchors(FAnchors(0, 0, 1, 1)).Offset(FMargin(5, 5, 5, 5))[Stretched];
    const auto Centred = Recorder(3);
    Canvas->AddSlot().Anchors(FAnchors(0.5, 0.5)).Alignment(FVector2D(0.5, 0.5)).AutoSize(true)[Centred];

    PaintAt(Canvas, FVector2D(200, 100));
    // With the default anchors, Offset means position and size: left 10, top 20, width 30, height
    // 40.
    ExpectRect(Moving, 10, 20, 40, 60);
    // With anchors stretched from 0 to 1 the same four numbers are margins, so the right edge is
    // 200 - 5 = 195 and the bottom edge 100 - 5 = 95.
    ExpectRect(Stretched, 5, 5, 195, 95);
    // The anchor point is (100, 50). AutoSize takes the probe's default desired size of 10 by 10,
    // and an alignment of 0.5 moves it back by half of that.
    ExpectRect(Centred, 95, 45, 105, 55);
    // Checked before the second PaintAt, which would append the three ids again.
    EXPECT_EQ(PaintOrder, (std::vector<int32>{1, 2, 3}));

    // Only the captured variable changes; the canvas isn't told, so it has to ask for the offset
    // again when it arranges.
    Offset = FMargin(50, 0, 10, 10);
    PaintAt(Canvas, FVector2D(200, 100));
    ExpectRect(Moving, 50, 0, 60, 10);
}

TEST(SlatePanelLayout, ScaleBoxFitsFillsAndNeverEnlargesDownOnly)
{
    struct FCase
    {
        EStretch::Type Stretch;
        EStretchDirection::Type Direction;
        FVector2D Allotted;
        FSlateRect Expected;
    };
    // The child is 20 by 20. ScaleToFit takes the smaller ratio, min(10, 5) = 5, giving 100 by 100
    // centred at x 50. ScaleToFill takes the larger, 10, giving 200 by 200 that overhangs by 50
    // above and below. Fill covers both axes regardless of proportions. DownOnly caps the scale at
    // 1, so the child stays 20 by 20 in the large box but shrinks by half in the 10 by 10 one.
    const FCase Cases[] = {
        {EStretch::ScaleToFit, EStretchDirection::Both, {200, 100}, {50, 0, 150, 100}},
        {EStretch::ScaleToFill, EStretchDirection::Both, {200, 100}, {0, -50, 200, 150}},
        {EStretch::Fill, EStretchDirection::Both, {200, 100}, {0, 0, 200, 100}},
        {EStretch::ScaleToFit, EStretchDirection::DownOnly, {200, 100}, {90, 40, 110, 60}},
        {EStretch::ScaleToFit, EStretchDirection::DownOnly, {10, 10}, {0, 0, 10, 10}},
        {EStretch::None, EStretchDirection::Both, {200, 100}, {90, 40, 110, 60}},
    };
    for (const FCase& Case : Cases)
    {
        const auto Child = Probe(20, 20);
        std::shared_ptr<SScaleBox> Box = SNew(SScaleBox).Stretch(Case.Stretch).StretchDirection(Case.Direction)[Child];
        PaintAt(Box, Case.Allotted);
        const FSlateRect Rect = PaintedRect(Child);
        SCOPED_TRACE(testing::Message() << "stretch " << int(Case.Stretch) << " direction " << int(Case.Direction));
        EXPECT_FLOAT_EQ(Rect.Left, Case.Expected.Left);
        EXPECT_FLOAT_EQ(Rect.Top, Case.Expected.Top);
        EXPECT_FLOAT_EQ(Rect.Right, Case.Expected.Right);
        EXPECT_FLOAT_EQ(Rect.Bottom, Case.Expected.Bottom);
    }
}

TEST(SlatePanelLayout, BoxOverridesAndLimitsTheDesiredSize)
{
    std::shared_ptr<SBox> Fixed = SNew(SBox).WidthOverride(std::optional<float>(50.0f))[Probe(10, 10)];
    std::shared_ptr<SBox> Limited = SNew(SBox)
                                        .MinDesiredWidth(std::optional<float>(30.0f))
                                        .MaxDesiredHeight(std::optional<float>(5.0f))[Probe(10, 10)];
    Fixed->SlatePrepass(1.0f);
    Limited->SlatePrepass(1.0f);
    // Only the width is overridden; the height still comes from the child.
    EXPECT_EQ(Fixed->GetDesiredSize(), FVector2D(50, 10));
    // The minimum raises the width from 10 to 30, and the maximum cuts the height from 10 to 5.
    EXPECT_EQ(Limited->GetDesiredSize(), FVector2D(30, 5));
}

TEST(SlatePanelLayout, RenderTransformTurnsAroundThePivotAndMovesTheCachedGeometry)
{
    const auto Child = Probe(20, 10);
    Child->SetRenderTransform(std::optional<FSlateRenderTransform>(FSlateRenderTransform::MakeRotation(90.0)));
    Child->SetRenderTransformPivot(FVector2D(0.5, 0.5));
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    Canvas->AddSlot().Offset(FMargin(100, 100, 20, 10))[Child];
    PaintAt(Canvas, FVector2D(300, 300), 2.0f);
    const FGeometry& Geometry = Child->GetPaintSpaceGeometry();
    // Layout alone puts the child at (200, 200) in pixels; the turn keeps its centre in place.
    EXPECT_EQ(Geometry.GetAbsolutePosition(), FVector2D(200, 200));
    // The local centre (10, 5) at scale 2 lands at (220, 210), the pivot, which a rotation leaves
    // where it is.
    const FVector2D Centre = Geometry.LocalToAbsolute(FVector2D(10, 5));
    EXPECT_NEAR(Centre.X, 220.0, 1e-9);
    EXPECT_NEAR(Centre.Y, 210.0, 1e-9);
    // The child is 40 by 20 pixels before the turn and 20 by 40 after it, covering x 210 to 230
    // and y 190 to 230.
    const FSlateRect Bounds = Geometry.GetRenderBoundingRect();
    EXPECT_NEAR(Bounds.Right - Bounds.Left, 20.0, 1e-4);
    EXPECT_NEAR(Bounds.Bottom - Bounds.Top, 40.0, 1e-4);
    // These two points tell the turned shape from the layout box of 200 to 240 by 200 to 220: the
    // first lies only in the turned shape, the second only in the layout box.
    EXPECT_TRUE(Geometry.IsUnderLocation(FVector2D(220, 228)));
    EXPECT_FALSE(Geometry.IsUnderLocation(FVector2D(238, 210)));
}

TEST(SlatePanelLayout, ScrollBoxBringsADescendantIntoViewAndClampsTheOffset)
{
    std::shared_ptr<SScrollBox> Scroll = SNew(SScrollBox);
    std::vector<std::shared_ptr<SSlatePaintProbe>> Rows;
    // Ten rows of 20 make 200 of content; in a view 50 high the largest offset is 150.
    for (int32 Index = 0; Index < 10; ++Index)
    {
        Rows.push_back(Probe(50, 20));
        Scroll->AddSlot()[Rows.back()];
    }
    // The box must be painted once before scrolling, because the view height of 50 used below
    // comes from this size.
    PaintAt(Scroll, FVector2D(60, 50));
    EXPECT_TRUE(Scroll->ScrollDescendantIntoView(Rows[5]));
    // Row 5 spans 100..120; the view is 50 high.
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 70.0f);
    PaintAt(Scroll, FVector2D(60, 50));
    ExpectRect(Rows[5], 0, 30, 60, 50);
    EXPECT_TRUE(Scroll->ScrollDescendantIntoView(Rows[1], false, EDescendantScrollDestination::TopOrLeft));
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 20.0f);
    EXPECT_TRUE(Scroll->ScrollDescendantIntoView(Rows[9], false, EDescendantScrollDestination::Center));
    // Centring row 9 would need 190 - 25 = 165, which is clamped to the largest offset, 150.
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 150.0f);
    // A widget that isn't inside the box can't be scrolled to, and the call reports that by
    // returning false.
    EXPECT_FALSE(Scroll->ScrollDescendantIntoView(Probe(1, 1)));
    Scroll->SetScrollOffset(1000.0f);
    PaintAt(Scroll, FVector2D(60, 50));
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 150.0f);
}

TEST(SlatePanelLayout, SpacerAndNullWidgetTakeTheRoomTheyAskFor)
{
    std::shared_ptr<SHorizontalBox> Box = SNew(SHorizontalBox) +
                                          SHorizontalBox::Slot().AutoWidth()[SNew(SSpacer).Size(FVector2D(7, 3))] +
                                          SHorizontalBox::Slot().AutoWidth()[SNullWidget::NullWidget];
    Box->SlatePrepass(1.0f);
    // The null widget adds nothing to either axis, so the size is the spacer's alone.
    EXPECT_EQ(Box->GetDesiredSize(), FVector2D(7, 3));
    EXPECT_EQ(SNullWidget::NullWidget->GetType(), FName("SNullWidget"));
    EXPECT_EQ(Box->GetType(), FName("SHorizontalBox"));
}
