/*
 * Builds the widgets that the settings list is made of: headers, notes, and rows with a check box,
 * combo box or slider. The Make methods only return a widget; AddOptionRow puts it in a list. Rows
 * hold no setting themselves but keep the caller's functions, calling them to show state and to
 * pass on the player's input, and an empty function is accepted throughout. FindSliderBrushes has
 * to run before MakeSliderRow, which hands the brush fields to the slider as they are at that
 * moment. Combo rows also store their choice lists in ComboChoices, which must outlive the combo
 * boxes.
 */
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/InCity/SVertigyroGraphicsSettings.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Input/SCheckBox.h"
#include "Slate/Widgets/Input/SComboBox.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Text/STextBlock.h"

namespace
{
const FLinearColor HeadingColor(0.92f, 0.96f, 0.6f, 1.0f);
const FLinearColor LabelColor(0.82f, 0.87f, 0.72f, 1.0f);
const FLinearColor DimColor(0.40f, 0.43f, 0.38f, 1.0f);
const FLinearColor CategoryBandColor(0.16f, 0.18f, 0.12f, 1.0f);

constexpr int32 CategoryFontPx = 20;
constexpr int32 SectionFontPx = 18;
constexpr int32 NoteFontPx = 14;
constexpr int32 RowFontPx = 17;
// Shared by the control rows so they line up: the fixed label width starts every control at the
// same x, and the fixed height keeps the rows evenly spaced.
constexpr float RowHeight = 26.0f;
constexpr float LabelWidth = 200.0f;
// Fixed so that a slider's track keeps its length while the text beside it changes, say from 10%
// to 300%.
constexpr float ValueTextWidth = 64.0f;

// The label colour while the row is enabled, the dim colour otherwise, asked anew every paint.
TAttribute<FSlateColor> RowTextColor(SVertigyroGraphicsSettings::FGetBool IsEnabled)
{
    // No function means the row has no condition, so a constant is returned and there is nothing
    // to poll.
    if (!IsEnabled)
    {
        return FSlateColor(LabelColor);
    }
    return TAttribute<FSlateColor>::CreateLambda([IsEnabled = std::move(IsEnabled)]
                                                 { return FSlateColor(IsEnabled() ? LabelColor : DimColor); });
}

// Pairs with RowTextColor: this one switches the control, that one dims the text next to it. Both
// must get the same condition, or a row could look disabled and still respond. An empty function
// counts as enabled.
TAttribute<bool> RowEnabled(SVertigyroGraphicsSettings::FGetBool IsEnabled)
{
    if (!IsEnabled)
    {
        return true;
    }
    return TAttribute<bool>::CreateLambda([IsEnabled = std::move(IsEnabled)] { return IsEnabled(); });
}

std::shared_ptr<SWidget> MakeLabelBox(const FText& Label, const SVertigyroGraphicsSettings::FGetBool& IsEnabled)
{
    return SNew(SBox)
        .WidthOverride(std::optional<float>(LabelWidth))
        .VAlign(VAlign_Center)[SNew(STextBlock)
                                   .Text(Label)
                                   .Font(MakePageFont(RowFontPx, false))
                                   .ColorAndOpacity(RowTextColor(IsEnabled))];
}

std::shared_ptr<SWidget> MakeRowBox(const std::shared_ptr<SWidget>& Content)
{
    return SNew(SBox).HeightOverride(std::optional<float>(RowHeight))[Content];
}

// Null without an art object, so callers need no check of their own before asking for a brush.
const FSlateBrush* FindSliderBrush(UVertigyroHangarArt* Art, const char* Name)
{
    return Art ? Art->GetBrush(Name, true) : nullptr;
}
} // namespace

// Call before building slider rows; a row made earlier keeps the brushes the fields held then.
// With no Art both fields become null.
void SVertigyroGraphicsSettings::FindSliderBrushes()
{
    const FSlateBrush* const Thumb = FindSliderBrush(Art, "SLIDERTH.BMP");
    // The second thumb image is looked up only when the first one is not found. The track has no
    // such fallback.
    SliderThumbBrush = Thumb ? Thumb : FindSliderBrush(Art, "SLIDERTV.BMP");
    SliderTrackBrush = FindSliderBrush(Art, "SLIDERBH.BMP");
}

