#include "UI/FrontEnd/VertigyroFrontEndPage.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Input/Keys/Keys.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/SLeafWidget.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/UI/SlatePaintProbe.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"

#include <gtest/gtest.h>

namespace
{
void ExpectRect(const FSlateRect& Actual, float Left, float Top, float Right, float Bottom)
{
    EXPECT_NEAR(Actual.Left, Left, 1e-3);
    EXPECT_NEAR(Actual.Top, Top, 1e-3);
    EXPECT_NEAR(Actual.Right, Right, 1e-3);
    EXPECT_NEAR(Actual.Bottom, Bottom, 1e-3);
}
} // namespace

TEST(FrontEndPageTest, SlotsAndThePageScaleKeepTheOriginalScreen)
{
    std::shared_ptr<SSlatePaintProbe> Probe = SNew(SSlatePaintProbe).DesiredSize(FVector2D(7, 7));
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    // The rectangle holds left, top, right and bottom edges, not a position and a size, so the
    // slot is 425 x 414.
    AddPageSlot(*Canvas, FSlateRect(2, 29, 427, 443), Probe);

    // Not sized to its content: the slot's own size wins over the probe's 7 x 7.
    PaintAt(Canvas, FVector2D(640, 480));
    ExpectRect(PaintedRect(Probe), 2, 29, 427, 443);

    // A 16:9 window: the page is 1440 x 1080, centred with 240 left empty on each side.
    PaintAt(MakeScaledPage(Canvas), FVector2D(1920, 1080));
    // The scale is the smaller of 1920 / 640 = 3 and 1080 / 480 = 2.25. The left edge becomes 240
    // + 4.5 = 244.5 and the bottom 443 * 2.25 = 996.75.
    ExpectRect(PaintedRect(Probe), 240 + 2 * 2.25f, 29 * 2.25f, 240 + 427 * 2.25f, 443 * 2.25f);
}

TEST(FrontEndPageTest, FontsListStepsAndKeys)
{
    struct FFontCase
    {
        int32 Px;
        bool bBold;
        float Size;
        const char* Typeface;
    };
    // Point size is three quarters of the pixel height with the fraction dropped: 14 gives 10.5
    // and then 10, 18 gives 13.5 and then 13, 26 gives 19.5 and then 19.
    for (const FFontCase& Case : {FFontCase{14, true, 10, "Bold"}, FFontCase{16, false, 12, "Regular"},
                                  FFontCase{18, false, 13, "Regular"}, FFontCase{26, true, 19, "Bold"}})
    {
        const FSlateFontInfo Font = MakePageFont(Case.Px, Case.bBold);
        EXPECT_EQ(Font.Size, Case.Size) << Case.Px;
        EXPECT_EQ(Font.TypefaceFontName, FName(Case.Typeface)) << Case.Px;
    }

    using ENav = EVertigyroListNavigation;
    struct FStepCase
    {
        ENav Step;
        int32 Index;
        int32 Count;
        int32 Expected;
    };
    // A result of -1 means that there is nowhere to go, so callers must test for it before using
    // it as an index. It comes from PreviousNoWrap at the top, from None, and from a count of zero
    // or less whichever step is asked for. Next and Previous wrap instead: 4 of 5 goes to 0, and 0
    // goes to 4.
    const FStepCase Steps[] = {
        {ENav::Next, 4, 5, 0},
        {ENav::Next, 1, 5, 2},
        {ENav::Previous, 0, 5, 4},
        {ENav::Previous, 3, 5, 2},
        {ENav::PreviousNoWrap, 0, 5, -1},
        {ENav::PreviousNoWrap, 3, 5, 2},
        {ENav::First, 3, 5, 0},
        {ENav::Last, 2, 5, 4},
        {ENav::None, 2, 5, -1},
        {ENav::Next, 0, 0, -1},
        {ENav::Last, 0, -3, -1},
        {ENav::First, 0, 0, -1},
    };
    for (const FStepCase& Case : Steps)
    {
        EXPECT_EQ(StepListIndex(Case.Step, Case.Index, Case.Count), Case.Expected)
            << static_cast<int>(Case.Step) << " from " << Case.Index << " of " << Case.Count;
    }

    EXPECT_EQ(GetListNavigation(EKeys::Down), ENav::Next);
    EXPECT_EQ(GetListNavigation(EKeys::PageDown), ENav::Next);
    EXPECT_EQ(GetListNavigation(EKeys::Up), ENav::Previous);
    // The paging keys are not symmetrical: PageDown wraps at the end as Down does, but PageUp
    // stops at the first entry.
    EXPECT_EQ(GetListNavigation(EKeys::PageUp), ENav::PreviousNoWrap);
    EXPECT_EQ(GetListNavigation(EKeys::Home), ENav::First);
    EXPECT_EQ(GetListNavigation(EKeys::End), ENav::Last);
    EXPECT_EQ(GetListNavigation(EKeys::Tab), ENav::None);
}

