/*
 * Holds the building blocks shared by the front-end pages: placement on a scaled page, images and
 * buttons that fall back to flat colours when their art is not found, keyboard steps through
 * lists, and sound. A page places its widgets in page units with AddPageSlot and wraps the result
 * in MakeScaledPage. The button builders store each style in a list supplied by the caller, and
 * that list must live as long as the buttons. The sound helpers look up the audio subsystem on
 * each call and do nothing without it.
 */
#include "UI/FrontEnd/VertigyroFrontEndPage.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Strings/CaseRules.h"
#include "Input/Keys/Keys.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SScaleBox.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"
#include "World/Engine.h"
#include "World/World.h"

namespace
{
constexpr float FallbackStripHeight = 5.0f;
const FLinearColor FallbackOuter(0.31f, 0.33f, 0.19f, 1.0f);
const FLinearColor FallbackMiddle(0.2f, 0.21f, 0.19f, 1.0f);
const FLinearColor FallbackInner(0.075f, 0.08f, 0.07f, 1.0f);
const FLinearColor FallbackStrip(0.50196f, 0.52157f, 0.29020f, 1.0f);

const FLinearColor FlatButtonNormal(0.2f, 0.21f, 0.19f, 1.0f);
const FLinearColor FlatButtonHovered(0.3f, 0.32f, 0.2f, 1.0f);
const FLinearColor FlatButtonPressed(0.05f, 0.05f, 0.04f, 1.0f);
const FLinearColor ButtonCaptionColor(0.94f, 0.94f, 0.9f, 1.0f);
const FLinearColor DisabledCaptionColor(0.55f, 0.55f, 0.55f, 1.0f);
const FLinearColor ButtonShadowColor(0.0f, 0.0f, 0.0f, 0.8f);
// The frames in a strip are read as 0 for pressed, 1 for hovered and 2 for normal.
constexpr int32 ButtonFrameCount = 3;

const FSlateBrush* WhiteBrush()
{
    return FCoreStyle::Get().GetBrush("WhiteBrush");
}

// Tints a copy, because the white brush belongs to the core style and is used elsewhere too.
FSlateBrush TintedWhite(const FLinearColor& Color)
{
    FSlateBrush Brush = *WhiteBrush();
    Brush.TintColor = Color;
    return Brush;
}

std::shared_ptr<SBorder> MakeFrameBorder(const FLinearColor& Color, float Padding,
                                         const std::shared_ptr<SWidget>& Content)
{
    return SNew(SBorder).BorderImage(WhiteBrush()).BorderBackgroundColor(Color).Padding(FMargin(Padding))[Content];
}

// Equal paddings keep the caption from shifting when the button is pressed, and zero leaves the
// whole button area to the content.
void ZeroPaddings(FButtonStyle& Style)
{
    Style.NormalPadding = FMargin(0.0f);
    Style.PressedPadding = FMargin(0.0f);
}

// Each style gets its own heap object, so the returned reference stays good when the list grows
// and moves its pointers.
FButtonStyle& KeepStyle(FButtonStyle Style, FVertigyroButtonStyleList& ButtonStyles)
{
    ButtonStyles.push_back(std::make_shared<FButtonStyle>(std::move(Style)));
    return *ButtonStyles.back();
}
} // namespace

// With both anchors at the top left, the slot's offset means position and size, not four edges. A
// rectangle of (282, 320, 382, 348) therefore becomes (282, 320, 100, 28).
void AddPageSlot(SConstraintCanvas& Canvas, const FSlateRect& Rect, const std::shared_ptr<SWidget>& Widget)
{
    Canvas.AddSlot()
        .Offset(FMargin(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top))
        .Anchors(FAnchors(0.0, 0.0))
        .Alignment(FVector2D(0.0, 0.0))
        .AutoSize(false)[Widget];
}

std::shared_ptr<SWidget> MakeScaledPage(const std::shared_ptr<SWidget>& Content)
{
    // The inner box fixes the page at its design size, and the scale box then shrinks or enlarges
    // it as a whole, keeping its proportions.
    return SNew(SScaleBox)
        .Stretch(EStretch::ScaleToFit)
        .StretchDirection(
            EStretchDirection::Both)[SNew(SBox)
                                         .WidthOverride(std::optional<float>(VertigyroFrontEndPage::PageWidth))
                                         .HeightOverride(
                                             std::optional<float>(VertigyroFrontEndPage::PageHeight))[Content]];
}

std::shared_ptr<SWidget> MakeArtImage(UVertigyroHangarArt* Art, const std::string& BitmapName)
{
    // A null Art is treated like a missing bitmap, so callers get a widget to place in either
    // case.
    if (const FSlateBrush* const Brush = Art ? Art->GetBrush(BitmapName, true) : nullptr)
    {
        return SNew(SImage).Image(Brush);
    }
    return MakeFallbackPanel(SNullWidget::NullWidget);
}

bool HasOriginalArt(UVertigyroHangarArt* Art, const std::string& BitmapName)
{
    // Makes the same lookup as MakeArtImage, so a page can choose its layout by whether that
    // function would find the bitmap.
    return Art && Art->GetBrush(BitmapName, true);
}

