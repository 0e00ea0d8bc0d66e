/*
 * Drives the hangar screen the way a player would, by clicks, keys and pad buttons, and reads back
 * the page, the texts and the enabled buttons. The menu takes its data from a store context
 * pointing at a career, a mission system and a helicopter, which the fixture creates in the world
 * and the tests alter directly. Open() builds a new menu from that context and shows it, so
 * changes to the context itself are made before Open(). Widgets are found by caption or tip, not
 * by position. Some tests call the menu's handlers directly, which also reaches actions whose
 * button is disabled.
 */
#include "UI/Hangar/SVertigyroHangarMenu.h"

#include "City/Environment/VertigyroDayNightLengthComponent.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Engine/Slate/SlateTestHelpers.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Layout/SScaleBox.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "VertigyroRadoda/UI/FrontEnd/FrontEndTestEnvironment.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int32 StartingType = 4; // catalogue slot 0
constexpr int32 SkylarkType = 0;  // catalogue slot 1
constexpr int32 SkylarkSlot = 1;

// The hangar screen in a window of its page's size, over a store whose career, money and
// helicopter live in the front end's world.
class HangarMenuTest : public testing::Test
{
protected:
    // Each test starts from a reset career in which every model has a price and a depreciation of
    // zero, so the only nonzero prices are those a test writes. The type count sizes both arrays,
    // which are indexed by helicopter type and not by catalogue slot.
    void SetUp() override
    {
        ASSERT_TRUE(Env.bStarted);
        World = GEngine->GetGameWorld();
        ASSERT_NE(World, nullptr);
        Career = UVertigyroCareerSubsystem::Get(World->GetGameInstance());
        ASSERT_NE(Career, nullptr);
        Career->ResetCareerState();
        Career->HelicopterPrices.assign(GetHelicopterTypeCount(), 0);
        Career->HelicopterDepreciation.assign(GetHelicopterTypeCount(), 0);
        Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
        Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
        Helicopter->ActiveHelicopterTypeIndex = StartingType;
        // The context holds plain pointers to objects of the world that Env keeps running. A test
        // may set one to null to see how the menu does without it.
        Store.Career = Career;
        Store.MissionSystem = Missions;
        Store.Helicopter = Helicopter;
    }
    // Builds a new menu each time, so page, sort mode and status text start over, while Closes
    // keeps counting across calls. The bitmaps are written before the menu is made, so they are
    // there when it looks for its pictures.
    void Open(bool bWithArt = true)
    {
        if (bWithArt)
        {
            WriteHangarMenuBitmaps(Env.Folders);
        }
        Menu = SNew(SVertigyroHangarMenu)
                   .HangarArt(bWithArt ? Env.Art : nullptr)
                   .Store(Store)
                   .OnClose_Lambda([this] { ++Closes; });
        Env.Show(Menu);
    }
    // The words of the page's text blocks, in the order made.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> Found;
        const std::shared_ptr<SConstraintCanvas>& Canvas = Menu->GetCanvas();
        for (int32 Index = 0; Index < Canvas->GetNumChildren(); ++Index)
        {
            if (const auto Text = std::dynamic_pointer_cast<STextBlock>(Canvas->GetChildAt(Index)))
            {
                Found.push_back(Text->GetText().ToString());
            }
        }
        return Found;
    }
    bool ShowsText(const std::string& Wanted) const
    {
        const std::vector<std::string> Found = Texts();
        return std::find(Found.begin(), Found.end(), Wanted) != Found.end();
    }
    // Returns the first button whose first child is a text with this label, or null. A button
    // without a child, or with something other than a text in it, is passed over.
    std::shared_ptr<SButton> ButtonLabelled(const std::string& Label) const
    {
        const std::shared_ptr<SConstraintCanvas>& Canvas = Menu->GetCanvas();
        for (int32 Index = 0; Index < Canvas->GetNumChildren(); ++Index)
        {
            const auto Button = std::dynamic_pointer_cast<SButton>(Canvas->GetChildAt(Index));
            const auto Caption = Button && Button->GetNumChildren() > 0
                                     ? std::dynamic_pointer_cast<STextBlock>(Button->GetChildAt(0))
                                     : nullptr;
            if (Caption && Caption->GetText().ToString() == Label)
            {
                return Button;
            }
        }
        return nullptr;
    }
    // The cast is unchecked, so the button must have a text block as its first child.
    // ButtonLabelled() checks this, while this helper is kept for the captioned buttons the
    // gamepad test walks.
    static std::string LabelOf(const std::shared_ptr<SButton>& Button)
    {
        return std::static_pointer_cast<STextBlock>(Button->GetChildAt(0))->GetText().ToString();
    }
    // Runs a frame first so that the widget has been laid out and painted, then clicks the middle
    // of its painted rectangle. The assertion ends only this helper, not the test that called it.
    void Click(const std::shared_ptr<SWidget>& Widget)
    {
        ASSERT_NE(Widget, nullptr);
        Env.Frame();
        const FSlateRect Rect = PaintedRect(Widget);
        Env.Click(FVector2D((Rect.Left + Rect.Right) * 0.5, (Rect.Top + Rect.Bottom) * 0.5));
    }

    // Declared first and therefore destroyed last, after the menu that uses its art and window.
    FFrontEndTestEnvironment Env;
    UWorld* World = nullptr;
    UVertigyroCareerSubsystem* Career = nullptr;
    AVertigyroMissionSystemActor* Missions = nullptr;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    FVertigyroHangarStoreContext Store;
    std::shared_ptr<SVertigyroHangarMenu> Menu;
    int32 Closes = 0;
};
} // namespace

