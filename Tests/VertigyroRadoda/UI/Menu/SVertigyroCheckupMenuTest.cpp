/*
 * These tests open the check-up menu with a quote for repair, fuel and tear gas, move its three
 * sliders and check the prices, the layout and the purchase it sends. The fixture shows the menu
 * in a fixed window and records purchases and cancels. A slider's position is turned into an
 * amount of its row's maximum, which is then limited by the funds, with repair served first, fuel
 * second and tear gas last. The texts and the purchase sent by OK both show that limited result.
 * Buttons and sliders are found by widget type and then addressed by index.
 */
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Fixtures/UI/WidgetSearch.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "VertigyroRadoda/UI/FrontEnd/FrontEndTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// One in 16.16 fixed point. Unit costs and fuel amounts in a quote use this scale, while
// condition, funds and canisters are plain whole numbers.
constexpr int32 FixedOne = 1 << 16;
// Room around the dialog: it stays at its own size, centred, and only shrinks to fit.
const FVector2D WindowSize(888, 924);
// The dialog measures 444 x 462, so centring leaves (888 - 444) / 2 = 222 at the side and (924 -
// 462) / 2 = 231 above. Changing the window size means changing this too.
const FVector2D DialogOrigin(222, 231);

// 80 to repair on the pad (80 points at 1 each), 60 to fill the tank, an empty launcher.
FVertigyroCheckupQuote WornQuote(int32 Funds, bool bOnHangarPad = true)
{
    FVertigyroCheckupQuote Quote;
    // 100 - 20 leaves 80 points to repair. With the fuel capacity of 60 units and unit costs of 1,
    // the row maxima become 80 and 60 in money.
    Quote.Condition = 20;
    Quote.FullCondition = 100;
    Quote.RepairUnitCost = FixedOne;
    Quote.FuelLevel = 0;
    Quote.FuelCapacity = 60 * FixedOne;
    Quote.FuelUnitCost = FixedOne;
    Quote.bHasTearGasLauncher = true;
    Quote.TearGasRounds = 0;
    Quote.bOnHangarPad = bOnHangarPad;
    Quote.Funds = Funds;
    return Quote;
}

class CheckupMenuTest : public testing::Test
{
protected:
    // Resets the records and replaces the menu, so a test can open several quotes in turn. Bitmaps
    // from an earlier call stay on disk. What makes the menu go without art is the null passed in.
    void Open(const FVertigyroCheckupQuote& Quote, bool bWithArt = true)
    {
        Purchases.clear();
        Cancels = 0;
        if (bWithArt)
        {
            WriteCheckupBitmaps(Env.Folders);
        }
        Menu = SNew(SVertigyroCheckupMenu)
                   .Quote(Quote)
                   .Art(bWithArt ? Env.Art : nullptr)
                   .OnApply_Lambda([this](const FVertigyroCheckupPurchase& Given) { Purchases.push_back(Given); })
                   .OnCancel_Lambda([this] { ++Cancels; });
        Env.Show(Menu, WindowSize);
    }
    // Sets the positions from 0 to 1, not amounts. This also works on locked sliders, because
    // locking blocks input and not SetValue.
    void SetSliders(float Damage, float Fuel, float TearGas)
    {
        Menu->GetRowSlider(SVertigyroCheckupMenu::DamageRow)->SetValue(Damage);
        Menu->GetRowSlider(SVertigyroCheckupMenu::FuelRow)->SetValue(Fuel);
        Menu->GetRowSlider(SVertigyroCheckupMenu::TearGasRow)->SetValue(TearGas);
    }
    // The literals 0, 1 and 2 are the damage, fuel and tear gas rows. The order of the five texts
    // matches the expected lists in the tests.
    std::vector<std::string> Texts() const
    {
        return {Menu->GetRowCostText(0).ToString(), Menu->GetRowCostText(1).ToString(),
                Menu->GetRowCostText(2).ToString(), Menu->GetTotalText().ToString(), Menu->GetFundsText().ToString()};
    }
    // The order of the result matters to the callers: among the buttons the first is OK and the
    // second Cancel, and the sliders follow the row order.
    template <typename WidgetType> std::vector<std::shared_ptr<WidgetType>> Find(const char* TypeName) const
    {
        return FindWidgetsOfType<WidgetType>(Menu, TypeName);
    }
    static FVector2D Centre(const FSlateRect& Rect)
    {
        return FVector2D((Rect.Left + Rect.Right) * 0.5, (Rect.Top + Rect.Bottom) * 0.5);
    }

    FFrontEndTestEnvironment Env;
    std::shared_ptr<SVertigyroCheckupMenu> Menu;
    std::vector<FVertigyroCheckupPurchase> Purchases;
    int32 Cancels = 0;
};

void ExpectPurchase(const FVertigyroCheckupPurchase& Actual, int32 Repair, int32 Fuel, int32 Canisters)
{
    EXPECT_EQ(Actual.RepairMoney, Repair);
    EXPECT_EQ(Actual.FuelMoney, Fuel);
    EXPECT_EQ(Actual.TearGasCanisters, Canisters);
}
} // namespace

