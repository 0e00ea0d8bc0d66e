/*
 * Builds the page on which the player sets the city's difficulty and mission frequencies, and
 * keeps the edited values until OK or Cancel. Construct copies the given values, places the art,
 * sliders, labels and buttons, and starts each slider from its value. From then on a moved slider
 * reports a position from 0 to 1, the change handler turns it into a whole number in the values,
 * and the slider's label reads that number back. OK passes the values to the accept delegate,
 * while Cancel passes nothing on.
 */
#include "UI/InCity/SVertigyroCitySettings.h"

#include "Slate/Input/Events.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 LabelFontPx = 18;
constexpr int32 ButtonFontPx = 16;
const FLinearColor LabelColor(0.71f, 0.94f, 0.0f, 1.0f);
const FSlateRect ArtRect(23, 23, 617, 458);
// The dialog's own coordinates start here on the page.
constexpr float DialogLeft = 23.0f;
// Only the slider columns and their labels are moved by this offset. The art, the slider top and
// bottom and the two button rectangles are already in page coordinates.
constexpr float DialogTop = 23.0f;
constexpr float SliderTop = 119.0f;
constexpr float SliderBottom = 321.0f;
constexpr float SliderWidth = 26.0f;
const FSlateRect OkRect(153, 399, 253, 427);
const FSlateRect CancelRect(387, 399, 487, 427);

struct FSliderColumn
{
    float X;
    FText Label;
    // In the dialog's coordinates; the labels alternate above and below as on the art.
    FSlateRect LabelRect;
};

// The order is the slider index and must match the frequencies: column 0 is the difficulty, and
// column i edits frequency i - 1, so Fire at column 1 edits frequency 0. Swapping two entries
// would put a label over another mission's value.
const std::array<FSliderColumn, SVertigyroCitySettings::SliderCount>& GetColumns()
{
    static const std::array<FSliderColumn, SVertigyroCitySettings::SliderCount> Columns = {{
        {42, NSLOCTEXT("VertigyroCitySettings", "Difficulty", "Difficulty"), FSlateRect(42, 47, 128, 70)},
        {111, NSLOCTEXT("VertigyroCitySettings", "Fire", "Fire"), FSlateRect(52, 327, 136, 350)},
        {179, NSLOCTEXT("VertigyroCitySettings", "Crime", "Crime"), FSlateRect(179, 327, 265, 350)},
        {248, NSLOCTEXT("VertigyroCitySettings", "Rescue", "Rescue"), FSlateRect(187, 47, 273, 69)},
        {316, NSLOCTEXT("VertigyroCitySettings", "Riot", "Riot"), FSlateRect(314, 47, 400, 69)},
        {385, NSLOCTEXT("VertigyroCitySettings", "Traffic", "Traffic"), FSlateRect(323, 327, 408, 350)},
        {454, NSLOCTEXT("VertigyroCitySettings", "Medical", "Medical"), FSlateRect(452, 327, 536, 350)},
        {522, NSLOCTEXT("VertigyroCitySettings", "Transport", "Transport"), FSlateRect(461, 47, 544, 70)},
    }};
    return Columns;
}

// Half up: the floor of x + 0.5.
double RoundHalfUp(double Value)
{
    // Halves go up for negative values too, so 2.5 gives 3 and -2.5 gives -2, where std::round
    // would give -3.
    return std::floor(Value + 0.5);
}
} // namespace

SVertigyroCitySettings::~SVertigyroCitySettings() = default;

