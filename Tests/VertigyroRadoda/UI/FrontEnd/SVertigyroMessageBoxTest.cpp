/*
 * Checks how a message box answers keys and where it places its panel, bitmap and buttons. Boxes
 * are built by one helper that counts answers in a plain struct, and key tests call the box's key
 * handler directly without a window. Layout tests paint the box first, then collect widgets by
 * type and read the rectangles they were painted at. An art object with an install folder gives
 * the bitmap layout, a null one the plain panel.
 */
#include "UI/FrontEnd/SVertigyroMessageBox.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Slate/Input/Events.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Ok also counts the No answer of a Yes/No box, since that kind reports No through the same
// delegate as OK.
struct FAnswers
{
    int32 Ok = 0;
    int32 Yes = 0;
};

// The lambdas keep the Answers pointer, so the struct must outlive the box. A null Answers leaves
// both delegates unbound.
std::shared_ptr<SVertigyroMessageBox> MakeBox(UVertigyroHangarArt* Art, bool bYesNo, FAnswers* Answers,
                                              const std::string& Message = "Saved.")
{
    SVertigyroMessageBox::FArguments Args;
    Args.Art(Art).Message(FText::FromString(Message)).bYesNo(bYesNo);
    if (Answers)
    {
        Args.OnOk_Lambda([Answers] { ++Answers->Ok; }).OnYes_Lambda([Answers] { ++Answers->Yes; });
    }
    // The arguments are filled in first and applied here, because the delegates are bound only on
    // one branch and a single declarative chain could not express that.
    return MakeSlateDecl<SVertigyroMessageBox>("SVertigyroMessageBox") <<= Args;
}

FReply Press(SVertigyroMessageBox& Box, const FKey& Key)
{
    return Box.OnKeyDown(FGeometry(), FKeyEvent(Key, FModifierKeysState(), 0, false));
}

// Every widget below Widget that Match accepts, in layout order.
void Collect(const std::shared_ptr<SWidget>& Widget, const std::function<bool(const SWidget&)>& Match,
             std::vector<std::shared_ptr<SWidget>>& Out)
{
    // Testing the widget before its children puts an outer widget ahead of the ones inside it, so
    // the first match is the outermost on its branch.
    if (Match(*Widget))
    {
        Out.push_back(Widget);
    }
    for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
    {
        Collect(Widget->GetChildAt(Index), Match, Out);
    }
}
} // namespace

TEST(MessageBoxTest, KeysAnswerByTheKindOfBox)
{
    struct FCase
    {
        bool bYesNo;
        const FKey* Key;
        bool bHandled;
        int32 Ok;
        int32 Yes;
    };
    // In a Yes/No box only Enter says yes, while Escape and the space bar both give the negative
    // answer and raise Ok. The letter Y is left unhandled, so this box has no letter shortcuts.
    const FCase Cases[] = {
        {false, &EKeys::Enter, true, 1, 0},    {false, &EKeys::Escape, true, 1, 0},
        {false, &EKeys::SpaceBar, true, 1, 0}, {false, &EKeys::Tab, false, 0, 0},
        {true, &EKeys::Enter, true, 0, 1},     {true, &EKeys::Escape, true, 1, 0},
        {true, &EKeys::SpaceBar, true, 1, 0},  {true, &EKeys::Y, false, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.bYesNo ? "Yes/No " : "OK ") + Case.Key->ToString());
        FAnswers Answers;
        const std::shared_ptr<SVertigyroMessageBox> Box = MakeBox(nullptr, Case.bYesNo, &Answers);
        EXPECT_EQ(Press(*Box, *Case.Key).IsEventHandled(), Case.bHandled);
        EXPECT_EQ(Answers.Ok, Case.Ok);
        EXPECT_EQ(Answers.Yes, Case.Yes);

        // Unbound answers do nothing, yet the key is taken.
        const std::shared_ptr<SVertigyroMessageBox> Unbound = MakeBox(nullptr, Case.bYesNo, nullptr);
        EXPECT_EQ(Press(*Unbound, *Case.Key).IsEventHandled(), Case.bHandled);
    }
}

