/*
 * Drives the career city page through its keys, mouse and buttons inside a real Slate window. Open
 * builds the page with callbacks that record chosen cities and cancels in the fixture, and the
 * environment shows it and counts the sounds it starts. Selecting a slot changes the texts and
 * fades the highlight, while a city is reported when Enter or OK confirms it. Tests that check a
 * fade call the page's Tick themselves, with frame times of their choice.
 */
#include "UI/FrontEnd/SVertigyroCareerSelect.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Fixtures/UI/WidgetSearch.h"
#include "FrontEndTestEnvironment.h"
#include "Profile/Career/VertigyroCareerLadder.h"
#include "Slate/Input/Events.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// The environment installs just the two menu sounds, so the constructor adds the two career sounds
// before a test opens the page.
class CareerSelectTest : public testing::Test
{
protected:
    CareerSelectTest()
    {
        for (const char* Sound : {"CARSEL.WAV", "CAREER.WAV"})
        {
            FWaveFileWriter Writer;
            Writer.Silence(2205);
            Env.Folders.WriteBytes(Env.Folders.ContentFile(std::string("../Vertigyro/sound/") + Sound),
                                   Writer.ToBytes());
        }
    }
    // Clears the records first, so a test can open several pages in turn and count from zero on
    // each. The callbacks capture the fixture, which therefore has to outlive the page.
    std::shared_ptr<SVertigyroCareerSelect> Open(std::vector<int32> Cities, bool bCanCancel = true)
    {
        Chosen.clear();
        Cancels = 0;
        Page = SNew(SVertigyroCareerSelect)
                   .Art(Env.Art)
                   .CityIds(std::move(Cities))
                   .bCanCancel(bCanCancel)
                   .OnCityChosen_Lambda([this](int32 City) { Chosen.push_back(City); })
                   .OnCancel_Lambda([this] { ++Cancels; });
        Env.Show(Page);
        return Page;
    }
    // Calls the page directly, so the result is its own answer and an unhandled key does not go on
    // to Slate's navigation.
    bool Press(const FKey& Key)
    {
        return Page->OnKeyDown(Page->GetCachedGeometry(), FKeyEvent(Key, FModifierKeysState(), 0, false))
            .IsEventHandled();
    }
    std::vector<std::shared_ptr<SWidget>> Find(const char* TypeName) const
    {
        return FindWidgetsOfType<SWidget>(Page, TypeName);
    }
    // Page and window share units here: the window is 640 x 480.
    static FVector2D SlotCentre(int32 Slot)
    {
        const FSlateRect Rect = SVertigyroCareerSelect::GetMovieRect(Slot);
        return FVector2D((Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2);
    }

    // Declared before Page and so destroyed after it. Page gives up its reference first, then the
    // environment closes the window before it shuts Slate down.
    FFrontEndTestEnvironment Env;
    std::shared_ptr<SVertigyroCareerSelect> Page;
    std::vector<int32> Chosen;
    int32 Cancels = 0;
};
} // namespace

TEST_F(CareerSelectTest, OffersOnlyCareerCitiesAndAtMostThree)
{
    // Ids 0 to 29 pass, while -1, 30 and 31 are dropped. Order is kept and the cut to three comes
    // after the filter: 5, 2 and 7 stay, 9 falls away.
    EXPECT_EQ(SVertigyroCareerSelect::FilterCityIds({-1, 31, 5, 2, 7, 9}), (std::vector<int32>{5, 2, 7}));
    EXPECT_EQ(SVertigyroCareerSelect::FilterCityIds({0, 30, 29}), (std::vector<int32>{0, 29}));
    const size_t Before = Env.OneShotCount();
    Open({-1, 31, 5, 2, 7, 9});
    EXPECT_EQ(Page->GetCityIds(), (std::vector<int32>{5, 2, 7}));
    EXPECT_EQ(Env.OneShotCount(), Before + 1) << "the page opens with its sound";
    // Three city slots plus OK and Cancel.
    EXPECT_EQ(Find("SButton").size(), 3u + 2u);
}

