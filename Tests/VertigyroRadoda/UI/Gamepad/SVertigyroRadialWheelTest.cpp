/*
 * Checks the radial wheel by painting it and reading back the ring segments and texts it emits,
 * with their geometry, colours and layers. The selection and the time reach the wheel through
 * lambdas on the fixture, so a test can change either after the wheel is made and simply paint
 * again. SetHighlightedIndex() stands for a commit: from then on the wheel fades by the clock,
 * with the committed sector lit instead of the selected one.
 */
#include "UI/Gamepad/SVertigyroRadialWheel.h"

#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Slate/Application/SlateApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// A wheel on a clock the test moves, painted at its design size.
class SVertigyroRadialWheelTest : public testing::Test
{
protected:
    // Makes a new wheel, so a pulse from an earlier one is gone. Selected and Time keep their
    // values. The line break in the hint gives two separate texts when painted.
    void Make(std::vector<std::string> Items, const char* Hint = "RELEASE LB  EQUIP\nX  PASSENGERS")
    {
        Wheel = SNew(SVertigyroRadialWheel)
                    .Items(std::move(Items))
                    .Title(FText::FromString("SELECT TOOL"))
                    .Hint(FText::FromString(Hint))
                    .SelectedIndex(TAttribute<int32>::CreateLambda([this] { return Selected; }));
        Wheel->SetClockForTesting([this] { return Time; });
    }
    std::vector<FSlateDrawElement> Paint() const
    {
        FSlateWindowElementList List;
        // At scale 1 and this size the painted coordinates are the wheel's own units, with its
        // centre at (280, 260).
        FSlateApplication::PaintWidget(Wheel, FVector2D(560.0, 600.0), 1.0f, List);
        return List.GetDrawElements();
    }
    // Keeps the paint order, which the tests rely on to find a segment by its index. The pointers
    // lead into Elements, so that vector has to outlive them and must not be reassigned while they
    // are in use.
    static std::vector<const FSlateDrawElement*> OfKind(const std::vector<FSlateDrawElement>& Elements,
                                                        ESlateDrawPrimitive Kind)
    {
        std::vector<const FSlateDrawElement*> Found;
        for (const FSlateDrawElement& Element : Elements)
        {
            if (Element.Primitive == Kind)
            {
                Found.push_back(&Element);
            }
        }
        return Found;
    }
    // The 8-bit colour a segment is drawn in.
    static FColor Bytes(const FSlateDrawElement& Segment) { return Segment.Tint.ToFColorSRGB(); }
    // Taking the middle through the transform makes the result independent of how wide the font
    // sets the text.
    static FVector2D TextCentre(const FSlateDrawElement& Text)
    {
        return Text.Transform.TransformPoint(Text.LocalSize / 2.0);
    }

    FShippedFontsScope Fonts;
    double Time = 50.0;
    int32 Selected = -1;
    std::shared_ptr<SVertigyroRadialWheel> Wheel;
};
} // namespace

TEST(SVertigyroRadialWheelLabelTest, LabelsBreakBeforeTheWordThatPassesHalfTheirLength)
{
    struct FLabelCase
    {
        const char* Label;
        std::vector<std::string> Lines;
    };
    // A word goes to a new line when the line before it is already longer than half the label.
    // "Vuvede Machine" has 14 of 18 characters, past 9, so "Gun" moves down; "NO TOOLS" has 8 of
    // 18, so "INSTALLED" stays. Spaces at the ends and repeated ones are dropped, and an empty
    // label gives no lines, not one empty line.
    const FLabelCase Cases[] = {
        {"Police (Chase)", {"Police (Chase)"}},
        {"Vuvede Machine Gun", {"Vuvede Machine", "Gun"}},
        {"NO TOOLS INSTALLED", {"NO TOOLS INSTALLED"}},
        {"Ambulance", {"Ambulance"}},
        {"  Water   Bucket ", {"Water Bucket"}},
        {"Rescue Harness Kit", {"Rescue Harness", "Kit"}},
        {"", {}},
    };
    for (const FLabelCase& Case : Cases)
    {
        EXPECT_EQ(SVertigyroRadialWheel::SplitLabel(Case.Label), Case.Lines) << '"' << Case.Label << '"';
    }
}