// The plain white brush is tinted by the background colour, which gives the solid band behind the
// title.
std::shared_ptr<SWidget> SVertigyroGraphicsSettings::MakeCategoryHeader(const FText& Text) const
{
    return SNew(SBorder)
        .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
        .BorderBackgroundColor(CategoryBandColor)
        .Padding(FMargin(
            8.0f, 5.0f, 8.0f,
            5.0f))[SNew(STextBlock).Text(Text).Font(MakePageFont(CategoryFontPx, true)).ColorAndOpacity(HeadingColor)];
}

// Uses the height of an option row, with 6 units of padding on top that set the heading apart from
// the rows above it.
std::shared_ptr<SWidget> SVertigyroGraphicsSettings::MakeSectionHeading(const FText& Text) const
{
    return SNew(SBox)
        .HeightOverride(std::optional<float>(RowHeight))
        .Padding(FMargin(
            0.0f, 6.0f, 0.0f,
            0.0f))[SNew(STextBlock).Text(Text).Font(MakePageFont(SectionFontPx, true)).ColorAndOpacity(HeadingColor)];
}

// Has no fixed height, unlike the other rows, because the text wraps and may need several lines.
std::shared_ptr<SWidget> SVertigyroGraphicsSettings::MakeNoteRow(const FText& Text) const
{
    return SNew(SBox).Padding(FMargin(0.0f, 0.0f, 8.0f, 4.0f))[SNew(STextBlock)
                                                                   .Text(Text)
                                                                   .Font(MakePageFont(NoteFontPx, false))
                                                                   .ColorAndOpacity(DimColor)
                                                                   .AutoWrapText(true)];
}

std::shared_ptr<SWidget> SVertigyroGraphicsSettings::MakeDimLineRow(const FText& Text) const
{
    return MakeRowBox(SNew(STextBlock).Text(Text).Font(MakePageFont(RowFontPx, false)).ColorAndOpacity(DimColor));
}

// IsEnabled is used for both the label and the box, so it is copied, while the other two functions
// have a single user and are moved.
std::shared_ptr<SWidget> SVertigyroGraphicsSettings::MakeCheckBoxRow(const FText& Label, FGetBool IsChecked,
                                                                     FSetBool OnChanged, FGetBool IsEnabled) const
{
    return MakeRowBox(SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[MakeLabelBox(Label, IsEnabled)] +
                      SHorizontalBox::Slot().FillWidth(1.0f).VAlign(
                          VAlign_Center)[SNew(SCheckBox)
                                             .IsEnabled(RowEnabled(IsEnabled))
                                             .IsChecked_Lambda(
                                                 [IsChecked = std::move(IsChecked)] {
                                                     // Asked again through the attribute rather than
                                                     // stored, so the box shows what IsChecked reports
                                                     // and not merely the last click. Without a function
                                                     // it reads as unchecked.
                                                     return IsChecked && IsChecked() ? ECheckBoxState::Checked
                                                                                     : ECheckBoxState::Unchecked;
                                                 })
                                             .OnCheckStateChanged_Lambda(
                                                 [OnChanged = std::move(OnChanged)](ECheckBoxState State)
                                                 {
                                                     if (OnChanged)
                                                     {
                                                         OnChanged(State == ECheckBoxState::Checked);
                                                     }
                                                 })]);
}