std::shared_ptr<SWidget> MakeFallbackPanel(const std::shared_ptr<SWidget>& Content)
{
    const std::shared_ptr<SWidget> Inside =
        SNew(SVerticalBox) +
        SVerticalBox::Slot().AutoHeight()[SNew(SBox).HeightOverride(
            std::optional<float>(FallbackStripHeight))[MakeColorBlock(FallbackStrip)]] +
        SVerticalBox::Slot().FillHeight(1.0f)[Content];
    // The frames are nested borders, each showing as wide as its padding: 2 for the outer and 1
    // for the middle, with none on the inner one. With the strip on top, the content loses 6 units
    // of width and 11 of height.
    return MakeFrameBorder(FallbackOuter, 2.0f,
                           MakeFrameBorder(FallbackMiddle, 1.0f, MakeFrameBorder(FallbackInner, 0.0f, Inside)));
}

std::shared_ptr<SImage> MakeColorBlock(const FLinearColor& Color)
{
    return SNew(SImage).Image(WhiteBrush()).ColorAndOpacity(Color);
}

FButtonStyle MakeArtButtonStyle(const FSlateBrush* PressedFrame, const FSlateBrush* HoveredFrame,
                                const FSlateBrush* NormalFrame)
{
    FButtonStyle Style;
    // The normal frame alone decides between art and flat colours. A missing hovered or pressed
    // frame is replaced by the normal one, so an art button never mixes in a flat state.
    if (NormalFrame)
    {
        Style.Normal = *NormalFrame;
        Style.Hovered = HoveredFrame ? *HoveredFrame : *NormalFrame;
        Style.Pressed = PressedFrame ? *PressedFrame : *NormalFrame;
        // Disabled art looks the same as normal; MakeStripArtButton shows the difference through
        // the caption colour.
        Style.Disabled = *NormalFrame;
    }
    else
    {
        Style.Normal = TintedWhite(FlatButtonNormal);
        Style.Hovered = TintedWhite(FlatButtonHovered);
        Style.Pressed = TintedWhite(FlatButtonPressed);
        Style.Disabled = Style.Normal;
    }
    ZeroPaddings(Style);
    return Style;
}

std::shared_ptr<SButton> MakeArtButton(UVertigyroHangarArt* Art, const FText& Caption, int32 FontSizePx,
                                       FOnClicked OnClicked, FVertigyroButtonStyleList& ButtonStyles)
{
    return MakeStripArtButton(Art, VertigyroFrontEndPage::ButtonArtName, Caption, MakePageFont(FontSizePx, true), true,
                              std::move(OnClicked), ButtonStyles);
}

std::shared_ptr<SButton> MakeStripArtButton(UVertigyroHangarArt* Art, const std::string& StripName,
                                            const FText& Caption, const FSlateFontInfo& Font, bool bEnabled,
                                            FOnClicked OnClicked, FVertigyroButtonStyleList& ButtonStyles)
{
    // StripName is captured by reference, which is fine only because the lambda is not kept after
    // this call.
    const auto Frame = [Art, &StripName](int32 Index)
    { return Art ? Art->GetStripFrameBrush(StripName, Index, ButtonFrameCount) : nullptr; };
    // The normal frame decides whether the art is there at all, so it is asked first.
    const FSlateBrush* const Normal = Frame(2);
    // Without a normal frame the other two are not requested. The arguments run pressed, hovered,
    // normal, matching frames 0, 1 and 2.
    const FButtonStyle& Style =
        KeepStyle(MakeArtButtonStyle(Normal ? Frame(0) : nullptr, Normal ? Frame(1) : nullptr, Normal), ButtonStyles);
    return SNew(SButton)
        .ButtonStyle(&Style)
        .HAlign(HAlign_Center)
        .VAlign(VAlign_Center)
        .ContentPadding(FMargin(0.0f))
        .IsEnabled(bEnabled)
        .OnClicked(std::move(OnClicked))
        .AddMetaData(std::make_shared<FVertigyroMenuFocusOutline>(
            0.1f, 0.0f, 0.0f, 1.0f, 1.0f))[SNew(STextBlock)
                                               .Text(Caption)
                                               .Justification(ETextJustify::Center)
                                               .Font(Font)
                                               .ColorAndOpacity(bEnabled ? ButtonCaptionColor : DisabledCaptionColor)
                                               .ShadowOffset(FVector2D(1.0, 1.0))
                                               .ShadowColorAndOpacity(ButtonShadowColor)];
}

