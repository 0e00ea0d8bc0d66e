/*
 * Checks the strip of megaphone messages that slides sideways after a change and then fades away.
 * ScrollTo() is told the old and new message and works out a start and a target on an endless line
 * of positions; painting turns the time since the last change into a position and an opacity. The
 * tests move a clock of their own between calls, so both can be checked at exact moments.
 */
#include "UI/Gamepad/SVertigyroMegaphoneCarousel.h"

#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Slate/Application/SlateApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The carousel on a clock the test moves.
class SVertigyroMegaphoneCarouselTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Carousel = SNew(SVertigyroMegaphoneCarousel);
        // The lambda reads the fixture's Time on each call, so a test moves the carousel by adding
        // to Time after a ScrollTo().
        Carousel->SetClockForTesting([this] { return Time; });
    }
    // The curve the scroll is expected to follow, fast at first and slowing to a stop. Q is the
    // share of the scroll time that has passed, from 0 to 1.
    static double Ease(double Q) { return 1.0 - std::pow(1.0 - Q, 3.0); }
    std::vector<FSlateDrawElement> Paint(const FVector2D& Size)
    {
        FSlateWindowElementList List;
        FSlateApplication::PaintWidget(Carousel, Size, 1.0f, List);
        return List.GetDrawElements();
    }

    FShippedFontsScope Fonts;
    double Time = 1000.0;
    std::shared_ptr<SVertigyroMegaphoneCarousel> Carousel;
};
} // namespace

TEST_F(SVertigyroMegaphoneCarouselTest, StartsHiddenAndTakesTheShortWayRound)
{
    // With the clock at 1000, a shown time of -100 lies 1100 s back, far beyond the fade, so the
    // strip starts invisible without a separate flag.
    EXPECT_EQ(Carousel->GetShownTime(), -100.0);
    EXPECT_EQ(Carousel->GetVisibility(), EVisibility::HitTestInvisible);
    EXPECT_TRUE(Carousel->IsVolatile());
    EXPECT_TRUE(Paint(FVector2D(1920.0, 1080.0)).empty()) << "nothing shows before the first change";

    struct FScrollCase
    {
        uint8 From;
        uint8 To;
        double Target;
    };
    // Each a fresh strip: the previous change is long faded.
    const FScrollCase Cases[] = {{4, 0, 5.0}, {0, 3, -2.0}, {0, 2, 2.0}, {3, 1, 1.0}, {2, 2, 2.0}};
    for (const FScrollCase& Case : Cases)
    {
        Time += 10.0;
        Carousel->ScrollTo(Case.From, Case.To);
        EXPECT_EQ(Carousel->GetScrollFrom(), Case.From) << int(Case.From) << " -> " << int(Case.To);
        EXPECT_EQ(Carousel->GetScrollTarget(), Case.Target) << int(Case.From) << " -> " << int(Case.To);
    }
}

TEST_F(SVertigyroMegaphoneCarouselTest, QuickPressesAddUpAndALatePressStartsAfresh)
{
    Carousel->ScrollTo(0, 1);
    Time += 0.1;
    Carousel->ScrollTo(1, 2);
    // A scroll takes 0.22 s. After 0.1 s the share is 0.4545, and 1 - 0.5455^3 gives a position of
    // about 0.838, from which the second scroll goes on without a jump.
    EXPECT_NEAR(Carousel->GetScrollFrom(), Ease(0.1 / 0.22), 1e-12) << "from where the first scroll had got to";
    EXPECT_EQ(Carousel->GetScrollTarget(), 2.0);
    Time += 0.22;
    EXPECT_EQ(Carousel->GetCurrentPosition(), 2.0);

    // Gone from the screen, the strip starts at the message it was told, not at the ring position.
    Carousel->ScrollTo(0, 1);
    Time += 0.05;
    Carousel->ScrollTo(1, 2);
    // While the strip is visible only the step between the two messages counts, added to the old
    // target: 2, then 3 after 0 to 1, then 4 after 1 to 2.
    EXPECT_EQ(Carousel->GetScrollTarget(), 4.0);
    // The strip is gone 3.75 s after its last change, so 3.8 s makes the next press a fresh start.
    Time += 3.8;
    Carousel->ScrollTo(2, 3);
    EXPECT_EQ(Carousel->GetScrollFrom(), 2.0);
    EXPECT_EQ(Carousel->GetScrollTarget(), 3.0);
}

