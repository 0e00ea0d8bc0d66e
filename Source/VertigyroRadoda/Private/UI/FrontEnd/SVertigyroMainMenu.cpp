#include "UI/FrontEnd/SVertigyroMainMenu.h"

#include "Slate/Input/Events.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/FrontEnd/SVertigyroMenuCloudBackdrop.h"

#include <string>

namespace
{
constexpr int32 CaptionFontPx = 26;
constexpr float RowPitch = 64.0f;
const FLinearColor LitCaptionColor(0.91765f, 0.93725f, 0.60392f, 1.0f);
const FLinearColor UnlitCaptionColor(0.50196f, 0.52157f, 0.29020f, 1.0f);
const FSlateRect MainArtRect(2, 29, 427, 443);
// The main art's origin on the page; band positions are given within it.
constexpr int32 ArtLeft = 2;
constexpr int32 ArtTop = 29;

struct FRowBand
{
    int32 Y;
    int32 Top;
    int32 Bottom;
};
struct FBandStrip
{
    const char* BitmapName;
    int32 X;
    int32 Width;
    FRowBand Rows[SVertigyroMainMenu::RowCount];
};
// Left band first, then right, so each row draws in that order.
const FBandStrip BandStrips[] = {
    {"MAIN5.BMP", 33, 39, {{35, 0, 65}, {100, 65, 129}, {164, 129, 192}, {227, 192, 254}, {289, 254, 297}}},
    {"MAIN4.BMP", 334, 60, {{31, 0, 56}, {87, 56, 120}, {151, 120, 184}, {215, 184, 248}, {279, 248, 312}}},
};

FSlateRect RowRect(float Left, float Right, int32 Row)
{
    return FSlateRect(Left, 71.0f + RowPitch * Row, Right, 97.0f + RowPitch * Row);
}
} // namespace

SVertigyroMainMenu::~SVertigyroMainMenu() = default;

const FText& SVertigyroMainMenu::GetRowText(int32 Row)
{
    static const FText Captions[RowCount] = {
        NSLOCTEXT("VertigyroMainMenu", "NewCareerGame", "New Career Game"),
        NSLOCTEXT("VertigyroMainMenu", "OpenCareerGame", "Open Career Game"),
        NSLOCTEXT("VertigyroMainMenu", "NewUserGame", "New User Game"),
        NSLOCTEXT("VertigyroMainMenu", "OpenUserGame", "Open User Game"),
        NSLOCTEXT("VertigyroMainMenu", "Quit", "Quit"),
    };
    static const FText Empty;
    return Row >= 0 && Row < RowCount ? Captions[Row] : Empty;
}

bool SVertigyroMainMenu::LoadUpscaledArt(UVertigyroHangarArt* Art, FUpscaledArt& OutArt)
{
    if (!Art)
    {
        return false;
    }
    OutArt.RowsOff = Art->LoadSlatePngBrush("MAIN1-upscaled-rows-off.png");
    if (!OutArt.RowsOff)
    {
        OutArt.RowsOff = Art->LoadSlatePngBrush("MAIN1-upscaled.png");
    }
    if (!OutArt.RowsOff)
    {
        return false;
    }
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        OutArt.RowsOn[Row] = Art->LoadSlatePngBrush("MAIN1-upscaled-row" + std::to_string(Row + 1) + "-on.png");
        if (!OutArt.RowsOn[Row])
        {
            return false;
        }
    }
    return true;
}

void SVertigyroMainMenu::AddOverlayArt(SConstraintCanvas& Canvas, const char* PngName, const char* BitmapName,
                                       const FSlateRect& Rect)
{
    if (!Art)
    {
        return;
    }
    const FSlateBrush* Brush = Art->LoadSlatePngBrush(PngName);
    if (!Brush)
    {
        Brush = Art->GetBrush(BitmapName, true);
    }
    if (Brush)
    {
        AddPageSlot(Canvas, Rect, SNew(SImage).Image(Brush));
    }
}

void SVertigyroMainMenu::AddRowBands(SConstraintCanvas& Canvas)
{
    if (!Art)
    {
        return;
    }
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        for (const FBandStrip& Strip : BandStrips)
        {
            const FRowBand& Band = Strip.Rows[Row];
            const FSlateBrush* const Unlit =
                Art->GetSubRectBrush(Strip.BitmapName, {0, Band.Top, Strip.Width, Band.Bottom}, false);
            if (!Unlit)
            {
                continue;
            }
            const FSlateBrush* Lit =
                Art->GetSubRectBrush(Strip.BitmapName, {Strip.Width, Band.Top, 2 * Strip.Width, Band.Bottom}, false);
            if (!Lit)
            {
                Lit = Unlit;
            }
            const float Left = static_cast<float>(Strip.X + ArtLeft);
            const float Top = static_cast<float>(Band.Y + ArtTop);
            AddPageSlot(Canvas, FSlateRect(Left, Top, Left + Strip.Width, Top + (Band.Bottom - Band.Top)),
                        SNew(SImage)
                            .Visibility(EVisibility::HitTestInvisible)
                            .Image(TAttribute<const FSlateBrush*>::CreateLambda(
                                [this, Row, Lit, Unlit] { return Row == SelectedRow ? Lit : Unlit; })));
        }
    }
}

