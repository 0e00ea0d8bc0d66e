/*
 * Drives the main menu page with keys, hovers and clicks, then checks which row is selected, which
 * row is reported as chosen and how many one-shot sounds were started. The fixture opens the page
 * in a test window and its callback records each choice together with whether music was playing at
 * that moment. Sounds are compared as differences from a count taken after opening, so whatever
 * the page plays while it opens does not matter. The later tests walk the widget tree to see which
 * pictures the page builds with original, upscaled or no art. A test that opens a second page
 * closes the first one beforehand.
 */
#include "UI/FrontEnd/SVertigyroMainMenu.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "FrontEndTestEnvironment.h"
#include "Slate/Input/Events.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using ERow = EVertigyroMainMenuRow;

class MainMenuTest : public testing::Test
{
protected:
    std::shared_ptr<SVertigyroMainMenu> Open(bool bWithArt = true)
    {
        Menu = SNew(SVertigyroMainMenu)
                   .Art(bWithArt ? Env.Art : nullptr)
                   .OnRowChosen_Lambda(
                       [this](ERow Row)
                       {
                           Chosen.push_back(Row);
                           // The music state has to be sampled inside the callback: after the
                           // input call returns, a stop made before the report and one made after
                           // it would look the same.
                           MusicAtChoice.push_back(Env.IsMusicPlaying());
                       });
        Env.Show(Menu);
        return Menu;
    }
    // Page and window share units here: the window is 640 x 480.
    static FVector2D HotspotCentre(int32 Row) { return FVector2D(200, 84 + 64 * Row); }

    // Declared first, so it is destroyed last, after this fixture has dropped its own reference to
    // the menu.
    FFrontEndTestEnvironment Env;
    std::shared_ptr<SVertigyroMainMenu> Menu;
    std::vector<ERow> Chosen;
    std::vector<bool> MusicAtChoice;
};
} // namespace