std::shared_ptr<SButton> MakeHotspotButton(FOnClicked OnClicked, FSimpleDelegate OnHovered,
                                           FVertigyroButtonStyleList& ButtonStyles,
                                           std::shared_ptr<FVertigyroMenuFocusOutline> OutlineTag)
{
    FButtonStyle Empty;
    // All four states use a brush that draws nothing and has no size, so the button is invisible
    // and takes its extent from the slot it is put in.
    FSlateBrush NoBrush = FSlateNoResource();
    NoBrush.SetImageSize(FVector2D(0.0, 0.0));
    Empty.Normal = NoBrush;
    Empty.Hovered = NoBrush;
    Empty.Pressed = NoBrush;
    Empty.Disabled = NoBrush;
    ZeroPaddings(Empty);
    const FButtonStyle& Style = KeepStyle(std::move(Empty), ButtonStyles);
    std::shared_ptr<SButton> Button = SNew(SButton)
                                          .ButtonStyle(&Style)
                                          .ContentPadding(FMargin(0.0f))
                                          .OnClicked(std::move(OnClicked))
                                          .OnHovered(std::move(OnHovered));
    // Null is allowed and leaves the button without outline metadata from here.
    if (OutlineTag)
    {
        Button->AddMetadata(std::move(OutlineTag));
    }
    return Button;
}

FSlateFontInfo MakePageFont(int32 SizePx, bool bBold)
{
    // Converts pixels to points at 96 per inch. The multiplication must come first because this is
    // integer arithmetic: 18 gives 54 / 4 = 13, whereas 3 / 4 on its own would be 0.
    return FCoreStyle::GetDefaultFontStyle(bBold ? "Bold" : "Regular", static_cast<float>(SizePx * 3 / 4));
}

EVertigyroListNavigation GetListNavigation(const FKey& Key)
{
    // Page Down moves a single row and wraps just like Down, while Page Up has its own step that
    // stops at the top.
    if (Key == EKeys::Down || Key == EKeys::PageDown)
    {
        return EVertigyroListNavigation::Next;
    }
    if (Key == EKeys::Up)
    {
        return EVertigyroListNavigation::Previous;
    }
    if (Key == EKeys::PageUp)
    {
        return EVertigyroListNavigation::PreviousNoWrap;
    }
    if (Key == EKeys::Home)
    {
        return EVertigyroListNavigation::First;
    }
    if (Key == EKeys::End)
    {
        return EVertigyroListNavigation::Last;
    }
    return EVertigyroListNavigation::None;
}

// Returns the new row, or -1 when there is nowhere to go, so callers must test the result before
// using it. Previous wraps only at exactly 0 and so needs Index to be a real row.
int32 StepListIndex(EVertigyroListNavigation Step, int32 Index, int32 Count)
{
    if (Count <= 0)
    {
        return -1;
    }
    switch (Step)
    {
    case EVertigyroListNavigation::Next:
        // With 5 rows, 4 goes to 0. An Index of -1, meaning no selection, also goes to 0.
        return Index < Count - 1 ? Index + 1 : 0;
    case EVertigyroListNavigation::Previous:
        return Index == 0 ? Count - 1 : Index - 1;
    case EVertigyroListNavigation::PreviousNoWrap:
        // At row 0 this gives -1 where Previous would jump to the last row.
        return Index < 1 ? -1 : Index - 1;
    case EVertigyroListNavigation::First:
        return 0;
    case EVertigyroListNavigation::Last:
        return Count - 1;
    case EVertigyroListNavigation::None:
        break;
    }
    return -1;
}

int32 FindRowByInitial(const FKey& Key, int32 Count, const std::function<const FText&(int32)>& RowLabel)
{
    const std::string KeyName = Key.ToString();
    // Keys with longer names, such as Enter, cannot stand for a row's first letter.
    if (KeyName.size() != 1)
    {
        return -1;
    }
    const char Wanted = ToUpperAscii(KeyName[0]);
    // The search always starts at the top, so pressing a letter again finds the same first match
    // and does not move on to the next one.
    for (int32 Row = 0; Row < Count; ++Row)
    {
        const std::string& Label = RowLabel(Row).ToString();
        // The empty test comes first because an empty label has no first letter to compare. Both
        // sides are put in upper case, so s finds Start.
        if (!Label.empty() && ToUpperAscii(Label[0]) == Wanted)
        {
            return Row;
        }
    }
    return -1;
}

UVertigyroAudioSubsystem* GetFrontEndAudio()
{
    // The engine and its viewport are checked before the world is asked for, so a sound requested
    // too early or during shutdown is dropped.
    if (!GEngine || !GEngine->GameViewport)
    {
        return nullptr;
    }
    UWorld* const World = GEngine->GetGameWorld();
    return World ? UVertigyroAudioSubsystem::Get(World) : nullptr;
}

bool PlayFrontEndUiSound(const std::string& SoundName)
{
    UVertigyroAudioSubsystem* const Audio = GetFrontEndAudio();
    // False means there was no subsystem or that it reported failure, and the caller cannot tell
    // which.
    return Audio && Audio->PlayNamedOneShot(SoundName, false, 1.0f, true);
}

void PlayFrontEndMusic(const std::string& SoundName)
{
    if (UVertigyroAudioSubsystem* const Audio = GetFrontEndAudio())
    {
        Audio->PlayMusic(SoundName, false, 1.0f);
    }
}

void StopFrontEndMusic()
{
    // Looks the subsystem up again and keeps no pointer from PlayFrontEndMusic, so a change of
    // world between the two calls cannot leave a stale one here.
    if (UVertigyroAudioSubsystem* const Audio = GetFrontEndAudio())
    {
        Audio->StopMusic();
    }
}
