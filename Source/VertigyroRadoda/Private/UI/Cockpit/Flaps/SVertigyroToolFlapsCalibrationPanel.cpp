// The calibration panel of the tool flaps: button access to everything the mouse does on the
// flaps, plus the flap magnification, a reset, an explicit save and the exit. It keeps no state:
// every text is bound to the store.
#include "Core/Strings/Printf.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

namespace
{
// Builds a column of rows whose buttons call the flaps' own element operations and whose labels
// read the result back. Two small adapters in BuildCalibrationPanel, one for actions and one for
// texts, wrap each access in a weak lock, so the panel can outlive the flaps: clicks then do
// nothing and texts turn empty. Since the labels are bound functions, a change made by mouse or
// hotkey appears here without any notice to the panel. The file's free functions supply the font,
// the step captions and the bound label.
constexpr float TitleFontSize = 11.0f;
constexpr float BodyFontSize = 10.0f;
constexpr float FlapScaleStep = 0.1f;
const FLinearColor PanelColor(0.05f, 0.07f, 0.10f, 0.95f);
const FLinearColor TitleColor(0.0f, 1.0f, 1.0f, 1.0f);
const FLinearColor ElementColor(1.0f, 0.85f, 0.0f, 1.0f);
// In art pixels, before LayoutScale: at a LayoutScale of 2, a step of 1 moves the element by 2
// Slate units.
constexpr std::array<float, 4> OffsetSteps{-1.0f, -0.1f, 0.1f, 1.0f};
// Added to the scale factor, not multiplied: 1.00 and a step of 0.1 give 1.10, which makes a 20
// pixel wide element 22 wide.
constexpr std::array<float, 4> ScaleSteps{-0.1f, -0.01f, 0.01f, 0.1f};
const FMargin RowPadding(0.0f, 2.0f);

FSlateFontInfo GetBodyFont()
{
    return FCoreStyle::GetDefaultFontStyle("Regular", BodyFontSize);
}

std::string GetStepCaption(float Step)
{
    const float Magnitude = Step < 0.0f ? -Step : Step;
    return Printf(Magnitude >= 1.0f ? "%+.0f" : (Magnitude >= 0.1f ? "%+.1f" : "%+.2f"), Step);
}

// The text function is kept in the widget and asked again whenever the text is read, so whatever
// it captures must stay valid for as long as the label.
std::shared_ptr<STextBlock> MakeBoundLabel(std::function<std::string()> Text)
{
    return SNew(STextBlock)
        .Font(GetBodyFont())
        .Text_Lambda([Text = std::move(Text)] { return FText::FromString(Text()); });
}
} // namespace

std::shared_ptr<SWidget> SVertigyroToolFlaps::MakePanelButton(const char* Caption, std::function<void()> OnClick) const
{
    // Not focusable, so a click on the panel does not take keyboard focus from whatever holds it.
    return SNew(SButton)
        .IsFocusable(false)
        .ContentPadding(FMargin(4.0f, 2.0f, 4.0f, 2.0f))
        .OnClicked(FOnClicked::CreateLambda(
            [OnClick = std::move(OnClick)]
            {
                OnClick();
                // Reported as handled whatever the operation did, so the click goes no further.
                return FReply::Handled();
            }))[SNew(STextBlock).Text(FText::FromString(Caption)).Font(GetBodyFont())];
}

// Makes a live label followed by one button per step. All the buttons share OnStep, and each keeps
// its own copy of it and of its step.
std::shared_ptr<SWidget> SVertigyroToolFlaps::MakePanelStepRow(std::function<std::string()> Label,
                                                               const std::array<float, 4>& Steps,
                                                               std::function<void(float)> OnStep)
{
    const std::shared_ptr<SHorizontalBox> Row = SNew(SHorizontalBox);
    Row->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(0.0f, 0.0f, 6.0f, 0.0f))[MakeBoundLabel(Label)];
    for (const float Step : Steps)
    {
        // The caption's temporary string lives until the end of this statement, which is enough
        // because MakePanelButton turns it into text before returning.
        Row->AddSlot().AutoWidth().Padding(
            FMargin(2.0f, 0.0f))[MakePanelButton(GetStepCaption(Step).c_str(), [OnStep, Step] { OnStep(Step); })];
    }
    return Row;
}