TEST_F(MainMenuTest, KeysSelectAndChooseRows)
{
    struct FCase
    {
        const char* Name;
        std::vector<const FKey*> Keys;
        // Holds the answer to the last key only, as the loop overwrites the flag with each press.
        bool bLastHandled;
        int32 SelectedRow;
        std::optional<ERow> Chosen;
        // One sound is expected per change of the selected row, none for choosing: Down, Down,
        // Enter gives 2.
        size_t MenuSounds;
    };
    const FKey KeyN("N"), KeyO("O"), KeyQ("Q"), KeyZ("Z"), KeyLowerO("o");
    // A fresh page starts on row 0. Down, Down, N moves 0, 1, 2 and back to 0 for three sounds,
    // which shows that a letter picks the first match and not the next one after the selection.
    // Escape reports Quit while the selection stays on row 1.
    const FCase Cases[] = {
        {"N picks the first of two rows starting with N", {&EKeys::Down, &EKeys::Down, &KeyN}, true, 0, {}, 3},
        {"O", {&KeyO}, true, 1, {}, 1},
        {"a lower-case key name folds to upper", {&KeyLowerO}, true, 1, {}, 1},
        {"Q selects Quit without choosing", {&KeyQ}, true, 4, {}, 1},
        {"Z starts no row", {&KeyZ}, false, 0, {}, 0},
        {"Tab is not a row key", {&EKeys::Tab}, false, 0, {}, 0},
        {"End then Down wraps to the top", {&EKeys::End, &EKeys::Down}, true, 0, {}, 2},
        {"PageUp on row 0 stays, handled", {&EKeys::PageUp}, true, 0, {}, 0},
        {"Home on row 0 is handled silently", {&EKeys::Home}, true, 0, {}, 0},
        {"Enter chooses the selected row", {&EKeys::Down, &EKeys::Down, &EKeys::Enter}, true, 2, ERow::NewUserGame, 2},
        {"Escape chooses Quit", {&EKeys::Down, &EKeys::Escape}, true, 1, ERow::Quit, 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Chosen.clear();
        MusicAtChoice.clear();
        Open();
        // Taken after opening, so only sounds caused by the keys are counted.
        const size_t SoundsBefore = Env.OneShotCount();
        bool bHandled = false;
        for (const FKey* Key : Case.Keys)
        {
            // The screen's own answer: the application would go on to navigate with an unhandled Tab.
            bHandled = Menu->OnKeyDown(Menu->GetCachedGeometry(), FKeyEvent(*Key, FModifierKeysState(), 0, false))
                           .IsEventHandled();
        }
        EXPECT_EQ(bHandled, Case.bLastHandled);
        EXPECT_EQ(Menu->GetSelectedRow(), Case.SelectedRow);
        EXPECT_EQ(Env.OneShotCount() - SoundsBefore, Case.MenuSounds);
        // An empty optional means that nothing may be reported and the music must still be
        // playing. Row choices are checked for exactly one report, so a double call would fail
        // too.
        if (Case.Chosen)
        {
            ASSERT_EQ(Chosen.size(), 1u);
            EXPECT_EQ(Chosen[0], *Case.Chosen);
            EXPECT_FALSE(MusicAtChoice[0]) << "the music stops before the choice is reported";
        }
        else
        {
            EXPECT_TRUE(Chosen.empty());
            EXPECT_TRUE(Env.IsMusicPlaying());
        }
        // Closing here gives the next case a new page on row 0 instead of the row this case ended
        // on.
        Env.Close();
    }
}

TEST_F(MainMenuTest, MouseHoverSelectsWithASoundAndAClickChooses)
{
    Open();
    ASSERT_NE(Env.Audio(), nullptr);
    UAudioComponent* const Music = Env.Audio()->GetMusicComponent();
    ASSERT_NE(Music, nullptr);
    USoundWave* const Track = Music->Sound;
    EXPECT_TRUE(Music->IsPlaying());
    // The baseline for the whole test. Hovering row 3 brings it to Start + 1, clicking that lit
    // row adds nothing, and clicking unlit row 1 brings it to Start + 2.
    const size_t Start = Env.OneShotCount();

    Env.Hover(HotspotCentre(0));
    EXPECT_EQ(Env.OneShotCount(), Start) << "the row already lit stays silent";
    Env.Hover(HotspotCentre(3));
    EXPECT_EQ(Menu->GetSelectedRow(), 3);
    EXPECT_EQ(Env.OneShotCount(), Start + 1);
    Env.Click(HotspotCentre(3));
    ASSERT_EQ(Chosen, std::vector<ERow>{ERow::OpenUserGame});
    EXPECT_EQ(MusicAtChoice, std::vector<bool>{false});
    EXPECT_EQ(Env.OneShotCount(), Start + 1);
    // Started once, by the page's construction: never restarted on the way.
    EXPECT_EQ(Env.Audio()->GetMusicComponent()->Sound, Track);

    // Clicking a row that is not lit lights it first.
    Env.Click(HotspotCentre(1));
    EXPECT_EQ(Chosen.back(), ERow::OpenCareerGame);
    EXPECT_EQ(Env.OneShotCount(), Start + 2);
}

TEST_F(MainMenuTest, UpscaledModeNeedsEveryLitRowPicture)
{
    WriteFrontEndBitmaps(Env.Folders);
    // Four pictures for five rows are not enough, so the page stays out of upscaled mode even
    // though the other four exist.
    WriteUpscaledMainMenuPictures(Env.Folders, 4);
    EXPECT_FALSE(Open()->IsUpscaledMode());
    Env.Close();

    // The fifth picture is remembered missing by this art object, as any failure is.
    Env.Art = Env.Objects.Keep(NewHangarArt(nullptr, "SecondArt"));
    Env.Art->SetOriginalGameRoot(Env.Folders.InstallRoot());
    WriteUpscaledMainMenuPictures(Env.Folders, 5);
    EXPECT_TRUE(Open()->IsUpscaledMode());
}

TEST_F(MainMenuTest, OriginalBandsLightTheSelectedRow)
{
    WriteFrontEndBitmaps(Env.Folders);
    Open();
    std::vector<std::shared_ptr<SWidget>> Images;
    // A std::function, because the lambda has to call itself by name. It visits a parent before
    // its children, so Images follows the layout order that the indices below rely on.
    const std::function<void(const std::shared_ptr<SWidget>&)> Walk = [&](const std::shared_ptr<SWidget>& Widget)
    {
        if (Widget->GetType() == FName("SImage"))
        {
            Images.push_back(Widget);
        }
        for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
        {
            Walk(Widget->GetChildAt(Index));
        }
    };
    Walk(Menu);
    // MAIN1, MAIN2, MAIN3 and two bands per row.
    ASSERT_EQ(Images.size(), 3u + 10u);
    // Index 3 is the first band, after the three page pictures. Its top is 29 + 35 = 64 and its
    // height 65, so it ends at 129.
    const FSlateRect FirstBand = PaintedRect(Images[3]);
    EXPECT_NEAR(FirstBand.Left, 35, 1e-3);
    EXPECT_NEAR(FirstBand.Top, 29 + 35, 1e-3);
    EXPECT_NEAR(FirstBand.Bottom - FirstBand.Top, 65, 1e-3);
    const FSlateRect LastRight = PaintedRect(Images.back());
    EXPECT_NEAR(LastRight.Left, 336, 1e-3);
    EXPECT_NEAR(LastRight.Right, 396, 1e-3);
}

TEST_F(MainMenuTest, WithoutArtThePageStillWorks)
{
    Open(false);
    EXPECT_FALSE(Menu->IsUpscaledMode());
    size_t Images = 0;
    const std::function<void(const std::shared_ptr<SWidget>&)> Walk = [&](const std::shared_ptr<SWidget>& Widget)
    {
        Images += Widget->GetType() == FName("SImage") ? 1 : 0;
        for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
        {
            Walk(Widget->GetChildAt(Index));
        }
    };
    Walk(Menu);
    EXPECT_EQ(Images, 1u) << "only the fallback panel's strip: no MAIN2, MAIN3 or bands";
    EXPECT_TRUE(Env.IsMusicPlaying());
    // Sent through the environment and not straight to the page, so the page must also be
    // receiving keyboard input when it has no art.
    Env.Key(EKeys::Down);
    EXPECT_EQ(Menu->GetSelectedRow(), 1);
    Env.Click(HotspotCentre(4));
    EXPECT_EQ(Chosen, std::vector<ERow>{ERow::Quit});
}