// Not const, because each call adds a list to ComboChoices. Choices are the indices 0 to Count -
// 1, and text is looked up by index when needed. The count is read once here, so a list whose
// length changes later needs a new row.
std::shared_ptr<SWidget> SVertigyroGraphicsSettings::MakeComboRow(const FText& Label,
                                                                  const FVertigyroComboOptionBinding& Binding)
{
    const int32 Count = Binding.GetCount ? Binding.GetCount() : 0;
    // The combo box keeps a pointer to this vector. Holding each one through unique_ptr keeps its
    // address fixed when ComboChoices grows for the next combo row; vectors stored by value would
    // move and leave earlier rows pointing at freed memory.
    std::vector<int32>& Choices = *ComboChoices.emplace_back(std::make_unique<std::vector<int32>>());
    for (int32 Choice = 0; Choice < Count; ++Choice)
    {
        Choices.push_back(Choice);
    }
    const int32 Current = Binding.GetCurrentIndex ? Binding.GetCurrentIndex() : -1;
    std::optional<int32> Initial;
    // With Count 2, a current index of -1 or 2 leaves Initial empty, so the combo starts with
    // nothing selected instead of an item that is not in the list.
    if (Current >= 0 && Current < Count)
    {
        Initial = Current;
    }
    // Captures the binding by value because the widgets call this long after the caller's binding
    // is gone.
    const auto LabelOf = [Binding](int32 Index)
    { return Binding.GetLabel ? Binding.GetLabel(Index) : FText::GetEmpty(); };
    return MakeRowBox(
        SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[MakeLabelBox(Label, Binding.IsEnabled)] +
        SHorizontalBox::Slot().FillWidth(
            1.0f)[SNew(SComboBox<int32>)
                      .IsEnabled(RowEnabled(Binding.IsEnabled))
                      .OptionsSource(&Choices)
                      .InitiallySelectedItem(Initial)
                      .OnGenerateWidget_Lambda(
                          [LabelOf](int32 Choice) -> std::shared_ptr<SWidget>
                          { return SNew(STextBlock).Text(LabelOf(Choice)).Font(MakePageFont(RowFontPx, false)); })
                      .OnSelectionChanged_Lambda(
                          [SetIndex = Binding.SetIndex](int32 Choice, ESelectInfo::Type)
                          {
                              // The selection type is ignored, so SetIndex gets the choice however
                              // it was made and has to accept an index that is already current.
                              if (SetIndex)
                              {
                                  SetIndex(Choice);
                              }
                          })[SNew(STextBlock)
                                 .Font(MakePageFont(RowFontPx, false))
                                 .Text_Lambda([LabelOf, GetCurrentIndex = Binding.GetCurrentIndex]
                                              { return LabelOf(GetCurrentIndex ? GetCurrentIndex() : -1); })]]);
}

// Positions go to and from the caller's functions unchanged, so scaling to real units is the
// caller's job. The value text is polled, but the thumb is placed once at build time: if the
// setting changes elsewhere, the text follows and the thumb needs a rebuilt row.
std::shared_ptr<SWidget> SVertigyroGraphicsSettings::MakeSliderRow(const FText& Label, FGetFloat GetPosition,
                                                                   FSetFloat SetPosition, FGetText ValueText,
                                                                   FGetBool IsEnabled) const
{
    std::shared_ptr<SVertigyroCheckupSlider> Slider = SNew(SVertigyroCheckupSlider)
                                                          .IsEnabled(RowEnabled(IsEnabled))
                                                          .Orientation(Orient_Horizontal)
                                                          .ThumbBrush(SliderThumbBrush)
                                                          .TrackBrush(SliderTrackBrush)
                                                          .OnValueChanged_Lambda(
                                                              [SetPosition = std::move(SetPosition)](float Position)
                                                              {
                                                                  if (SetPosition)
                                                                  {
                                                                      SetPosition(Position);
                                                                  }
                                                              });
    // Without a getter the slider keeps its own starting value.
    if (GetPosition)
    {
        Slider->SetValue(GetPosition());
    }
    // Label and value text take their natural width and the slider fills what is left between
    // them. IsEnabled colours both texts, matching the condition given to the slider above.
    return MakeRowBox(
        SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[MakeLabelBox(Label, IsEnabled)] +
        SHorizontalBox::Slot().FillWidth(1.0f).Padding(FMargin(0.0f, 4.0f, 0.0f, 4.0f))[Slider] +
        SHorizontalBox::Slot().AutoWidth().Padding(FMargin(
            8.0f, 0.0f, 0.0f,
            0.0f))[SNew(SBox)
                       .WidthOverride(std::optional<float>(ValueTextWidth))
                       .VAlign(
                           VAlign_Center)[SNew(STextBlock)
                                              .Justification(ETextJustify::Right)
                                              .Font(MakePageFont(RowFontPx, false))
                                              .ColorAndOpacity(RowTextColor(IsEnabled))
                                              .Text_Lambda([ValueText = std::move(ValueText)]
                                                           { return ValueText ? ValueText() : FText::GetEmpty(); })]]);
}

// One unit above and below leaves 2 between neighbours, so rows of height 26 repeat every 28
// units.
void SVertigyroGraphicsSettings::AddOptionRow(SVerticalBox& Box, const std::shared_ptr<SWidget>& Row)
{
    Box.AddSlot().AutoHeight().Padding(FMargin(0.0f, 1.0f, 0.0f, 1.0f))[Row];
}
