// A settings-sized menu page: 40 rows in a scroll box (a label and one item each: buttons, check
// boxes, sliders, combo boxes), about 150 widgets. One iteration is a D-pad move through the
// application (walk, spatial search, scrolling), or a layout and paint of the page with the
// focus outline and three sliders showing their value labels.

#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SCheckBox.h"
#include "Slate/Widgets/Input/SComboBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/SWindow.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The kinds repeat every four rows, so 40 rows give ten of each.
constexpr int RowCount = 40;
constexpr int LabelledSliders = 3;

using FOption = std::shared_ptr<std::string>;

// Counts the widget itself and, by recursion, everything below it. Widget must not be null; the
// test on each child keeps that true further down.
int32 CountWidgets(const std::shared_ptr<SWidget>& Widget)
{
    int32 Count = 1;
    for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
    {
        // An empty slot can hold the shared null widget, which is a placeholder and would inflate
        // the count.
        if (const std::shared_ptr<SWidget> Child = Widget->GetChildAt(Index); Child && Child != SNullWidget::NullWidget)
        {
            Count += CountWidgets(Child);
        }
    }
    return Count;
}

// Builds the page and sends it pad input. The sliders and combo boxes are given the addresses of
// Thumb and Options, so the page must not be copied or moved once Build has run.
struct FSettingsPage
{
    std::vector<FOption> Options = {std::make_shared<std::string>("Low"), std::make_shared<std::string>("High")};
    FSlateBrush Thumb;
    std::shared_ptr<SVertigyroNavigableMenu> Menu;
    std::shared_ptr<SWindow> Window;
    std::vector<std::shared_ptr<SVertigyroCheckupSlider>> Labelled;

    // Needs a created FSlateApplication. The tree is assembled from the rows outwards, then put in
    // a window, laid out and drawn once, and only then given the focus, so the first pad press
    // meets a page that already has its geometry.
    void Build()
    {
        Thumb.ImageSize = FVector2D(12, 18);
        std::shared_ptr<SScrollBox> Rows = SNew(SScrollBox);
        for (int Row = 0; Row < RowCount; ++Row)
        {
            std::shared_ptr<SWidget> Item;
            switch (Row % 4)
            {
            case 0:
                Item = SNew(SButton).Text(FText::FromString("Change"));
                break;
            case 1:
                Item = SNew(SCheckBox);
                break;
            case 2:
            {
                // Read before this slider is added, so it counts the earlier labelled ones: rows
                // 2, 6 and 10 see 0, 1 and 2 and get labels, while row 14 sees 3 and gets none.
                const bool bLabelled = static_cast<int>(Labelled.size()) < LabelledSliders;
                std::shared_ptr<SVertigyroCheckupSlider> Slider = SNew(SVertigyroCheckupSlider)
                                                                      .ThumbBrush(&Thumb)
                                                                      .Orientation(Orient_Horizontal)
                                                                      .ShowValueLabel(bLabelled)
                                                                      .ValueText(FText::FromString("50%"));
                if (bLabelled)
                {
                    Labelled.push_back(Slider);
                }
                Item = Slider;
                break;
            }
            default:
                Item = SNew(SComboBox<FOption>)
                           .OptionsSource(&Options)
                           .OnGenerateWidget_Lambda(
                               [](FOption Option) {
                                   return SNew(STextBlock).Text(FText::FromString(*Option));
                               })[SNew(STextBlock).Text(FText::FromString("Low"))];
                break;
            }
            // Both halves fill with the same weight, so the items line up in one column whatever
            // the length of the label.
            Rows->AddSlot()[SNew(SHorizontalBox) +
                            SHorizontalBox::Slot().FillWidth(
                                1.0f)[SNew(STextBlock).Text(FText::FromString("Setting " + std::to_string(Row)))] +
                            SHorizontalBox::Slot().FillWidth(1.0f)[Item]];
        }
        std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
        // Left, top, width and height: 40 + 560 + 40 fills the 640 of the window and 40 + 400 + 40
        // its 480. Forty rows would have to be 10 units high to fit, so the box has to scroll.
        Canvas->AddSlot().Offset(FMargin(40, 40, 560, 400))[Rows];
        Menu = SNew(SVertigyroNavigableMenu)[Canvas];
        Window = SNew(SWindow).ClientSize(FVector2D(640, 480)).FixedDPIScale(1.0f)[Menu];
        FSlateApplication::Get().AddWindow(Window);
        FSlateApplication::Get().Tick(0.016f);
        FSlateApplication::Get().TickAndDrawWidgets();
        FSlateApplication::Get().SetKeyboardFocus(Menu);
    }
    // One full press and release, with the repeat flag false, so each call counts as a fresh press
    // and no button stays held between iterations.
    void Pad(const FKey& Key)
    {
        const FInputDeviceId Device = FInputDeviceId::CreateFromInternalId(1);
        FSlateApplication::Get().OnControllerButtonPressed(Key, PrimaryPlatformUserId, Device, false);
        FSlateApplication::Get().OnControllerButtonReleased(Key, PrimaryPlatformUserId, Device, false);
    }
};