std::string SVertigyroToolFlaps::GetPanelElementName() const
{
    return SelectedElement.empty() ? "None Selected (Click or < / >)" : SelectedElement;
}

std::string SVertigyroToolFlaps::GetPanelOffsetLabel(const char* Axis, bool bY) const
{
    // With nothing selected the row shows the neutral offset instead of looking up an empty name;
    // the scale label does the same with 1.00.
    if (SelectedElement.empty())
    {
        return Printf("%s: 0", Axis);
    }
    const FVector2D Offset = GetElementOffset(SelectedElement);
    return Printf("%s: %+.1f", Axis, bY ? Offset.Y : Offset.X);
}

std::string SVertigyroToolFlaps::GetPanelScaleLabel(const char* Axis, bool bY) const
{
    if (SelectedElement.empty())
    {
        return Printf("%s: 1.00", Axis);
    }
    const FVector2D Scale = GetElementScale(SelectedElement);
    return Printf("%s: %.2f", Axis, bY ? Scale.Y : Scale.X);
}

std::shared_ptr<SWidget> SVertigyroToolFlaps::BuildCalibrationPanel()
{
    // The panel lives in the HUD beside the flaps, so it reaches them weakly.
    const std::weak_ptr<SVertigyroToolFlaps> Weak = GetWeakSelf();
    // Wraps an operation on the flaps as a click action. Everything is captured by value because
    // the buttons keep these closures after this function has returned. The lock holds the flaps
    // until the operation ends, which matters for the exit button: leaving the mode may make the
    // pawn drop its status widgets.
    const auto Call = [Weak](auto Operation)
    {
        return [Weak, Operation]
        {
            if (const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock())
            {
                Operation(*Flaps);
            }
        };
    };
    // The reading counterpart of Call: yields an empty string once the flaps are gone.
    const auto Text = [Weak](auto Read)
    {
        return [Weak, Read]() -> std::string
        {
            const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
            return Flaps ? Read(*Flaps) : std::string();
        };
    };
    // Axis picks which of the four nudge deltas gets the step: 0 is X, 1 is Y, 2 is the X scale
    // and 3 is the Y scale. Nudge(2) called with 0.1 thus passes 0, 0, 0.1, 0.
    const auto Nudge = [Call](int32 Axis)
    {
        return [Call, Axis](float Step)
        {
            // Call only builds the action; the trailing parentheses run it at once, as the step
            // button is already being clicked here.
            Call(
                [Axis, Step](SVertigyroToolFlaps& Flaps)
                {
                    Flaps.NudgeSelectedElement(Axis == 0 ? Step : 0.0f, Axis == 1 ? Step : 0.0f,
                                               Axis == 2 ? Step : 0.0f, Axis == 3 ? Step : 0.0f);
                })();
        };
    };
    // Unlike Nudge, this returns the action without running it, since the step is fixed when the
    // button is made. The current scale is read at the click, so repeated clicks add up: 1.50,
    // 1.60, 1.70. SetFlapScale stops the way down at its minimum.
    const auto ChangeFlapScale = [Call](float Step)
    {
        return Call(
            [Step](SVertigyroToolFlaps& Flaps)
            {
                Flaps.SetFlapScale(Flaps.GetFlapScale() + Step);
                Flaps.SaveFlapLayout();
            });
    };

    const std::shared_ptr<SHorizontalBox> ElementRow = SNew(SHorizontalBox);
    ElementRow->AddSlot().AutoWidth().Padding(
        FMargin(0.0f, 0.0f, 4.0f,
                0.0f))[MakePanelButton("< Prev", Call([](SVertigyroToolFlaps& Flaps) { Flaps.SelectElement(-1); }))];
    // Takes the width left between the two buttons, so they keep to the row's ends while names of
    // different lengths come and go.
    ElementRow->AddSlot().FillWidth(1.0f).VAlign(
        VAlign_Center)[SNew(STextBlock)
                           .Font(GetBodyFont())
                           .ColorAndOpacity(FSlateColor(ElementColor))
                           .Text_Lambda([Read = Text([](const SVertigyroToolFlaps& Flaps)
                                                     { return Flaps.GetPanelElementName(); })]
                                        { return FText::FromString(Read()); })];
    ElementRow->AddSlot().AutoWidth().Padding(
        FMargin(4.0f, 0.0f, 0.0f,
                0.0f))[MakePanelButton("Next >", Call([](SVertigyroToolFlaps& Flaps) { Flaps.SelectElement(1); }))];

    const std::shared_ptr<SHorizontalBox> FlapScaleRow = SNew(SHorizontalBox);
    FlapScaleRow->AddSlot()
        .AutoWidth()
        .VAlign(VAlign_Center)
        .Padding(FMargin(0.0f, 0.0f, 6.0f, 0.0f))[MakeBoundLabel(
            Text([](const SVertigyroToolFlaps& Flaps)
                 { return Printf("Flap Scale: %.2f", static_cast<double>(Flaps.GetFlapScale())); }))];
    FlapScaleRow->AddSlot().AutoWidth()[MakePanelButton("-0.1", ChangeFlapScale(-FlapScaleStep))];
    FlapScaleRow->AddSlot().AutoWidth()[MakePanelButton("+0.1", ChangeFlapScale(FlapScaleStep))];

    const std::shared_ptr<SHorizontalBox> ActionRow = SNew(SHorizontalBox);
    ActionRow->AddSlot().AutoWidth()[MakePanelButton(
        "Reset Element", Call([](SVertigyroToolFlaps& Flaps) { Flaps.ResetSelectedElement(); }))];
    // Follows the same path as the automatic saves, so while saves are deferred it too waits for
    // the next tick.
    ActionRow->AddSlot()
        .AutoWidth()[MakePanelButton("Save JSON", Call([](SVertigyroToolFlaps& Flaps) { Flaps.SaveFlapLayout(); }))];
    ActionRow->AddSlot().AutoWidth()[MakePanelButton(
        "Exit (Ctrl+Alt+M)", Call([](SVertigyroToolFlaps& Flaps) { Flaps.ToggleFlapCalibration(); }))];

    const std::shared_ptr<SVerticalBox> Rows = SNew(SVerticalBox);
    Rows->AddSlot().AutoHeight().Padding(RowPadding)[SNew(STextBlock)
                                                         .Text(FText::FromString("FLAP CALIBRATION CONTROL PANEL"))
                                                         .Font(FCoreStyle::GetDefaultFontStyle("Bold", TitleFontSize))
                                                         .ColorAndOpacity(FSlateColor(TitleColor))];
    Rows->AddSlot().AutoHeight().Padding(RowPadding)[ElementRow];
    // In each of these four rows the label's axis flag and the Nudge index must name the same
    // value, or the buttons would change something other than the number shown.
    Rows->AddSlot().AutoHeight().Padding(RowPadding)[MakePanelStepRow(
        Text([](const SVertigyroToolFlaps& Flaps) { return Flaps.GetPanelOffsetLabel("X", false); }), OffsetSteps,
        Nudge(0))];
    Rows->AddSlot().AutoHeight().Padding(RowPadding)[MakePanelStepRow(
        Text([](const SVertigyroToolFlaps& Flaps) { return Flaps.GetPanelOffsetLabel("Y", true); }), OffsetSteps,
        Nudge(1))];
    Rows->AddSlot().AutoHeight().Padding(RowPadding)[MakePanelStepRow(
        Text([](const SVertigyroToolFlaps& Flaps) { return Flaps.GetPanelScaleLabel("ScaleX", false); }), ScaleSteps,
        Nudge(2))];
    Rows->AddSlot().AutoHeight().Padding(RowPadding)[MakePanelStepRow(
        Text([](const SVertigyroToolFlaps& Flaps) { return Flaps.GetPanelScaleLabel("ScaleY", true); }), ScaleSteps,
        Nudge(3))];
    Rows->AddSlot().AutoHeight().Padding(RowPadding)[FlapScaleRow];
    Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 4.0f, 0.0f, 0.0f))[ActionRow];

    // The outer box carries both the visibility and the gap of 8 below the panel, so outside
    // calibration mode the gap collapses too and the panel takes no room in the HUD. It also
    // collapses when the flaps no longer exist.
    return SNew(SBox)
        .Padding(FMargin(0.0f, 0.0f, 0.0f, 8.0f))
        .Visibility_Lambda(
            [Weak]
            {
                const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                return Flaps && Flaps->IsCalibrationMode() ? EVisibility::Visible : EVisibility::Collapsed;
            })[SNew(SBorder)
                   .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
                   .BorderBackgroundColor(FSlateColor(PanelColor))
                   .Padding(FMargin(8.0f))[Rows]];
}