void SVertigyroMainMenu::Construct(const FArguments& InArgs)
{
    Art = InArgs._Art;
    OnRowChosen = InArgs._OnRowChosen;

    FUpscaledArt Upscaled;
    bUpscaledMode = LoadUpscaledArt(Art, Upscaled);
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPageSlot(*Canvas, MainArtRect,
                bUpscaledMode ? std::shared_ptr<SWidget>(SNew(SImage).Image(Upscaled.RowsOff))
                              : MakeArtImage(Art, "MAIN1.BMP"));
    AddOverlayArt(*Canvas, "MAIN2-upscaled.png", "MAIN2.BMP", FSlateRect(289, 0, 370, 29));
    AddOverlayArt(*Canvas, "MAIN3-upscaled.png", "MAIN3.BMP", FSlateRect(427, 315, 640, 480));
    if (bUpscaledMode)
    {
        AddPageSlot(*Canvas, MainArtRect,
                    SNew(SImage)
                        .Visibility(EVisibility::HitTestInvisible)
                        .Image(TAttribute<const FSlateBrush*>::CreateLambda(
                            [this, RowsOn = Upscaled.RowsOn]() -> const FSlateBrush*
                            { return SelectedRow >= 0 && SelectedRow < RowCount ? RowsOn[SelectedRow] : nullptr; })));
    }
    else
    {
        AddRowBands(*Canvas);
    }
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        AddPageSlot(
            *Canvas, RowRect(118, 427, Row),
            SNew(STextBlock)
                .Visibility(EVisibility::HitTestInvisible)
                .Text(GetRowText(Row))
                .Font(MakePageFont(CaptionFontPx, true))
                .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda(
                    [this, Row] { return FSlateColor(Row == SelectedRow ? LitCaptionColor : UnlitCaptionColor); })));
    }
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        // The outline hugs the caption rather than the whole hotspot.
        AddPageSlot(*Canvas, RowRect(31, 396, Row),
                    MakeHotspotButton(FOnClicked::CreateLambda([this, Row] { return ChooseRow(Row); }),
                                      FSimpleDelegate::CreateLambda([this, Row] { HoverRow(Row); }), ButtonStyles,
                                      std::make_shared<FVertigyroMenuFocusOutline>(
                                          0.15384616f, 0.22328767f, -0.11538462f, 0.86438358f, 1.2307693f)));
    }

    const FSlateBrush* const MovieBrush = Art ? Art->GetMenuSkyBrush() : nullptr;
    const FSlateBrush* const SkyBrush = Art ? Art->GetBrush("SKYCOOL.BMP", false) : nullptr;
    SVertigyroNavigableMenu::Construct(
        SVertigyroNavigableMenu::FArguments()
            [SNew(SOverlay) +
             SOverlay::Slot()[SNew(SVertigyroMenuCloudBackdrop).MovieBrush(MovieBrush).SkyBrush(SkyBrush)] +
             SOverlay::Slot()[MakeScaledPage(Canvas)]]);
    PlayFrontEndMusic("menuback");
}

void SVertigyroMainMenu::SelectRow(int32 ItemIndex)
{
    if (ItemIndex < 0 || ItemIndex >= RowCount || ItemIndex == SelectedRow)
    {
        return;
    }
    SelectedRow = ItemIndex;
    PlayFrontEndUiSound("menu");
}

void SVertigyroMainMenu::HoverRow(int32 Row)
{
    SelectRow(Row);
}

void SVertigyroMainMenu::Choose(EVertigyroMainMenuRow Row)
{
    StopFrontEndMusic();
    OnRowChosen.ExecuteIfBound(Row);
}

FReply SVertigyroMainMenu::ChooseRow(int32 Row)
{
    HoverRow(Row);
    Choose(static_cast<EVertigyroMainMenuRow>(SelectedRow));
    return FReply::Handled();
}

FReply SVertigyroMainMenu::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    const EVertigyroListNavigation Step = GetListNavigation(Key);
    if (Step != EVertigyroListNavigation::None)
    {
        SelectRow(StepListIndex(Step, SelectedRow, RowCount));
        return FReply::Handled();
    }
    if (Key == EKeys::Enter)
    {
        Choose(static_cast<EVertigyroMainMenuRow>(SelectedRow));
        return FReply::Handled();
    }
    if (Key == EKeys::Escape)
    {
        Choose(EVertigyroMainMenuRow::Quit);
        return FReply::Handled();
    }
    const int32 Row = FindRowByInitial(Key, RowCount, &GetRowText);
    if (Row < 0)
    {
        return FReply::Unhandled();
    }
    SelectRow(Row);
    return FReply::Handled();
}