void BM_NavigableMenuMove(benchmark::State& State)
{
    FSlateApplication::Create();
    {
        // The inner block destroys the page before Shutdown ends the application it was built in.
        FSettingsPage Page;
        Page.Build();
        // Half way down, so moves go both ways through the scroll box.
        for (int Step = 0; Step < RowCount / 2; ++Step)
        {
            Page.Pad(EKeys::Gamepad_DPad_Down);
        }
        bool bDown = true;
        for (auto _ : State)
        {
            // Alternating keeps the focus around the middle however many iterations run; going
            // only down would soon reach the last row and time moves that lead nowhere.
            Page.Pad(bDown ? EKeys::Gamepad_DPad_Down : EKeys::Gamepad_DPad_Up);
            bDown = !bDown;
        }
        std::vector<std::shared_ptr<SWidget>> Items;
        // Gathered after the loop, so neither the walk for items nor the widget count is timed.
        Page.Menu->CollectFocusableItems(Page.Menu, Page.Menu->GetCachedGeometry(), Items);
        State.counters["widgets"] = CountWidgets(Page.Window);
        State.counters["items"] = static_cast<double>(Items.size());
    }
    FSlateApplication::Shutdown();
}
BENCHMARK(BM_NavigableMenuMove)->Unit(benchmark::kMicrosecond);

void BM_NavigableMenuLayoutAndPaint(benchmark::State& State)
{
    FSlateApplication::Create();
    {
        FSettingsPage Page;
        Page.Build();
        // A D-pad press gives the menu its gamepad input before the loop; the gamepad_mode counter
        // reports whether it is still in that mode afterwards.
        Page.Pad(EKeys::Gamepad_DPad_Down);
        for (const std::shared_ptr<SVertigyroCheckupSlider>& Slider : Page.Labelled)
        {
            // The stick push is what lights the value labels; without it the sliders would be
            // painted without them.
            Slider->ApplyAnalogInput(FVector2D(1, 0));
        }
        FSlateWindowElementList List;
        for (auto _ : State)
        {
            // The list outlives the iterations but is emptied for each, so elements do not pile up
            // and the elements counter below is that of a single paint.
            List.Reset(FVector2D(640, 480));
            // No frame time passes, so the labels stay lit.
            FSlateApplication::PaintWidget(Page.Menu, FVector2D(640, 480), 1.0f, List);
            benchmark::DoNotOptimize(List.GetDrawElements().data());
        }
        State.counters["elements"] = static_cast<double>(List.GetDrawElements().size());
        State.counters["gamepad_mode"] = Page.Menu->IsGamepadNavigation() ? 1 : 0;
    }
    FSlateApplication::Shutdown();
}
BENCHMARK(BM_NavigableMenuLayoutAndPaint)->Unit(benchmark::kMicrosecond);
} // namespace