void SVertigyroCitySettings::Construct(const FArguments& InArgs)
{
    Art = InArgs._Art;
    // Must be set before the loop below, which reads the starting positions from it and lets the
    // sliders write to it.
    Values = InArgs._Values;
    OnAccept = InArgs._OnAccept;
    OnCancel = InArgs._OnCancel;

    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPageSlot(*Canvas, ArtRect, MakeArtImage(Art, ArtName));
    // The slider art is drawn whole, without the transparent colour.
    const FSlateBrush* const Track = Art ? Art->GetBrush(TrackArtName, false) : nullptr;
    const FSlateBrush* const Thumb = Art ? Art->GetBrush("SLIDERTV.BMP", false) : nullptr;
    for (int32 Index = 0; Index < SliderCount; ++Index)
    {
        // For Difficulty, X 42 plus the offset 23 puts the slider from 65 to 91 across the page.
        const FSliderColumn& Column = GetColumns()[Index];
        const FSlateRect SliderRect(Column.X + DialogLeft, SliderTop, Column.X + DialogLeft + SliderWidth,
                                    SliderBottom);
        // The track goes in ahead of the slider that shares its rectangle and ignores the mouse,
        // so drags reach the slider. Without the art the slider is still added and still works.
        if (Track)
        {
            AddPageSlot(*Canvas, SliderRect, SNew(SImage).Visibility(EVisibility::HitTestInvisible).Image(Track));
        }
        Sliders[Index] =
            SNew(SVertigyroCheckupSlider)
                .ThumbBrush(Thumb)
                .ThumbScale(1.0f)
                .ShowValueLabel(true)
                .OnGetValueText_Lambda([this, Index] { return GetSliderValueText(Index); })
                .OnValueChanged_Lambda([this, Index](float Position) { HandleSliderChanged(Index, Position); });
        // A start away from 0 runs the change handler, so stored values above the range or
        // between whole numbers are normalised before anything is edited; a value at 0 stays.
        const double Start = Index == 0 ? Values.Difficulty / static_cast<double>(MaxDifficulty)
                                        : RoundHalfUp(Values.Frequencies[Index - 1]) / MaxFrequency;
        // The cast to double above avoids integer division: difficulty 2 of 3 starts at about
        // 0.667, which the handler turns back into 2, instead of at 0.
        Sliders[Index]->SetValue(static_cast<float>(Start));
        AddPageSlot(*Canvas, SliderRect, Sliders[Index]);
        const FSlateRect& Label = Column.LabelRect;
        AddPageSlot(*Canvas,
                    FSlateRect(Label.Left + DialogLeft, Label.Top + DialogTop, Label.Right + DialogLeft,
                               Label.Bottom + DialogTop),
                    SNew(STextBlock)
                        .Visibility(EVisibility::HitTestInvisible)
                        .Text(Column.Label)
                        .Justification(ETextJustify::Center)
                        .Font(MakePageFont(LabelFontPx, true))
                        .ColorAndOpacity(LabelColor));
    }
    AddPageSlot(*Canvas, OkRect,
                MakeArtButton(Art, NSLOCTEXT("VertigyroCitySettings", "Ok", "OK"), ButtonFontPx,
                              FOnClicked::CreateLambda([this] { return HandleOkClicked(); }), ButtonStyles));
    AddPageSlot(*Canvas, CancelRect,
                MakeArtButton(Art, NSLOCTEXT("VertigyroCitySettings", "Cancel", "Cancel"), ButtonFontPx,
                              FOnClicked::CreateLambda([this] { return HandleCancelClicked(); }), ButtonStyles));
    // The base class is constructed last because it takes the finished canvas as its content.
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
}

FText SVertigyroCitySettings::GetSliderValueText(int32 SliderIndex) const
{
    if (SliderIndex == 0)
    {
        return FText::AsNumber(Values.Difficulty);
    }
    if (SliderIndex > 0 && SliderIndex < SliderCount)
    {
        return FText::AsNumber(RoundHalfUp(Values.Frequencies[SliderIndex - 1]));
    }
    return FText::AsNumber(0);
}

void SVertigyroCitySettings::HandleSliderChanged(int32 SliderIndex, float Position)
{
    // NaN would pass through the clamp unchanged, and converting it to an integer is undefined. An
    // infinite position is dropped as well, so the old value stays.
    if (!std::isfinite(Position))
    {
        return;
    }
    if (SliderIndex == 0)
    {
        // Three steps give four stops: position 0.4 becomes 1.2 and rounds to 1, and position 0.5
        // becomes 1.5 and rounds up to 2.
        const double Difficulty = RoundHalfUp(Position * static_cast<double>(MaxDifficulty));
        Values.Difficulty = static_cast<int32>(std::clamp(Difficulty, 0.0, static_cast<double>(MaxDifficulty)));
    }
    else if (SliderIndex > 0 && SliderIndex < SliderCount)
    {
        // Position 0.256 becomes 25.6 and is stored as 26. The clamp holds the result to 0..100
        // even if the position lies outside 0..1.
        const double Frequency = RoundHalfUp(Position * static_cast<double>(MaxFrequency));
        Values.Frequencies[SliderIndex - 1] =
            static_cast<float>(std::clamp(Frequency, 0.0, static_cast<double>(MaxFrequency)));
    }
}

FReply SVertigyroCitySettings::HandleOkClicked()
{
    // The page stays as it is afterwards; closing it is up to whoever bound the delegate.
    OnAccept.ExecuteIfBound(Values);
    return FReply::Handled();
}

FReply SVertigyroCitySettings::HandleCancelClicked()
{
    // The edits need no undoing, since they were made only to this page's own copy.
    OnCancel.ExecuteIfBound();
    return FReply::Handled();
}

// Escape and Enter act as Cancel and OK. Other keys are left unhandled here and are not passed to
// the base menu's handler.
FReply SVertigyroCitySettings::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    if (Key == EKeys::Escape)
    {
        return HandleCancelClicked();
    }
    if (Key == EKeys::Enter)
    {
        return HandleOkClicked();
    }
    return FReply::Unhandled();
}