TEST(FrontEndPageTest, ButtonLooksComeFromTheStripOrFlatColours)
{
    FSlateBrush Frame2;
    Frame2.SetUVRegion(FBox2D(FVector2D(2.0 / 3.0, 0.0), FVector2D(1.0, 1.0)));
    // Only the normal frame: hovering and pressing do not change the look.
    const FButtonStyle OnlyNormal = MakeArtButtonStyle(nullptr, nullptr, &Frame2);
    EXPECT_EQ(OnlyNormal.Hovered.UVRegion, Frame2.UVRegion);
    EXPECT_EQ(OnlyNormal.Pressed.UVRegion, Frame2.UVRegion);
    EXPECT_EQ(OnlyNormal.Disabled.UVRegion, Frame2.UVRegion);
    EXPECT_EQ(OnlyNormal.NormalPadding, FMargin(0.0f));

    const FButtonStyle Flat = MakeArtButtonStyle(nullptr, nullptr, nullptr);
    EXPECT_EQ(Flat.Normal.TintColor.GetSpecifiedColor(), FLinearColor(0.2f, 0.21f, 0.19f, 1.0f));
    EXPECT_EQ(Flat.Hovered.TintColor.GetSpecifiedColor(), FLinearColor(0.3f, 0.32f, 0.2f, 1.0f));
    EXPECT_EQ(Flat.Pressed.TintColor.GetSpecifiedColor(), FLinearColor(0.05f, 0.05f, 0.04f, 1.0f));
    // There is no separate disabled look, with flat colours or with art: it repeats the normal
    // one.
    EXPECT_EQ(Flat.Disabled.TintColor.GetSpecifiedColor(), Flat.Normal.TintColor.GetSpecifiedColor());
    // With no padding on the pressed state either, the label stays in place while the button is
    // held down.
    EXPECT_EQ(Flat.PressedPadding, FMargin(0.0f));
}

