/*
 * Builds a default look in one constructor and serves it by name. Get creates the shared style on
 * its first call; the constructor fills two tables, brushes held as values and widget styles
 * behind unique pointers, and GetBrush later reads the first. Entries come from a small palette
 * and two brush helpers, and some copy or look up earlier ones, so the order of statements
 * matters.
 */
#include "Slate/Styling/CoreStyle.h"

namespace
{
FSlateBrush MakeColorBrush(const FLinearColor& Color)
{
    return FSlateColorBrush(Color);
}

FSlateBrush MakeRounded(const FLinearColor& Fill, float Radius, const FLinearColor& Outline, float Width)
{
    return FSlateRoundedBoxBrush(Fill, Radius, Outline, Width);
}
} // namespace

const FCoreStyle& FCoreStyle::Get()
{
    // Constructed once, on the first call, even if several threads arrive together. The
    // constructor must not call Get() itself: re-entering a static's initialisation is undefined
    // behaviour.
    static const FCoreStyle Style;
    return Style;
}

FSlateFontInfo FCoreStyle::GetDefaultFontStyle(const FName& TypefaceFontName, float Size)
{
    return FSlateFontInfo(TypefaceFontName, Size);
}

FCoreStyle::FCoreStyle()
{
    // Shared palette, so one edit reaches several widgets: Accent, for instance, colours the
    // pressed button's outline, the checked box and the active table row.
    const FLinearColor Panel(0.05f, 0.05f, 0.06f, 1.0f);
    const FLinearColor Control(0.18f, 0.18f, 0.2f, 1.0f);
    const FLinearColor Hover(0.28f, 0.28f, 0.32f, 1.0f);
    const FLinearColor Press(0.10f, 0.10f, 0.12f, 1.0f);
    const FLinearColor Accent(0.05f, 0.35f, 0.9f, 1.0f);

    // GetBrush falls back to this entry through at(), which throws if the key is absent, so it has
    // to stay registered.
    Brushes["Default"] = MakeColorBrush(FLinearColor::White);
    Brushes["WhiteBrush"] = MakeColorBrush(FLinearColor::White);
    Brushes["GenericWhiteBox"] = MakeColorBrush(FLinearColor::White);
    Brushes["BlackBrush"] = MakeColorBrush(FLinearColor::Black);
    Brushes["NoBrush"] = FSlateNoResource();
    Brushes["NoBorder"] = FSlateNoResource();
    Brushes["ToolPanel.GroupBorder"] = MakeColorBrush(Panel);
    Brushes["Border"] = MakeColorBrush(Panel);
    Brushes["ToolTip.Background"] =
        MakeRounded(FLinearColor(0.02f, 0.02f, 0.02f, 0.95f), 3.0f, FLinearColor(0.4f, 0.4f, 0.4f, 1.0f), 1.0f);
    Brushes["Menu.Background"] = MakeColorBrush(Panel);
    // Black with soft corners: the widget's tint sets how dark the shadow falls.
    Brushes["BoxShadow"] = MakeRounded(FLinearColor::Black, 4.0f, FLinearColor::Transparent, 0.0f);

    auto NormalText = std::make_unique<FTextBlockStyle>();
    NormalText->Font = GetDefaultFontStyle("Regular", 9);
    // The move leaves the local pointer empty, so the style must be complete before this line; the
    // blocks below follow the same pattern.
    WidgetStyles["NormalText"] = std::move(NormalText);

    auto Button = std::make_unique<FButtonStyle>();
    // The fill tells the states apart: red goes from 0.18 at rest to 0.28 hovered and 0.10
    // pressed. Disabled keeps the resting fill and differs only by its greyer outline.
    Button->Normal = MakeRounded(Control, 4.0f, FLinearColor(0.35f, 0.35f, 0.4f, 1.0f), 1.0f);
    Button->Hovered = MakeRounded(Hover, 4.0f, FLinearColor(0.5f, 0.5f, 0.55f, 1.0f), 1.0f);
    Button->Pressed = MakeRounded(Press, 4.0f, Accent, 1.0f);
    Button->Disabled = MakeRounded(Control, 4.0f, FLinearColor(0.25f, 0.25f, 0.25f, 1.0f), 1.0f);
    WidgetStyles["Button"] = std::move(Button);

    auto CheckBox = std::make_unique<FCheckBoxStyle>();
    CheckBox->UncheckedImage = MakeRounded(Control, 2.0f, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f), 1.0f);
    CheckBox->UncheckedImage.ImageSize = FVector2D(14.0, 14.0);
    // Copied after ImageSize is set, so the hovered image is 14 by 14 too; a size assigned later
    // would not reach the copy.
    CheckBox->UncheckedHoveredImage = CheckBox->UncheckedImage;
    CheckBox->CheckedImage = MakeRounded(Accent, 2.0f, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f), 1.0f);
    CheckBox->CheckedImage.ImageSize = FVector2D(14.0, 14.0);
    CheckBox->CheckedHoveredImage = CheckBox->CheckedImage;
    CheckBox->UndeterminedImage = CheckBox->UncheckedImage;
    WidgetStyles["Checkbox"] = std::move(CheckBox);

    auto Progress = std::make_unique<FProgressBarStyle>();
    Progress->BackgroundImage = MakeColorBrush(Press);
    Progress->FillImage = MakeColorBrush(FLinearColor::White);
    Progress->MarqueeImage = MakeColorBrush(FLinearColor::White);
    WidgetStyles["ProgressBar"] = std::move(Progress);

    auto Slider = std::make_unique<FSliderStyle>();
    Slider->NormalBarImage = MakeColorBrush(Hover);
    Slider->HoveredBarImage = Slider->NormalBarImage;
    Slider->DisabledBarImage = MakeColorBrush(Control);
    Slider->NormalThumbImage = MakeRounded(FLinearColor::White, 3.0f, FLinearColor::Transparent, 0.0f);
    Slider->NormalThumbImage.ImageSize = FVector2D(8.0, 14.0);
    Slider->HoveredThumbImage = Slider->NormalThumbImage;
    Slider->DisabledThumbImage = Slider->NormalThumbImage;
    WidgetStyles["Slider"] = std::move(Slider);

    auto Editable = std::make_unique<FEditableTextBoxStyle>();
    Editable->BackgroundImageNormal = MakeColorBrush(FLinearColor(0.9f, 0.9f, 0.9f, 1.0f));
    Editable->BackgroundImageHovered = MakeColorBrush(FLinearColor::White);
    Editable->BackgroundImageFocused = MakeColorBrush(FLinearColor::White);
    Editable->BackgroundImageReadOnly = MakeColorBrush(FLinearColor(0.6f, 0.6f, 0.6f, 1.0f));
    Editable->Font = GetDefaultFontStyle("Regular", 9);
    WidgetStyles["NormalEditableTextBox"] = std::move(Editable);

    auto Combo = std::make_unique<FComboBoxStyle>();
    // Looks up the style stored above under "Button", so that block has to run before this one.
    Combo->ButtonStyle = GetWidgetStyle<FButtonStyle>("Button");
    Combo->MenuBackground = MakeColorBrush(Panel);
    WidgetStyles["ComboBox"] = std::move(Combo);

    auto Row = std::make_unique<FTableRowStyle>();
    Row->ActiveBrush = MakeColorBrush(Accent);
    Row->ActiveHoveredBrush = MakeColorBrush(Accent);
    Row->InactiveBrush = MakeColorBrush(FLinearColor(0.1f, 0.2f, 0.4f, 1.0f));
    Row->InactiveHoveredBrush = Row->InactiveBrush;
    Row->SelectorFocusedBrush = FSlateNoResource();
    Row->EvenRowBackgroundBrush = FSlateNoResource();
    Row->OddRowBackgroundBrush = FSlateNoResource();
    // White at 6% opacity lightens what lies beneath: with ordinary alpha blending, 0.05 becomes
    // 0.05 * 0.94 + 0.06 = 0.107.
    Row->EvenRowBackgroundHoveredBrush = MakeColorBrush(FLinearColor(1.0f, 1.0f, 1.0f, 0.06f));
    Row->OddRowBackgroundHoveredBrush = Row->EvenRowBackgroundHoveredBrush;
    WidgetStyles["TableView.Row"] = std::move(Row);

    auto ListView = std::make_unique<FTableViewStyle>();
    ListView->BackgroundBrush = FSlateNoResource();
    WidgetStyles["ListView"] = std::move(ListView);

    auto Scroll = std::make_unique<FScrollBoxStyle>();
    Scroll->ThumbImage = MakeColorBrush(FLinearColor(0.5f, 0.5f, 0.5f, 0.8f));
    WidgetStyles["ScrollBox"] = std::move(Scroll);
}

const FSlateBrush* FCoreStyle::GetBrush(const FName& Name) const
{
    const auto Found = Brushes.find(Name.ToString());
    // An unknown name yields the white default, never null, so a null test cannot detect a
    // misspelling. "NoBrush" is a registered name and returns its own entry. The pointer refers
    // into this style's table, so callers must not delete it.
    return Found != Brushes.end() ? &Found->second : &Brushes.at("Default");
}