TEST_F(HangarMenuTest, TheCatalogButtonOpensAtTheCurrentModel)
{
    // Type and slot are different numberings: type 3 sits in slot 4 and type 4 in slot 0. The last
    // row has no helicopter at all and falls back to slot 0.
    const struct
    {
        int32 Type;
        int32 Slot;
    } Cases[] = {{3, 4}, {StartingType, 0}, {-1, 0}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Type);
        // The context is changed before Open() so that the new menu is built with it.
        Store.Helicopter = Case.Type >= 0 ? Helicopter : nullptr;
        Helicopter->ActiveHelicopterTypeIndex = Case.Type;
        Open();
        EXPECT_EQ(Menu->GetPage(), EVertigyroHangarPage::Hangar);
        Click(ButtonLabelled("Catalog"));
        EXPECT_EQ(Menu->GetPage(), EVertigyroHangarPage::Catalog);
        EXPECT_EQ(Menu->GetCatalogSlot(), Case.Slot);
        EXPECT_TRUE(ShowsText("History"));
    }
}

TEST_F(HangarMenuTest, BuyAndSellFollowTheOffersAndTheAnswerStaysUntilThePageOrTabChanges)
{
    // The two models differ on purpose: Skylark is owned and can be sold, while the starting model
    // costs 900000 against funds of 1000.
    Career->SetHelicopterOwned(SkylarkType, true);
    Career->HelicopterPrices[SkylarkType] = 3000;
    Career->HelicopterPrices[StartingType] = 900000;
    Missions->Director.Money = 1000;
    Open();
    Menu->OnShowPage(EVertigyroHangarPage::Catalog);
    for (const int32 Slot : {0, SkylarkSlot})
    {
        Menu->OnSelectCatalogSlot(Slot);
        // The expected values come from the store's own offer, so the loop checks that the page
        // shows what the store says without repeating its rules.
        const FVertigyroStoreOffer Offer = GetHelicopterOffer(Store, Slot);
        ASSERT_NE(ButtonLabelled("Buy"), nullptr);
        EXPECT_EQ(ButtonLabelled("Buy")->IsEnabled(), Offer.bCanBuy) << Slot;
        EXPECT_EQ(ButtonLabelled("Sell")->IsEnabled(), Offer.bCanSell) << Slot;
        EXPECT_EQ(ShowsText("On the books"), Offer.bOwned) << Slot;
        EXPECT_TRUE(ShowsText(std::to_string(Offer.Price))) << Slot;
    }
    // The loop ended on Skylark's slot, so this button and the sale below are about Skylark.
    EXPECT_TRUE(ButtonLabelled("Sell")->IsEnabled());

    Click(ButtonLabelled("Sell"));
    EXPECT_EQ(Menu->GetStatusText(), "Sold Skylark for 3000 Bucks.");
    EXPECT_TRUE(ShowsText("Sold Skylark for 3000 Bucks."));
    // The funds of 1000 plus the price of 3000, with no depreciation taken off.
    EXPECT_TRUE(ShowsText("4000")) << "the funds after the sale";
    EXPECT_FALSE(ButtonLabelled("Sell")->IsEnabled());
    // A refusal is shown as well.
    Menu->OnSell();
    // Skylark is no longer owned and its button is disabled, so the handler is called directly to
    // get the refusal.
    EXPECT_NE(Menu->GetStatusText(), "Sold Skylark for 3000 Bucks.");
    EXPECT_FALSE(Menu->GetStatusText().empty());
    const std::string Refusal = Menu->GetStatusText();

    Menu->OnSetLogSort(1);
    EXPECT_EQ(Menu->GetStatusText(), Refusal) << "a sort change keeps it";
    EXPECT_TRUE(ShowsText(Refusal));
    Menu->OnSelectCatalogSlot(2);
    EXPECT_EQ(Menu->GetStatusText(), "");
    // Puts an answer in the status line again, so that showing the page has something to clear,
    // even though that page is already open.
    Menu->OnSell();
    Menu->OnShowPage(EVertigyroHangarPage::Catalog);
    EXPECT_EQ(Menu->GetStatusText(), "");

    // The equipment: the chosen slot's offer, the store's answer.
    Menu->OnSelectCatalogSlot(SVertigyroHangarMenu::EquipmentCatalogSlot);
    EXPECT_TRUE(Menu->IsShowingEquipment());
    // Without any equipment and without money the purchase can fail only for lack of funds, which
    // is the answer expected below.
    Helicopter->EquipmentState.CareerEquipmentMask = 0;
    Missions->Director.Money = 0;
    Menu->OnSelectEquipment(3);
    Menu->OnBuy();
    EXPECT_EQ(Menu->GetStatusText(), "Not enough funds.");
    EXPECT_FALSE(ButtonLabelled("Buy")->IsEnabled());
    Menu->OnSelectCatalogSlot(9);
    EXPECT_TRUE(Menu->IsShowingEquipment()) << "any slot past the models";
}

