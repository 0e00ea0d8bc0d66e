/*
 * Builds the widget tree of a marker card once, then changes only its brushes, text and colours in
 * place. Construct has to run first, because the setters use the widgets it creates. Icons are
 * replaced on their own path, while text, accent and alpha go through a comparison that skips
 * unchanged values. Every tint is applied in one place, scaled by the card's alpha.
 */
#include "Missions/Markers/SVertigyroMissionMarkerCard.h"

#include "Core/Strings/Text.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Text/STextBlock.h"

namespace
{
constexpr float TextFontSize = 8.0f;
constexpr float IconBlockWidth = 56.0f;
constexpr float IconBlockHeight = 43.0f;
constexpr float IconSide = 39.0f;
constexpr float IconShadowSide = 43.0f;
constexpr float TextBoxHeight = 18.0f;
constexpr float AccentHeight = 2.0f;
constexpr float FramePadding = 1.0f;
constexpr float PanelPadding = 4.0f;
// The shadow reaches past the frame's foot, so the card reads as lifted off the view.
const FMargin ShadowPadding(1.0f, 2.0f, 1.0f, 0.0f);
const FMargin FrameInset(0.0f, 0.0f, 0.0f, 2.0f);

const FLinearColor ShadowTint(0.0f, 0.0f, 0.0f, 0.3f);
const FLinearColor FrameTint(0.24f, 0.29f, 0.3f, 0.82f);
const FLinearColor PanelTint(0.035f, 0.075f, 0.085f, 0.9f);
const FLinearColor IconShadowTint(0.01f, 0.018f, 0.022f, 0.34f);
const FLinearColor IconTint(0.78f, 0.84f, 0.85f, 1.0f);
const FLinearColor TextTint(0.95f, 0.975f, 0.98f, 1.0f);
const FVector2D TextShadowOffset(1.0, 1.0);

// Scales the tint's own alpha, so the layers keep their relative translucency: the panel's 0.9 at
// a card alpha of 0.5 becomes 0.45.
FLinearColor WithAlpha(const FLinearColor& Colour, float Alpha)
{
    return FLinearColor(Colour.R, Colour.G, Colour.B, Colour.A * Alpha);
}
} // namespace

void SVertigyroMissionMarkerCard::Construct(const FArguments& InArgs)
{
    (void)InArgs;
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    SAssignNew(ShadowImage, SImage).Image(FCoreStyle::Get().GetBrush("BoxShadow"));
    // The shadow is 43 wide against the icon's 39 and both are centred, which leaves a rim of 2 on
    // each side.
    SAssignNew(IconShadowImage, SImage).DesiredSizeOverride(FVector2D(IconShadowSide, IconShadowSide));
    SAssignNew(IconImage, SImage).DesiredSizeOverride(FVector2D(IconSide, IconSide));
    SAssignNew(Label, STextBlock)
        .Font(FCoreStyle::GetDefaultFontStyle("Bold", TextFontSize))
        .ShadowOffset(TextShadowOffset)
        .ShadowColorAndOpacity(FLinearColor::Black)
        .Justification(ETextJustify::Center);
    SAssignNew(AccentImage, SImage);
    const std::shared_ptr<SWidget> IconBlock =
        SNew(SBox)
            .WidthOverride(IconBlockWidth)
            .HeightOverride(
                IconBlockHeight)[SNew(SOverlay) +
                                 SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[IconShadowImage] +
                                 SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[IconImage]];
    const std::shared_ptr<SWidget> TextBox = SNew(SBox).HeightOverride(
        TextBoxHeight)[SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Center)[Label] +
                       SOverlay::Slot()
                           .HAlign(HAlign_Fill)
                           .VAlign(VAlign_Bottom)[SNew(SBox).HeightOverride(AccentHeight)[AccentImage]]];
    // The icon block and the text box share one overlay, which does not stack them. They stay
    // apart only if the card is at least 73 high: 43 + 18, plus 8 of panel padding, 2 of frame
    // padding and 2 of inset at the foot.
    SAssignNew(Panel, SBorder)
        .BorderImage(White)
        .Padding(FMargin(
            PanelPadding))[SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top)[IconBlock] +
                           SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Bottom)[TextBox]];
    SAssignNew(Frame, SBorder).BorderImage(White).Padding(FMargin(FramePadding))[Panel];
    // Overlay slots draw in the order they are added, so the shadow has to come first to lie under
    // the frame.
    SetContent(SNew(SOverlay) + SOverlay::Slot().Padding(ShadowPadding)[ShadowImage] +
               SOverlay::Slot().Padding(FrameInset)[Frame]);
    SetVisibility(EVisibility::HitTestInvisible);
}

// The parameter Label hides the text block of the same name here. The brushes are passed on as raw
// pointers and must outlive their use by the images.
void SVertigyroMissionMarkerCard::SetIcons(std::string_view Label, const FSlateBrush* Icon,
                                           const FSlateBrush* IconShadow, const FSlateBrush* AccentGlow)
{
    IconLabel.assign(Label);
    // Tells an empty label that has icons from a new card, whose IconLabel is empty as well.
    bHasIcons = true;
    IconImage->SetImage(Icon);
    IconShadowImage->SetImage(IconShadow);
    AccentImage->SetImage(AccentGlow);
}

void SVertigyroMissionMarkerCard::SetCard(std::string_view InText, const FLinearColor& InAccent, float InAlpha)
{
    if (Text != InText)
    {
        Text.assign(InText);
        Label->SetText(FText::FromString(Text));
    }
    // Alpha starts at -1, so the first call with a real alpha applies the tints even if the accent
    // is the default white; Construct sets none of them.
    if (Accent != InAccent || Alpha != InAlpha)
    {
        Accent = InAccent;
        Alpha = InAlpha;
        ApplyAlpha();
    }
}

// Only stores the values for the getters; no widget is moved or resized here.
void SVertigyroMissionMarkerCard::SetPlacement(const FVector2D& InTopLeft, const FVector2D& InSize)
{
    TopLeft = InTopLeft;
    CardSize = InSize;
}

void SVertigyroMissionMarkerCard::ApplyAlpha()
{
    ShadowImage->SetColorAndOpacity(FSlateColor(WithAlpha(ShadowTint, Alpha)));
    Frame->SetBorderBackgroundColor(FSlateColor(WithAlpha(FrameTint, Alpha)));
    Panel->SetBorderBackgroundColor(FSlateColor(WithAlpha(PanelTint, Alpha)));
    IconShadowImage->SetColorAndOpacity(FSlateColor(WithAlpha(IconShadowTint, Alpha)));
    IconImage->SetColorAndOpacity(FSlateColor(WithAlpha(IconTint, Alpha)));
    Label->SetColorAndOpacity(FSlateColor(WithAlpha(TextTint, Alpha)));
    AccentImage->SetColorAndOpacity(FSlateColor(WithAlpha(Accent, Alpha)));
}