TEST_F(SVertigyroRadialWheelTest, AnEmptyWheelDrawsOnlyTheDiscsAndTheCentreTexts)
{
    // With no items there are no sectors, so the three segments left are those that frame every
    // wheel: one painted before the sectors and two after them.
    Make({});
    EXPECT_EQ(Wheel->GetVisibility(), EVisibility::HitTestInvisible);
    const std::vector<FSlateDrawElement> Elements = Paint();
    const auto Segments = OfKind(Elements, ESlateDrawPrimitive::CustomVerts);
    const auto Texts = OfKind(Elements, ESlateDrawPrimitive::Text);
    ASSERT_EQ(Segments.size(), 3u) << "background, centre disc and its rim";
    // A full circle: ceil(2 pi x 32) = 202 steps, an inner and an outer vertex at each end.
    EXPECT_EQ(SVertigyroRadialWheel::CountSegmentSteps(0.0, 2.0 * std::numbers::pi), 202);
    EXPECT_EQ(Segments[0]->CustomVerts->GetVertices().size(), 406u);
    // Each step is a quad made of two triangles, hence six indices.
    EXPECT_EQ(Segments[0]->CustomVerts->GetIndices().size(), 202u * 6u);
    EXPECT_EQ(Bytes(*Segments[0]), FColor(0, 0, 0, 102));
    EXPECT_EQ(Bytes(*Segments[1]), FColor(6, 9, 11, 245));
    EXPECT_EQ(Bytes(*Segments[2]), FColor(77, 87, 87, 255));

    ASSERT_EQ(Texts.size(), 4u);
    EXPECT_EQ(Texts[0]->Text, "SELECT TOOL");
    EXPECT_EQ(Texts[1]->Text, "RIGHT STICK");
    EXPECT_EQ(Texts[2]->Text, "RELEASE LB  EQUIP");
    EXPECT_EQ(Texts[3]->Text, "X  PASSENGERS");
    // The title and the stick line sit 15 above and below the centre at 260; the hint lines are 22
    // apart under the ring.
    const FVector2D Expected[] = {{280.0, 245.0}, {280.0, 275.0}, {280.0, 530.0}, {280.0, 552.0}};
    for (std::size_t Text = 0; Text < Texts.size(); ++Text)
    {
        EXPECT_NEAR(TextCentre(*Texts[Text]).X, Expected[Text].X, 1e-3) << Texts[Text]->Text;
        EXPECT_NEAR(TextCentre(*Texts[Text]).Y, Expected[Text].Y, 1e-3) << Texts[Text]->Text;
        EXPECT_EQ(Texts[Text]->Layer, Segments[0]->Layer + 1) << "text above the ring";
    }
    // The first hint line is set in bold and the one after it in regular.
    EXPECT_EQ(Texts[2]->Font.TypefaceFontName, FName("Bold"));
    EXPECT_EQ(Texts[3]->Font.TypefaceFontName, FName("Regular"));
    EXPECT_EQ(Texts[1]->Font.TypefaceFontName, FName("Regular"));
    EXPECT_EQ(Texts[1]->Font.Size, 10.0f);
}

TEST_F(SVertigyroRadialWheelTest, FourSectorsPointUpRightDownAndLeftWithTheLitOneInAmber)
{
    Make({"Water Bucket", "Vuvede Machine Gun", "Searchlight", "Megaphone"});
    // This works after Make() because the wheel asks for the selection through its attribute.
    Selected = 1;
    const std::vector<FSlateDrawElement> Elements = Paint();
    const auto Segments = OfKind(Elements, ESlateDrawPrimitive::CustomVerts);
    const auto Texts = OfKind(Elements, ESlateDrawPrimitive::Text);
    // The background comes first, then a fill and a rim for each sector, then the centre disc and
    // its rim. Sector i therefore has its fill at 1 + 2i and its rim at 2 + 2i.
    ASSERT_EQ(Segments.size(), 1u + 4u * 2u + 2u);

    // Sector 0 starts 0.015 past -pi/4 on its inner edge.
    const double Start = -std::numbers::pi / 4.0 + 0.015;
    const FVector2D First = Segments[1]->CustomVerts->GetVertices()[0].Position;
    // Angles start at the top and grow clockwise, so x takes the sine and y, which grows
    // downwards, loses the cosine. The inner edge has radius 108.
    EXPECT_NEAR(First.X, 280.0 + 108.0 * std::sin(Start), 1e-9);
    EXPECT_NEAR(First.Y, 260.0 - 108.0 * std::cos(Start), 1e-9);
    const int32 Steps = SVertigyroRadialWheel::CountSegmentSteps(Start, std::numbers::pi / 4.0 - 0.015);
    // The sector spans pi/2 - 0.03 = 1.5408; times 32 that is 49.3, rounded up to 50.
    EXPECT_EQ(Steps, 50);
    EXPECT_EQ(Segments[1]->CustomVerts->GetVertices().size(), static_cast<std::size_t>(2 * (Steps + 1)));

    // Fill then rim for each sector; sector 1 lit.
    EXPECT_EQ(Bytes(*Segments[1]), FColor(6, 9, 11, 245));
    EXPECT_EQ(Bytes(*Segments[2]), FColor(64, 74, 77, 204));
    EXPECT_EQ(Bytes(*Segments[3]), FColor(56, 36, 14, 250));
    EXPECT_EQ(Bytes(*Segments[4]), FColor(255, 171, 59, 255));

    // Labels 174 from the centre: "Vuvede Machine Gun" in two lines 10 either side of its point.
    struct FLabelCase
    {
        std::string Text;
        FVector2D Centre;
    };
    const FLabelCase Labels[] = {{"Water Bucket", {280.0, 86.0}},
                                 {"Vuvede Machine", {454.0, 250.0}},
                                 {"Gun", {454.0, 270.0}},
                                 {"Searchlight", {280.0, 434.0}},
                                 {"Megaphone", {106.0, 260.0}}};
    ASSERT_GE(Texts.size(), 5u);
    // The sector labels are painted before the centre texts, so they take the first five places,
    // the split label using two of them.
    for (std::size_t Label = 0; Label < 5; ++Label)
    {
        EXPECT_EQ(Texts[Label]->Text, Labels[Label].Text);
        EXPECT_NEAR(TextCentre(*Texts[Label]).X, Labels[Label].Centre.X, 1e-4) << Labels[Label].Text;
        EXPECT_NEAR(TextCentre(*Texts[Label]).Y, Labels[Label].Centre.Y, 1e-4) << Labels[Label].Text;
    }
    EXPECT_EQ(Texts[1]->Tint, FLinearColor(1.0f, 0.67f, 0.23f, 1.0f)) << "the lit sector's label in amber";
    EXPECT_EQ(Texts[0]->Tint, FLinearColor(0.91f, 0.93f, 0.91f, 1.0f));
}