TEST_F(CareerSelectTest, ArrowsMoveBetweenSlotsWithOneSoundAPress)
{
    struct FCase
    {
        std::vector<int32> Cities;
        int32 From;
        const FKey* Key;
        int32 To;
    };
    // Left and Right step by one and wrap around. Up and Down do not: with three cities, Down from
    // slot 0 goes to 2, and from slot 2 both go to 0. With one city or none the selection stays at
    // 0.
    const FCase Cases[] = {
        {{3, 4, 5}, 1, &EKeys::Down, 2},  {{3, 4, 5}, 1, &EKeys::Up, 0},    {{3, 4, 5}, 0, &EKeys::Left, 2},
        {{3, 4, 5}, 0, &EKeys::Right, 1}, {{3, 4, 5}, 2, &EKeys::Right, 0}, {{3, 4, 5}, 2, &EKeys::Left, 1},
        {{3, 4, 5}, 0, &EKeys::Down, 2},  {{3, 4, 5}, 2, &EKeys::Up, 0},    {{3, 4, 5}, 2, &EKeys::Down, 0},
        {{3, 4}, 0, &EKeys::Up, 1},       {{3, 4}, 1, &EKeys::Left, 0},     {{3, 4}, 0, &EKeys::Right, 1},
        {{3}, 0, &EKeys::Down, 0},        {{}, 0, &EKeys::Left, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Cities.size() << " cities, " << Case.Key->ToString() << " from "
                                        << Case.From);
        Open(Case.Cities);
        Page->SelectCity(Case.From);
        // Counted after the start slot is set, so sounds from opening and setting up the page do
        // not enter the difference.
        const size_t Before = Env.OneShotCount();
        EXPECT_TRUE(Press(*Case.Key));
        EXPECT_EQ(Page->GetSelectedSlot(), Case.To);
        EXPECT_EQ(Env.OneShotCount(), Before + 1) << "one select sound, moved or not";
        // Without cities the expected slot is still 0, which would index past the end of the empty
        // list.
        if (!Case.Cities.empty())
        {
            EXPECT_EQ(Page->GetCityNameText()->GetText().ToString(),
                      GetCareerCityName(Case.Cities[Case.To]).ToString());
        }
        Env.Close();
    }
    Open({3, 4, 5});
    const size_t Before = Env.OneShotCount();
    // Keys the page has no use for are reported as unhandled and make no sound, which leaves Tab
    // to Slate.
    EXPECT_FALSE(Press(EKeys::Tab));
    EXPECT_FALSE(Press(FKey("A")));
    EXPECT_EQ(Env.OneShotCount(), Before);
}

TEST_F(CareerSelectTest, MouseSelectsAndOnlyOkOrEnterConfirms)
{
    Open({5, 2, 7});
    const size_t Start = Env.OneShotCount();
    // A newly opened page has slot 0 selected, so hovering over it changes nothing.
    Env.Hover(SlotCentre(0));
    EXPECT_EQ(Env.OneShotCount(), Start) << "the selected slot stays silent";
    Env.Hover(SlotCentre(2));
    EXPECT_EQ(Page->GetSelectedSlot(), 2);
    EXPECT_EQ(Env.OneShotCount(), Start + 1);
    Env.Click(SlotCentre(1));
    EXPECT_EQ(Page->GetSelectedSlot(), 1);
    EXPECT_TRUE(Chosen.empty()) << "a click selects without confirming";
    EXPECT_TRUE(Press(EKeys::Enter));
    // The callback receives the city id and not the slot: slot 1 of {5, 2, 7} holds city 2.
    EXPECT_EQ(Chosen, std::vector<int32>{2});

    // The argument matches the bCanCancel value the page was opened with, since OK's place depends
    // on whether Cancel is there.
    const FSlateRect Ok = SVertigyroCareerSelect::GetOkRect(true);
    Env.Click(FVector2D((Ok.Left + Ok.Right) / 2, (Ok.Top + Ok.Bottom) / 2));
    // OK confirms the slot that is still selected, so city 2 is reported a second time.
    EXPECT_EQ(Chosen, (std::vector<int32>{2, 2}));
    const FSlateRect Cancel = SVertigyroCareerSelect::GetCancelRect();
    Env.Click(FVector2D((Cancel.Left + Cancel.Right) / 2, (Cancel.Top + Cancel.Bottom) / 2));
    EXPECT_EQ(Cancels, 1);
    EXPECT_TRUE(Press(EKeys::Escape));
    EXPECT_EQ(Cancels, 2);
}

TEST_F(CareerSelectTest, WithoutCitiesOrCancellingTheButtonsAskNothingWrong)
{
    Open({});
    // Enter counts as handled even with nothing to confirm, but neither it nor the OK handler may
    // report a city.
    EXPECT_TRUE(Press(EKeys::Enter));
    Page->OnOkClicked();
    EXPECT_TRUE(Chosen.empty());
    EXPECT_TRUE(Page->GetCityNameText()->GetText().IsEmpty());
    EXPECT_TRUE(Page->GetLevelText()->GetText().IsEmpty());
    Env.Close();

    Open({5, 2}, false);
    const std::vector<std::shared_ptr<SWidget>> Buttons = Find("SButton");
    ASSERT_EQ(Buttons.size(), 2u + 1u) << "no Cancel after a completed level";
    // OK is the last button found, after the two city slots.
    const FSlateRect Ok = PaintedRect(Buttons.back());
    EXPECT_NEAR(Ok.Left, 380, 1e-3);
    EXPECT_NEAR(Ok.Right, 480, 1e-3);
    EXPECT_NEAR(Ok.Top, 338, 1e-3);
    EXPECT_TRUE(Press(EKeys::Escape)) << "Escape is still taken";
    // There is no Cancel button to click here, so the handler is called directly. It has to
    // respect bCanCancel too, as Escape does.
    Page->OnCancelClicked();
    EXPECT_EQ(Cancels, 0);
    EXPECT_TRUE(Chosen.empty());
}