TEST(FrontEndPageTest, ArtButtonsAndImagesUseTheInstallAndStandInWithoutIt)
{
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "PageKitArt"));
    Art->SetOriginalGameRoot(Folders.InstallRoot());
    // 300 pixels make three frames of 100, the width the strip lookups below divide by.
    Folders.WriteBitmap(Folders.InstallFile("BMP/BUTTON.BMP"), 300, 28);
    Folders.WriteBitmap(Folders.InstallFile("BMP/MBOX.BMP"), 46, 35);
    // It has the bitmap signature but ends long before a full header, so the file exists and still
    // cannot be decoded.
    Folders.WriteBytes(Folders.InstallFile("BMP/BROKEN.BMP"), {'B', 'M', 1, 2, 3});

    // Each button adds its style here, so the index follows the order of creation: 0 with art, 1
    // plain, 2 the hotspot. A button refers to its style by pointer, so the list is declared
    // before the buttons and outlives them.
    FVertigyroButtonStyleList Styles;
    int32 Clicks = 0;
    const FOnClicked Count = FOnClicked::CreateLambda(
        [&Clicks]
        {
            ++Clicks;
            return FReply::Handled();
        });
    const std::shared_ptr<SButton> WithArt = MakeArtButton(Art, FText::FromString("OK"), 14, Count, Styles);
    const std::shared_ptr<SButton> Plain = MakeArtButton(nullptr, FText::FromString("OK"), 14, Count, Styles);
    ASSERT_EQ(Styles.size(), 2u);
    // Frames 2, 1 and 0 of the strip, each a 100-pixel region of its texture.
    const FSlateBrush* const Frames[] = {Art->GetStripFrameBrush("BUTTON.BMP", 0, 3),
                                         Art->GetStripFrameBrush("BUTTON.BMP", 1, 3),
                                         Art->GetStripFrameBrush("BUTTON.BMP", 2, 3)};
    ASSERT_NE(Frames[0], nullptr);
    // Frames of one strip share a texture, so the resource alone cannot tell them apart and the
    // region has to match as well.
    const auto Draws = [](const FSlateBrush& Style, const FSlateBrush* Frame)
    { return Style.GetResourceObject() == Frame->GetResourceObject() && Style.UVRegion == Frame->UVRegion; };
    EXPECT_TRUE(Draws(Styles[0]->Normal, Frames[2]));
    EXPECT_TRUE(Draws(Styles[0]->Hovered, Frames[1]));
    EXPECT_TRUE(Draws(Styles[0]->Pressed, Frames[0]));
    EXPECT_TRUE(Draws(Styles[0]->Disabled, Frames[2]));
    // Guards the comparison itself: if different frames compared equal, the four checks above
    // would prove nothing.
    EXPECT_FALSE(Draws(*Frames[0], Frames[2]));
    EXPECT_EQ(Styles[1]->Normal.GetResourceObject(), nullptr);
    const auto Outline = WithArt->GetMetaData<FVertigyroMenuFocusOutline>();
    ASSERT_NE(Outline, nullptr);
    EXPECT_FLOAT_EQ(Outline->CornerRadiusFraction, 0.1f);
    EXPECT_FLOAT_EQ(Outline->Right, 1.0f);

    // A hotspot draws nothing and carries the outline it is given.
    const std::shared_ptr<SButton> Hotspot = MakeHotspotButton(
        Count, FSimpleDelegate(), Styles, std::make_shared<FVertigyroMenuFocusOutline>(0.5f, 0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_EQ(Styles.size(), 3u);
    EXPECT_EQ(Styles[2]->Hovered.DrawAs, ESlateBrushDrawType::NoDrawType);
    // A zero image size keeps the invisible brush from asking for any room, so the slot alone
    // decides how large the hotspot is.
    EXPECT_EQ(Styles[2]->Normal.ImageSize, FVector2D(0.0, 0.0));
    EXPECT_TRUE(PaintAt(Hotspot, FVector2D(100, 30)).GetDrawElements().empty());
    EXPECT_NE(Hotspot->GetMetaData<FVertigyroMenuFocusOutline>(), nullptr);

    EXPECT_TRUE(HasOriginalArt(Art, "MBOX.BMP"));
    EXPECT_EQ(MakeArtImage(Art, "MBOX.BMP")->GetType(), FName("SImage"));
    // An absent file and an undecodable one must end the same way: no original art, and a panel in
    // its place.
    for (const char* Missing : {"NOPE.BMP", "BROKEN.BMP"})
    {
        EXPECT_FALSE(HasOriginalArt(Art, Missing)) << Missing;
        // An empty framed panel: the olive frame and its strip along the top.
        const FSlateWindowElementList Painted = PaintAt(MakeArtImage(Art, Missing), FVector2D(100, 50));
        ASSERT_GE(Painted.GetDrawElements().size(), 4u) << Missing;
        EXPECT_EQ(Painted.GetDrawElements()[0].Tint, FLinearColor(0.31f, 0.33f, 0.19f, 1.0f));
        EXPECT_EQ(Painted.GetDrawElements()[3].Tint, FLinearColor(0.50196f, 0.52157f, 0.29020f, 1.0f));
        EXPECT_NEAR(Painted.GetDrawElements()[3].LocalSize.Y, 5.0, 1e-3);
        // The frame is 3 units thick on each side, which leaves 100 - 6 = 94 for the strip.
        EXPECT_NEAR(Painted.GetDrawElements()[3].LocalSize.X, 100.0 - 2 * 3.0, 1e-3);
    }
    EXPECT_FALSE(HasOriginalArt(nullptr, "MBOX.BMP"));
}

TEST(FrontEndPageTest, SoundsNeedTheGameViewportsWorld)
{
    // No game viewport exists in this test, so there is no audio to find. The sound call reports
    // that with false, while the two music calls return nothing and pass by coming back without a
    // crash.
    EXPECT_EQ(GetFrontEndAudio(), nullptr);
    EXPECT_FALSE(PlayFrontEndUiSound("menu"));
    PlayFrontEndMusic("menuback");
    StopFrontEndMusic();
}