TEST_F(CheckupMenuTest, AFullCraftWithoutLauncherLocksEveryRowAndBuysNothing)
{
    FVertigyroCheckupQuote Quote;
    Quote.Condition = 600;
    Quote.FullCondition = 600;
    Quote.RepairUnitCost = FixedOne;
    // A full tank, like the full condition above, leaves nothing to buy, so the row's maximum is 0
    // and its slider locks.
    Quote.FuelLevel = Quote.FuelCapacity = 80 * FixedOne;
    Quote.FuelUnitCost = FixedOne;
    Quote.bOnHangarPad = true;
    Quote.Funds = 900;
    Open(Quote);
    for (int32 Row = 0; Row < SVertigyroCheckupMenu::RowCount; ++Row)
    {
        EXPECT_EQ(Menu->GetRowMaximum(Row), 0) << Row;
        EXPECT_TRUE(Menu->GetRowSlider(Row)->IsLocked()) << Row;
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Cost: 0", "Cost: 0", "0  Cost: 0", "0", "900"}));
    // Even at position 1 the rows buy nothing, since the amount is a share of a maximum of 0.
    SetSliders(1.0f, 1.0f, 1.0f);
    ExpectPurchase(Menu->GetClampedPurchase(), 0, 0, 0);
    // OK still reports with nothing to buy. The receiver gets an empty purchase and not silence.
    Env.Click(Centre(PaintedRect(Find<SButton>("SButton")[0])));
    ASSERT_EQ(Purchases.size(), 1u);
    ExpectPurchase(Purchases[0], 0, 0, 0);
}

TEST_F(CheckupMenuTest, TheTextsShowWhatTheFundsReallyBuyRepairFirst)
{
    const struct
    {
        int32 Funds;
        bool bOnPad;
        float Damage, Fuel, TearGas;
        std::vector<std::string> Texts;
    } Cases[] = {
        {100, true, 1.0f, 1.0f, 1.0f, {"Cost: 80", "Cost: 20", "0  Cost: 0", "100", "100"}},
        // Half of 80, 60 and 10, each rounded half up.
        {1000, true, 0.5f, 0.5f, 0.5f, {"Cost: 40", "Cost: 30", "5  Cost: 250", "320", "1000"}},
        {1000, true, 0.0f, 0.0f, 0.26f, {"Cost: 0", "Cost: 0", "3  Cost: 150", "150", "1000"}},
        // Off the pad everything costs three times as much.
        {10000, false, 1.0f, 1.0f, 0.0f, {"Cost: 240", "Cost: 180", "0  Cost: 0", "420", "10000"}},
        // Funds below 0 buy nothing at all.
        {-50, true, 1.0f, 1.0f, 1.0f, {"Cost: 0", "Cost: 0", "0  Cost: 0", "0", "-50"}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Funds);
        Open(WornQuote(Case.Funds, Case.bOnPad));
        // The maxima depend on the quote and the pad but not on the funds: with -50 the damage row
        // still reaches 80. The tear gas maximum counts canisters, so the tripled price leaves it
        // at 10.
        EXPECT_EQ(Menu->GetRowMaximum(SVertigyroCheckupMenu::DamageRow), Case.bOnPad ? 80 : 240);
        EXPECT_EQ(Menu->GetRowMaximum(SVertigyroCheckupMenu::FuelRow), Case.bOnPad ? 60 : 180);
        EXPECT_EQ(Menu->GetRowMaximum(SVertigyroCheckupMenu::TearGasRow), 10);
        SetSliders(Case.Damage, Case.Fuel, Case.TearGas);
        EXPECT_EQ(Texts(), Case.Texts);
    }
}

TEST_F(CheckupMenuTest, EscapeAndCancelLeaveOkSendsTheClampedPurchaseAndOtherKeysPassOn)
{
    Open(WornQuote(100));
    SetSliders(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(FFrontEndTestEnvironment::ScreenKey(*Menu, EKeys::Escape));
    EXPECT_EQ(Cancels, 1);
    // Unlike the sound settings dialog, Enter does not accept here. These keys are reported as not
    // handled, so others can use them.
    for (const FKey& Key : {EKeys::Enter, EKeys::SpaceBar, EKeys::A})
    {
        EXPECT_FALSE(FFrontEndTestEnvironment::ScreenKey(*Menu, Key)) << Key.ToString();
    }
    const auto Buttons = Find<SButton>("SButton");
    ASSERT_EQ(Buttons.size(), 2u);
    // The menu only reports that it was cancelled and stays up, which is why the buttons can still
    // be clicked after Escape.
    Env.Click(Centre(PaintedRect(Buttons[1])));
    EXPECT_EQ(Cancels, 2);
    EXPECT_TRUE(Purchases.empty());
    Env.Click(Centre(PaintedRect(Buttons[0])));
    ASSERT_EQ(Purchases.size(), 1u);
    ExpectPurchase(Purchases[0], 80, 20, 0);
}

TEST_F(CheckupMenuTest, LayoutFollowsTheArtAndWorksWithoutIt)
{
    Open(WornQuote(1000));
    const auto Sliders = Find<SVertigyroCheckupSlider>("SVertigyroCheckupSlider");
    ASSERT_EQ(Sliders.size(), 3u);
    const FSlateRect Fuel = PaintedRect(Sliders[1]);
    EXPECT_NEAR(Fuel.Left, DialogOrigin.X + 191, 1e-3);
    EXPECT_NEAR(Fuel.Top, DialogOrigin.Y + 179.5, 1e-3);
    EXPECT_NEAR(Fuel.Bottom, DialogOrigin.Y + 363.5, 1e-3);
    EXPECT_EQ(Sliders[0]->GetThumbSize(), FVector2D(39, 21)) << "SLIDERTV at one and a half";
    const FSlateRect Ok = PaintedRect(Find<SButton>("SButton")[0]);
    EXPECT_NEAR(Ok.Left, DialogOrigin.X + 186, 1e-3);
    EXPECT_NEAR(Ok.Top, DialogOrigin.Y + 390, 1e-3);
    EXPECT_NEAR(Ok.Right, DialogOrigin.X + 286, 1e-3);
    // The dimming layer and CHECKUP.
    EXPECT_EQ(Find<SWidget>("SImage").size(), 2u);
    const auto Texts = Find<STextBlock>("STextBlock");
    ASSERT_FALSE(Texts.empty());
    EXPECT_EQ(Texts[0]->GetText().ToString(), "Check-up");
    EXPECT_NEAR(PaintedRect(Texts[0]).Top, DialogOrigin.Y + 36, 1e-3);
    // A window half the dialog's height shows it at half its size.
    Env.Show(Menu, FVector2D(640, 231));
    const FSlateRect Small = PaintedRect(Find<SButton>("SButton")[0]);
    EXPECT_NEAR(Small.Left, (640 - 222) / 2.0 + 93, 1e-3);
    EXPECT_NEAR(Small.Top, 195, 1e-3);

    Open(WornQuote(1000), false);
    EXPECT_EQ(Find<SWidget>("SImage").size(), 1u) << "a plain panel for CHECKUP";
    // A thumbless slider still takes the mouse: its top is 1.
    const FSlateRect Damage = PaintedRect(Find<SVertigyroCheckupSlider>("SVertigyroCheckupSlider")[0]);
    // Two units below the top is closer than half a thumb, so the position is clamped to 1 and the
    // whole repair of 80 is chosen.
    Env.Click(FVector2D(Centre(Damage).X, Damage.Top + 2));
    EXPECT_EQ(Menu->GetRowCostText(SVertigyroCheckupMenu::DamageRow).ToString(), "Cost: 80");
}

TEST_F(CheckupMenuTest, TheGamepadStepsASliderMovesToOkAndPressesIt)
{
    Open(WornQuote(1000));
    // Nothing has been navigated yet, so this asks for the item that would take the focus and not
    // for one already stored.
    EXPECT_EQ(Menu->ResolveFocusedItem(), Menu->GetRowSlider(SVertigyroCheckupMenu::DamageRow)) << "the first item";
    Env.Pad(EKeys::Gamepad_FaceButton_Bottom);
    ASSERT_TRUE(Menu->IsEditingItem());
    Env.Pad(EKeys::Gamepad_DPad_Up);
    EXPECT_FLOAT_EQ(Menu->GetRowSlider(SVertigyroCheckupMenu::DamageRow)->GetValue(), 0.05f);
    // One step of 0.05 on a maximum of 80 is 4.
    EXPECT_EQ(Menu->GetRowCostText(SVertigyroCheckupMenu::DamageRow).ToString(), "Cost: 4");
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Menu->IsEditingItem());
    EXPECT_EQ(Cancels, 0) << "leaving the edit is no Escape";

    // With the edit ended the pad moves the focus again: right to the next slider, then down to
    // OK. During an edit the same keys would go to the slider.
    Env.Pad(EKeys::Gamepad_DPad_Right);
    EXPECT_EQ(Menu->GetFocusedItem(), Menu->GetRowSlider(SVertigyroCheckupMenu::FuelRow));
    Env.Pad(EKeys::Gamepad_DPad_Down);
    const auto Buttons = Find<SButton>("SButton");
    EXPECT_EQ(Menu->GetFocusedItem(), Buttons[0]);
    Env.Pad(EKeys::Gamepad_FaceButton_Bottom);
    ASSERT_EQ(Purchases.size(), 1u);
    // The purchase carries the 4 from the edit, which shows that leaving the edit kept the value
    // and did not restore the old one.
    ExpectPurchase(Purchases[0], 4, 0, 0);
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Cancels, 1) << "the right face button is Escape";
}