TEST_F(HangarMenuTest, TheTabsAndTheEquipmentBoxesSelectWhatTheirTipsName)
{
    Open();
    Menu->OnShowPage(EVertigyroHangarPage::Catalog);
    // The tabs and equipment boxes carry no caption, so they are found by their tip. The result is
    // null if no button has exactly this text, and Click() then reports it.
    const auto HotspotTipped = [this](const std::string& Tip) -> std::shared_ptr<SButton>
    {
        const std::shared_ptr<SConstraintCanvas>& Canvas = Menu->GetCanvas();
        for (int32 Index = 0; Index < Canvas->GetNumChildren(); ++Index)
        {
            const auto Button = std::dynamic_pointer_cast<SButton>(Canvas->GetChildAt(Index));
            if (Button && Button->HasToolTip() && Button->GetToolTipText().ToString() == Tip)
            {
                return Button;
            }
        }
        return nullptr;
    };
    // Ends on slot 0, so every click moves to a slot other than the one chosen before it.
    for (const int32 Slot : {7, 3, 0})
    {
        // The name is looked up by type, so the slot is converted first.
        Click(HotspotTipped(std::string(GetHelicopterModelName(GetHelicopterOfCatalogIndex(Slot)))));
        EXPECT_EQ(Menu->GetCatalogSlot(), Slot);
        EXPECT_FALSE(Menu->IsShowingEquipment());
    }
    Click(HotspotTipped("Upgrades"));
    EXPECT_EQ(Menu->GetCatalogSlot(), SVertigyroHangarMenu::EquipmentCatalogSlot);
    ASSERT_TRUE(Menu->IsShowingEquipment());
    // The equipment page opens with its first box chosen, so the click on box 4 is a real change.
    EXPECT_EQ(Menu->GetEquipmentSlot(), 0);
    Click(HotspotTipped(std::string(GetToolDisplayName(static_cast<uint8>(GetToolForEquipmentSlot(4))))));
    EXPECT_EQ(Menu->GetEquipmentSlot(), 4);
    EXPECT_EQ(Menu->GetPage(), EVertigyroHangarPage::Catalog);
}