TEST_F(SVertigyroRadialWheelTest, ACommitPulsesItsSectorForThreeQuartersOfASecondWhileTheRestFades)
{
    Make({"A", "B", "C", "D"});
    // The selection differs from the commit below, so the wheel cannot pass by lighting the
    // selected sector.
    Selected = 0;
    Wheel->SetHighlightedIndex(2);
    EXPECT_EQ(Wheel->GetPulseIndex(), 2);
    EXPECT_EQ(Wheel->GetHighlightedSector(), 2) << "the committed sector, not the selection";

    Time += 0.125;
    std::vector<FSlateDrawElement> Elements = Paint();
    auto Segments = OfKind(Elements, ESlateDrawPrimitive::CustomVerts);
    // Segment 5 is the fill of sector 2. The pulse lasts 0.75 s, so after 0.125 s it has 1 - 0.125
    // / 0.75 = 5/6 left, and 250 x 5/6 gives an alpha of 208.
    EXPECT_EQ(Bytes(*Segments[5]), FColor(184, 110, 11, 208)) << "pulse fill at 5/6";
    // Half of the unlit fill's 245 is 122. The lit fill's 250 would give 125, so sector 0 is drawn
    // unlit although it is selected.
    EXPECT_EQ(Bytes(*Segments[1]).A, 122) << "the rest at half";

    Time += 0.2;
    EXPECT_TRUE(Wheel->IsHighlightPulseActive());
    Elements = Paint();
    // The new paint replaced the vector the old pointers led into, so they have to be gathered
    // again.
    Segments = OfKind(Elements, ESlateDrawPrimitive::CustomVerts);
    // Faded segments are still emitted with alpha 0, which keeps the indices of the others
    // unchanged.
    EXPECT_EQ(Bytes(*Segments[1]).A, 0) << "the rest is gone after a quarter second";
    EXPECT_GT(Bytes(*Segments[5]).A, 0);

    // Set outright instead of added to, so that the rounding of earlier steps cannot blur the
    // exact end of the pulse.
    Time = 50.0 + 0.75;
    EXPECT_FALSE(Wheel->IsHighlightPulseActive());

    // A commit without a sector fades the whole wheel in a quarter second, nothing lit.
    struct FCommitCase
    {
        int32 Index;
        double Seconds;
        bool bActive;
    };
    // With four items index 4 is one past the last, and it counts as no sector just like -1. The
    // times sit just before and exactly at each limit, and the limit itself is no longer active.
    const FCommitCase Cases[] = {{-1, 0.2, true},  {-1, 0.25, false}, {4, 0.2, true},
                                 {4, 0.25, false}, {3, 0.74, true},   {3, 0.75, false}};
    for (const FCommitCase& Case : Cases)
    {
        // Going back to 100 before each commit gives every case a full pulse of its own.
        Time = 100.0;
        Wheel->SetHighlightedIndex(Case.Index);
        EXPECT_EQ(Wheel->GetHighlightedSector(), Case.Index < 4 ? Case.Index : -1) << Case.Index;
        Time += Case.Seconds;
        EXPECT_EQ(Wheel->IsHighlightPulseActive(), Case.bActive) << Case.Index << " after " << Case.Seconds;
    }
}