TEST_F(SVertigyroMegaphoneCarouselTest, PaintsTheBandUnderlineAndMessagesScaledToTheViewport)
{
    Carousel->ScrollTo(1, 2);
    // One second is past the 0.22 s scroll and short of the fade at 3 s, so the strip is at rest
    // and fully opaque.
    Time += 1.0;
    const std::vector<FSlateDrawElement> Elements = Paint(FVector2D(1920.0, 1080.0));
    // s = 0.5 x min(1920 / 720, 1080 / 600) = 0.9.
    const FSlateDrawElement* Band = nullptr;
    const FSlateDrawElement* Underline = nullptr;
    // These point into Elements, which is kept in a local for that reason.
    std::vector<const FSlateDrawElement*> Texts;
    std::vector<const FSlateDrawElement*> Shadows;
    for (const FSlateDrawElement& Element : Elements)
    {
        if (Element.Primitive == ESlateDrawPrimitive::Gradient)
        {
            Band = &Element;
        }
        else if (Element.Primitive == ESlateDrawPrimitive::Box)
        {
            Underline = &Element;
        }
        else if (Element.Primitive == ESlateDrawPrimitive::Text)
        {
            (Element.Tint.R > 0.5f ? Texts : Shadows).push_back(&Element);
        }
    }
    ASSERT_NE(Band, nullptr);
    const int32 Base = Band->Layer;
    // The band is centred: (1920 - 576) / 2 = 672. Its lower edge, 36 + 43.2 = 79.2, is where the
    // underline begins.
    EXPECT_NEAR(Band->Transform.Translation.X, 672.0, 1e-9);
    EXPECT_NEAR(Band->Transform.Translation.Y, 36.0, 1e-9);
    EXPECT_NEAR(Band->LocalSize.X, 576.0, 1e-9);
    EXPECT_NEAR(Band->LocalSize.Y, 43.2, 1e-9);
    // Stops 0 to 24 run across the band, so stop 12 is the middle, where it is opaque, and the
    // ends are clear.
    ASSERT_EQ(Band->GradientStops.size(), 25u);
    EXPECT_EQ(Band->GradientStops.front().Color.A, 0.0f);
    EXPECT_EQ(Band->GradientStops[12].Color.A, 1.0f);
    EXPECT_NEAR(Band->GradientStops[24].Position.X, 576.0, 1e-9);

    ASSERT_NE(Underline, nullptr);
    EXPECT_EQ(Underline->Layer, Base + 1);
    EXPECT_NEAR(Underline->Transform.Translation.X, 960.0 - 45.0, 1e-9);
    EXPECT_NEAR(Underline->Transform.Translation.Y, 79.2, 1e-9);
    EXPECT_NEAR(Underline->Tint.A, 0.8f, 1e-6f);

    // At rest on message 2: it and one neighbour either side, 189 apart; the ones 2 away are gone.
    ASSERT_EQ(Texts.size(), 3u);
    ASSERT_EQ(Shadows.size(), 3u);
    const char* const Expected[] = {"Stop Criminal", "Evacuate", "Disperse"};
    for (std::size_t Index = 0; Index < Texts.size(); ++Index)
    {
        EXPECT_EQ(Texts[Index]->Text, Expected[Index]);
        EXPECT_EQ(Texts[Index]->Layer, Base + 3);
        EXPECT_EQ(Shadows[Index]->Layer, Base + 2);
        // The text is scaled by its transform, so its painted width is the local width times M00.
        const double Centre =
            Texts[Index]->Transform.Translation.X + Texts[Index]->LocalSize.X * Texts[Index]->Transform.M00 / 2.0;
        EXPECT_NEAR(Centre, 960.0 + (static_cast<double>(Index) - 1.0) * 189.0, 1e-4);
    }
    EXPECT_NEAR(Texts[1]->Tint.A, 1.0f, 1e-6f);
    EXPECT_NEAR(Texts[0]->Tint.A, 0.8f, 1e-6f);
}

TEST_F(SVertigyroMegaphoneCarouselTest, FadesAfterThreeSecondsAndIsGoneAtThreeAndThreeQuarters)
{
    Carousel->ScrollTo(0, 1);
    Time += 3.0;
    const std::vector<FSlateDrawElement> Full = Paint(FVector2D(1280.0, 720.0));
    ASSERT_FALSE(Full.empty());
    // This element's alpha is 0.8 at full opacity, so half way through the fade it is 0.4, not
    // 0.5.
    EXPECT_NEAR(Full[1].Tint.A, 0.8f, 1e-6f) << "full opacity up to 3 s";
    Time += 0.375;
    const std::vector<FSlateDrawElement> Half = Paint(FVector2D(1280.0, 720.0));
    ASSERT_FALSE(Half.empty());
    EXPECT_NEAR(Half[1].Tint.A, 0.4f, 1e-6f) << "half way through the fade";
    // The steps 3, 0.375 and 0.375 add up without rounding, so this tests the exact end of the
    // fade, 3.75 s, which already counts as gone.
    Time += 0.375;
    EXPECT_TRUE(Paint(FVector2D(1280.0, 720.0)).empty());
}