TEST_F(HangarMenuTest, TheLogShowsTheNewestTwentyInTimeOrTypeOrder)
{
    // Masks 2, 1, 2, 1 ... at 10 s apart, one at 3725.9 s and one from before the clock.
    for (int32 Index = 0; Index < 25; ++Index)
    {
        Career->AddLogEntry(EVertigyroCareerLogKind::EnteredCity, "entry " + std::to_string(Index + 1),
                            Index % 2 == 0 ? 2 : 1, 10.0f * static_cast<float>(Index));
    }
    // These entries are altered after they were added, to give three odd rows: a long time, a text
    // full of format signs and a time below zero.
    Career->LogEntries[24].SessionSeconds = 3725.9f;
    Career->LogEntries[23].Text = "%s %d";
    Career->LogEntries[22].SessionSeconds = -5.0f;
    Open();
    Menu->OnShowPage(EVertigyroHangarPage::MissionLog);
    std::vector<std::string> Shown = Texts();
    // One heading and two texts for each of twenty rows. Row r has its time at 1 + 2r and its text
    // at 2 + 2r.
    ASSERT_EQ(Shown.size(), 41u);
    EXPECT_EQ(Shown[0], "Mission Log        25 entries        By Time");
    // The five oldest of 25 entries are dropped, so the first row is entry 6, logged at 5 x 10 =
    // 50 s.
    EXPECT_EQ(Shown[1], "00:50");
    EXPECT_EQ(Shown[2], "entry 6");
    // Entry 23 is in row 17, so its time is at 35. A negative time is shown as zero, and the entry
    // keeps its place in the log although its clock reads lowest: this mode follows the order of
    // logging.
    EXPECT_EQ(Shown[35], "00:00") << "before the clock started";
    EXPECT_EQ(Shown[38], "%s %d") << "a log text is shown as it is";
    // 3725.9 s is 62 minutes and 5.9 seconds. The fraction is cut off and the minutes run past 59
    // without turning into hours.
    EXPECT_EQ(Shown[39], "62:05");
    EXPECT_EQ(Shown[40], "entry 25");
    // The button of the sort in use is disabled, so only the other one can be pressed.
    EXPECT_FALSE(ButtonLabelled("By Time")->IsEnabled());
    EXPECT_TRUE(ButtonLabelled("By Type")->IsEnabled());

    Click(ButtonLabelled("By Type"));
    ASSERT_EQ(Menu->GetLogSortMode(), 1);
    Shown = Texts();
    ASSERT_EQ(Shown.size(), 41u);
    EXPECT_EQ(Shown[0], "Mission Log        25 entries        By Type");
    // Twelve of mask 1 (entries 2, 4 .. 24) then thirteen of mask 2 (1, 3 .. 25): the last
    // twenty begin at entry 12, each mask in time order (entry 23's clock reads before 0).
    std::vector<std::string> Expected;
    // The five entries dropped here are 2, 4, 6, 8 and 10, the first of mask 1, so the cut to
    // twenty comes after the sorting.
    for (const int32 Entry : {12, 14, 16, 18, 20, 22, 24, 23, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 25})
    {
        Expected.push_back(Entry == 24 ? "%s %d" : "entry " + std::to_string(Entry));
    }
    for (std::size_t Row = 0; Row < Expected.size(); ++Row)
    {
        EXPECT_EQ(Shown[2 + 2 * Row], Expected[Row]) << Row;
    }
    EXPECT_TRUE(ButtonLabelled("By Time")->IsEnabled());

    // With an empty log a single line stands in for the rows, and the heading still gives the
    // count and the sort.
    Career->LogEntries.clear();
    Menu->OnSetLogSort(0);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Mission Log        0 entries        By Time", "Nothing logged yet."}));
}