TEST(MessageBoxTest, PlainPanelIsCentredAndGrowsDownForALongWord)
{
    FShippedFontsScope Fonts;
    FAnswers Answers;
    const std::shared_ptr<SVertigyroMessageBox> Short = MakeBox(nullptr, true, &Answers, "Leave?");
    // The run of 120 letters has no place for an ordinary line break, so it can fit the fixed
    // width only if the word itself is split.
    const std::shared_ptr<SVertigyroMessageBox> Long =
        MakeBox(nullptr, true, &Answers, "C:/Games/Cities/" + std::string(120, 'W') + ".ux2");
    const auto PanelRect = [](const std::shared_ptr<SVertigyroMessageBox>& Box)
    {
        // Wrapping follows the width of the frame before, as it does on screen.
        PaintAt(Box, FVector2D(640, 480));
        // The first paint gives the text a width to wrap to and the second lays it out with that
        // width. After a single paint the long box would be measured before its text had wrapped.
        PaintAt(Box, FVector2D(640, 480));
        std::vector<std::shared_ptr<SWidget>> Borders;
        Collect(
            Box, [](const SWidget& Widget) { return Widget.GetType() == FName("SBorder"); }, Borders);
        // A fatal assertion is not possible in a lambda that returns a value, so the failure is
        // recorded here and an empty rectangle is returned in place of indexing an empty vector.
        EXPECT_FALSE(Borders.empty());
        return Borders.empty() ? FSlateRect() : PaintedRect(Borders[0]);
    };
    const FSlateRect ShortRect = PanelRect(Short);
    const FSlateRect LongRect = PanelRect(Long);
    EXPECT_NEAR(ShortRect.Right - ShortRect.Left, SVertigyroMessageBox::PlainPanelWidth, 1e-3);
    EXPECT_NEAR(ShortRect.Left, (640 - SVertigyroMessageBox::PlainPanelWidth) / 2, 1e-3);
    EXPECT_NEAR((ShortRect.Top + ShortRect.Bottom) / 2, 240, 1.0);
    EXPECT_NEAR(LongRect.Right - LongRect.Left, SVertigyroMessageBox::PlainPanelWidth, 1e-3)
        << "the long word breaks instead of widening the panel";
    // Both panels have the same width, so the extra lines of the long message have to show up as
    // height.
    EXPECT_GT(LongRect.Bottom - LongRect.Top, ShortRect.Bottom - ShortRect.Top + 20);

    // Yes then No are the box's buttons, in that order, and answer like the keys.
    std::vector<std::shared_ptr<SWidget>> Buttons;
    Collect(
        Short, [](const SWidget& Widget) { return Widget.GetType() == FName("SButton"); }, Buttons);
    ASSERT_EQ(Buttons.size(), 2u);
    EXPECT_LT(PaintedRect(Buttons[0]).Left, PaintedRect(Buttons[1]).Left);
}

TEST(MessageBoxTest, OriginalArtLaysTheBoxOutOnItsBitmap)
{
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "MessageBoxArt"));
    Art->SetOriginalGameRoot(Folders.InstallRoot());
    // The size matters to the numbers below: (640 - 465) / 2 = 87.5 and (480 - 353) / 2 = 63.5
    // give the corner 88, 64 when rounded up, and 64 + 353 puts the bottom at 417.
    Folders.WriteBitmap(Folders.InstallFile("BMP/MBOX.BMP"), 465, 353);

    FAnswers Answers;
    const std::shared_ptr<SVertigyroMessageBox> Box = MakeBox(Art, false, &Answers);
    // PaintedRect has nothing to report until the box has been painted, so this comes before the
    // rectangles are read.
    PaintAt(Box, FVector2D(640, 480));
    std::vector<std::shared_ptr<SWidget>> Images, Buttons;
    Collect(
        Box, [](const SWidget& Widget) { return Widget.GetType() == FName("SImage"); }, Images);
    Collect(
        Box, [](const SWidget& Widget) { return Widget.GetType() == FName("SButton"); }, Buttons);
    ASSERT_FALSE(Images.empty());
    const FSlateRect Bitmap = PaintedRect(Images[0]);
    EXPECT_NEAR(Bitmap.Left, 88, 1e-3);
    EXPECT_NEAR(Bitmap.Bottom, 417, 1e-3);
    ASSERT_EQ(Buttons.size(), 1u);
    // The single OK button starts 332 - 88 = 244 units into the bitmap.
    EXPECT_NEAR(PaintedRect(Buttons[0]).Left, 332, 1e-3);
}