TEST_F(CareerSelectTest, HighlightFadesOntoTheNewSlot)
{
    // The bitmaps are written before the page is opened, so its art can find them from the start.
    WriteFrontEndBitmaps(Env.Folders);
    Open({5, 2, 7});
    const std::vector<std::shared_ptr<SWidget>> Highlights = Find("SVertigyroHollowHighlight");
    ASSERT_EQ(Highlights.size(), 3u);
    // A highlight that shows must let the mouse through to the slot, hence HitTestInvisible; one
    // that has faded out is collapsed.
    EXPECT_EQ(Highlights[0]->GetVisibility(), EVisibility::HitTestInvisible);
    EXPECT_EQ(Highlights[1]->GetVisibility(), EVisibility::Collapsed) << "no fade at opening";
    const FSlateRect Frame = PaintedRect(Highlights[0]);
    EXPECT_NEAR(Frame.Left, 54, 1e-3);
    EXPECT_NEAR(Frame.Bottom, 216, 1e-3);

    Page->SelectCity(1);
    // A frame moves the fade by 14 times its length: 14 / 60 = 0.23333 for the new slot, which
    // leaves 0.76667 on the old one.
    Page->Tick(Page->GetCachedGeometry(), 0.0, 1.0f / 60.0f);
    EXPECT_NEAR(Page->GetHighlightAlpha(0), 0.76667f, 1e-4);
    EXPECT_NEAR(Page->GetHighlightAlpha(1), 0.23333f, 1e-4);
    EXPECT_EQ(Page->GetHighlightAlpha(2), 0.0f);
    EXPECT_EQ(Highlights[1]->GetVisibility(), EVisibility::HitTestInvisible);

    // At 1/14 of a second the step is 14 / 14 = 1, so the fade ends within this one frame.
    Page->Tick(Page->GetCachedGeometry(), 0.0, 1.0f / 14.0f);
    EXPECT_EQ(Page->GetHighlightAlpha(0), 0.0f);
    EXPECT_EQ(Page->GetHighlightAlpha(1), 1.0f);
    EXPECT_EQ(Highlights[0]->GetVisibility(), EVisibility::Collapsed);

    // A long run of short frames settles exactly rather than creeping forever.
    Page->SelectCity(2);
    // 200 frames make about 3.3 seconds. The checks below compare exactly, so a value merely close
    // to 0 or 1 would fail.
    for (int32 Frame = 0; Frame < 200; ++Frame)
    {
        Page->Tick(Page->GetCachedGeometry(), 0.0, 1.0f / 60.0f);
    }
    EXPECT_EQ(Page->GetHighlightAlpha(1), 0.0f);
    EXPECT_EQ(Page->GetHighlightAlpha(2), 1.0f);
}

TEST_F(CareerSelectTest, TextsNameTheSelectedCityAndItsLevel)
{
    // These are the lowest and highest ids the filter lets through.
    Open({0, 29});
    for (const int32 Slot : {0, 1})
    {
        const int32 City = Page->GetCityIds()[Slot];
        Page->SelectCity(Slot);
        const std::string Name = Page->GetCityNameText()->GetText().ToString();
        // Checked separately, because the comparison below would also hold if both names were
        // empty.
        EXPECT_FALSE(Name.empty());
        EXPECT_EQ(Name, GetCareerCityName(City).ToString());
        EXPECT_EQ(Page->GetLevelText()->GetText().ToString(), GetCareerLevelName(GetCareerCityLevel(City)).ToString());
        EXPECT_FALSE(Page->GetLevelText()->GetText().IsEmpty());
    }
}

TEST_F(CareerSelectTest, WithoutArtHotspotsTextsAndButtonsStillWork)
{
    // Built by hand because Open passes the environment's art. OnCancel is left unbound as well.
    Page = SNew(SVertigyroCareerSelect)
               .CityIds({5, 2})
               .OnCityChosen_Lambda([this](int32 City) { Chosen.push_back(City); });
    Env.Show(Page);
    EXPECT_TRUE(Find("SVertigyroHollowHighlight").empty());
    EXPECT_TRUE(Find("SVertigyroRoundedMovie").empty());
    // The slot has no picture here, yet its hotspot must still take the click, so that Enter
    // reports city 2.
    Env.Click(SlotCentre(1));
    EXPECT_TRUE(Press(EKeys::Enter));
    EXPECT_EQ(Chosen, std::vector<int32>{2});
}