TEST_F(HangarMenuTest, EscapeLeavesAPageForTheHangarAndTheHangarForTheWorld)
{
    Open();
    Menu->OnShowPage(EVertigyroHangarPage::Catalog);
    EXPECT_TRUE(Env.Key(EKeys::Escape));
    EXPECT_EQ(Menu->GetPage(), EVertigyroHangarPage::Hangar);
    EXPECT_EQ(Closes, 0);
    EXPECT_TRUE(Env.Key(EKeys::Escape));
    EXPECT_EQ(Closes, 1);
    // A key the screen has no use for is reported as not handled.
    EXPECT_FALSE(FFrontEndTestEnvironment::ScreenKey(*Menu, EKeys::A));

    // The pad's right face button is Escape.
    Menu->OnShowPage(EVertigyroHangarPage::Inventory);
    // The close handler here only counts, so the same menu is still up and can be taken through
    // the same two steps with the pad.
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Menu->GetPage(), EVertigyroHangarPage::Hangar);
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Closes, 2);
}

TEST_F(HangarMenuTest, TheHangarSoundPlaysOnceWhileItLasts)
{
    // Long enough that a loaded machine cannot let it end between the two opens.
    FWaveFileWriter Writer;
    Writer.Silence(22050 * 30);
    // The file has to exist before Open(), because opening the menu is what starts the sound.
    Env.Folders.WriteBytes(Env.Folders.ContentFile("../Vertigyro/sound/HANGAR.WAV"), Writer.ToBytes());
    ASSERT_EQ(Env.OneShotCount(), 0u);
    Open();
    EXPECT_EQ(Env.OneShotCount(), 1u);
    // This is a new menu, so the count staying at one shows that the rule holds from one menu to
    // the next.
    Open();
    EXPECT_EQ(Env.OneShotCount(), 1u) << "not again while it still plays";
}

TEST_F(HangarMenuTest, TheGamepadWalksTheHangarButtonsAndPressesOne)
{
    Open();
    std::vector<std::string> Labels;
    for (const std::shared_ptr<SButton>& Button : Menu->GetFocusableButtons())
    {
        Labels.push_back(LabelOf(Button));
    }
    EXPECT_EQ(Labels, (std::vector<std::string>{"Catalog", "Mission Log", "Inventory", "Done"}));
    // Before any pad input the focus resolves to the first button.
    EXPECT_EQ(Menu->ResolveFocusedItem(), Menu->GetFocusableButtons()[0]);
    // The second 3 is a press at the last button: the focus stays there and does not wrap round to
    // the first.
    for (const int32 Index : {1, 2, 3, 3})
    {
        Env.Pad(EKeys::Gamepad_DPad_Right);
        EXPECT_EQ(Menu->GetFocusedItem(), Menu->GetFocusableButtons()[Index]) << Index;
    }
    // One step back from Done is Inventory, which the lower face button then presses.
    Env.Pad(EKeys::Gamepad_DPad_Left);
    Env.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Menu->GetPage(), EVertigyroHangarPage::Inventory);

    // Disabled buttons are not among them: the log sorted by time offers By Type and Done.
    Menu->OnShowPage(EVertigyroHangarPage::MissionLog);
    Labels.clear();
    for (const std::shared_ptr<SButton>& Button : Menu->GetFocusableButtons())
    {
        Labels.push_back(LabelOf(Button));
    }
    EXPECT_EQ(Labels, (std::vector<std::string>{"By Type", "Done"}));
}

TEST_F(HangarMenuTest, TheNightPictureIsTriedUnderBothNamesThenAsTheBitmap)
{
    // A day sequence at 22:00 makes it night in the viewport's world.
    ACelestialVaultDaySequenceActor* const Sequence = World->SpawnActor<ACelestialVaultDaySequenceActor>();
    NewObject<UVertigyroDayNightLengthComponent>(Sequence, "DayNightLength")->RegisterComponent();
    UVertigyroDayNightSubsystem* const DayNight = UVertigyroDayNightSubsystem::Get(World);
    ASSERT_NE(DayNight, nullptr);
    DayNight->SetTimeOfDayHours(22.0f);
    // A tick of no length lets the subsystem take up the new hour without moving the time on.
    DayNight->Tick(0.0f);
    ASSERT_TRUE(UVertigyroDayNightSubsystem::IsNightInWorld(World));

    // Returns the brush of the backdrop's picture, found through the scale box that holds it. A
    // backdrop that is empty or built otherwise gives null.
    const auto BackdropBrush = [this]() -> const FSlateBrush*
    {
        const std::shared_ptr<SOverlay>& Backdrop = Menu->GetBackdrop();
        if (Backdrop->GetNumChildren() != 1)
        {
            return nullptr;
        }
        const auto Fill = std::dynamic_pointer_cast<SScaleBox>(Backdrop->GetChildAt(0));
        const auto Image = Fill ? std::dynamic_pointer_cast<SImage>(Fill->GetChildAt(0)) : nullptr;
        return Image ? Image->GetImage() : nullptr;
    };
    Open();
    // With neither PNG on disk the night bitmap is used. The check for null that follows matters,
    // since two missing brushes would compare equal as well.
    EXPECT_EQ(BackdropBrush(), Env.Art->GetBrush("NHANGAR.BMP", false));
    ASSERT_NE(BackdropBrush(), nullptr);

    // The art remembers a missing picture until its root changes.
    Env.Folders.WritePng(Env.Folders.SlateFile("NHANGAR-upscaled.png"), 64, 48);
    // A detour through another root and back makes the art forget that the PNG was missing a
    // moment ago.
    Env.Art->SetOriginalGameRoot(Env.Folders.InstallFile("Other"));
    Env.Art->SetOriginalGameRoot(Env.Folders.InstallRoot());
    Open();
    EXPECT_EQ(BackdropBrush(), Env.Art->LoadSlatePngBrush("NHANGAR-upscaled.png"));

    Env.Folders.WritePng(Env.Folders.SlateFile("NHANGER-upscaled.png"), 64, 48);
    Env.Art->SetOriginalGameRoot(Env.Folders.InstallFile("Other"));
    Env.Art->SetOriginalGameRoot(Env.Folders.InstallRoot());
    Open();
    // Both PNG files exist by now, so this also shows which name is tried first.
    EXPECT_EQ(BackdropBrush(), Env.Art->LoadSlatePngBrush("NHANGER-upscaled.png"));
    ASSERT_NE(BackdropBrush(), nullptr);

    // By day the day picture.
    DayNight->SetTimeOfDayHours(12.0f);
    DayNight->Tick(0.0f);
    Open();
    // The night PNG files are still there but play no part by day.
    EXPECT_EQ(BackdropBrush(), Env.Art->GetBrush("DHANGAR.BMP", false));
}

TEST_F(HangarMenuTest, WithoutArtOrCareerThePagesShowTheirStandIns)
{
    // With every equipment bit set, each tool column of the inventory gets its X.
    Helicopter->EquipmentState.CareerEquipmentMask = AllEquipmentBits;
    Open(false);
    EXPECT_EQ(Menu->GetBackdrop()->GetNumChildren(), 0) << "no hangar picture";
    // The page's background is the first child of the canvas. Without art it is a plain bordered
    // panel in the picture's place.
    const auto FirstIsPanel = [this]
    {
        const auto Panel = std::dynamic_pointer_cast<SBorder>(Menu->GetCanvas()->GetChildAt(0));
        return Panel != nullptr;
    };
    Menu->OnShowPage(EVertigyroHangarPage::Catalog);
    EXPECT_TRUE(FirstIsPanel());
    EXPECT_TRUE(ShowsText("Trainer 300")) << "the name for the picture";
    Menu->OnShowPage(EVertigyroHangarPage::Inventory);
    EXPECT_TRUE(FirstIsPanel());
    // The starting helicopter is owned: one row, with an X in each of the five columns.
    const std::vector<std::string> Shown = Texts();
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "X"), 5);
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "Trainer 300"), 1);

    // The career is taken out of the context, so the menu has to be opened again to be built
    // without it. The art is back this time, which leaves the career as the only thing missing.
    Store.Career = nullptr;
    Open();
    Menu->OnShowPage(EVertigyroHangarPage::Inventory);
    EXPECT_FALSE(ShowsText("Trainer 300")) << "no rows without the career";
    Menu->OnShowPage(EVertigyroHangarPage::MissionLog);
    EXPECT_TRUE(ShowsText("Nothing logged yet."));
    // Escape is still handled with no career to read from.
    EXPECT_TRUE(FFrontEndTestEnvironment::ScreenKey(*Menu, EKeys::Escape));
}
