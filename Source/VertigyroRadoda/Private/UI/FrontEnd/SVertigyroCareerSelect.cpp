/*
 * Shows up to three career cities on one page, lets the player pick one by mouse or keyboard, and
 * reports the choice. Construct filters the offered ids and lays out the page; from then on a slot
 * number indexes the city list, the rectangle tables and the highlight fades alike. Hovering,
 * clicking and the arrow keys all change the selected slot, which sets the name and level texts,
 * while Tick fades the highlights toward it. OK and Cancel leave through the delegates handed in
 * at construction.
 */
#include "UI/FrontEnd/SVertigyroCareerSelect.h"

#include "Profile/Career/VertigyroCareerLadder.h"
#include "Slate/Input/Events.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/FrontEnd/SVertigyroHollowHighlight.h"
#include "UI/FrontEnd/SVertigyroRoundedMovie.h"

#include <algorithm>
#include <cmath>

namespace
{
// Page pixels within the 614 by 435 career picture: slot 0 is top left, slot 1 top right, slot 2
// below slot 0. Each highlight rectangle encloses its movie.
const FSlateRect MovieRects[SVertigyroCareerSelect::MaxSlots] = {
    {77, 71, 277, 179}, {339, 71, 539, 179}, {77, 249, 277, 357}};
const FSlateRect HighlightRects[SVertigyroCareerSelect::MaxSlots] = {
    {54, 51, 305, 216}, {312, 51, 556, 216}, {54, 217, 305, 382}};
const FSlateRect CareerArtRect(0, 0, 614, 435);
const FSlateRect CityNameRect(334, 239, 534, 265);
const FSlateRect LevelRect(334, 274, 534, 300);
const FLinearColor CityTextColor(0.70980f, 0.94118f, 0.0f, 1.0f);
constexpr int32 CityTextFontPx = 16;
constexpr int32 ButtonFontPx = 14;
constexpr float OutlineCornerRadius = 10.0f;
// Compared with the squared gap, so a fade counts as settled within 0.0001 of its target.
constexpr float SettledSquared = 1e-8f;
const char* const SelectSound = "carsel";

// The new slot from slots 0, 1, 2 for three cities.
struct FSlotStep
{
    const FKey* Key;
    int32 From[SVertigyroCareerSelect::MaxSlots];
};
// Indexed by the slot being left: Right leads from 0 to 1, from 1 to 2 and from 2 round to 0. Up
// and Down use the left column, so Down from slot 1 goes to slot 2.
const FSlotStep SlotSteps[] = {
    {&EKeys::Left, {2, 0, 1}},
    {&EKeys::Right, {1, 2, 0}},
    {&EKeys::Up, {2, 0, 0}},
    {&EKeys::Down, {2, 2, 0}},
};

const FSlotStep* FindSlotStep(const FKey& Key)
{
    for (const FSlotStep& Step : SlotSteps)
    {
        if (*Step.Key == Key)
        {
            return &Step;
        }
    }
    return nullptr;
}

FVertigyroArtRect ToPixels(const FSlateRect& Rect)
{
    return {static_cast<int32>(std::lround(Rect.Left)), static_cast<int32>(std::lround(Rect.Top)),
            static_cast<int32>(std::lround(Rect.Right)), static_cast<int32>(std::lround(Rect.Bottom))};
}
} // namespace

SVertigyroCareerSelect::~SVertigyroCareerSelect() = default;

std::vector<int32> SVertigyroCareerSelect::FilterCityIds(const std::vector<int32>& Offered)
{
    std::vector<int32> Kept;
    for (const int32 City : Offered)
    {
        // An id out of range is dropped before it can use up a slot, so a leading -1 does not push
        // a real city off the page. The offered order is kept.
        if (City >= 0 && City < CityNumberCount && Kept.size() < MaxSlots)
        {
            Kept.push_back(City);
        }
    }
    return Kept;
}

FSlateRect SVertigyroCareerSelect::GetMovieRect(int32 Slot)
{
    // The slot is not checked, so it must lie between 0 and MaxSlots - 1.
    return MovieRects[Slot];
}

FSlateRect SVertigyroCareerSelect::GetHighlightRect(int32 Slot)
{
    return HighlightRects[Slot];
}

FSlateRect SVertigyroCareerSelect::GetOkRect(bool bWithCancel)
{
    // OK moves 53 pixels left to make room for Cancel, leaving a gap of 4 between them.
    return bWithCancel ? FSlateRect(327, 338, 427, 366) : FSlateRect(380, 338, 480, 366);
}

FSlateRect SVertigyroCareerSelect::GetCancelRect()
{
    return FSlateRect(431, 338, 531, 366);
}

void SVertigyroCareerSelect::AddSlot(SConstraintCanvas& Canvas, int32 Slot)
{
    const FSlateRect& Movie = MovieRects[Slot];
    const FSlateRect& Highlight = HighlightRects[Slot];
    // Without art the slot has no movie or highlight, but its button is still added below, so the
    // city can be chosen.
    if (Art)
    {
        if (const FSlateBrush* const MovieBrush = Art->GetCareerCityMovieBrush(CityIds[Slot]))
        {
            AddPageSlot(Canvas, Movie,
                        SNew(SVertigyroRoundedMovie).Visibility(EVisibility::HitTestInvisible).Brush(MovieBrush));
        }
        if (const FSlateBrush* const Frame = Art->GetSubRectBrush("CARSEL.BMP", ToPixels(Highlight), false))
        {
            // The movie's rectangle measured from the highlight's corner: for slot 0 it runs from
            // 23, 20 to 223, 128. The hole keeps the highlight from painting over the movie.
            const FSlateRect Hole(Movie.Left - Highlight.Left, Movie.Top - Highlight.Top, Movie.Right - Highlight.Left,
                                  Movie.Bottom - Highlight.Top);
            AddPageSlot(Canvas, Highlight,
                        SNew(SVertigyroHollowHighlight)
                            .Brush(Frame)
                            .HoleRect(Hole)
                            .Alpha(TAttribute<float>::CreateLambda([this, Slot] { return HighlightAlpha[Slot]; }))
                            .Visibility(TAttribute<EVisibility>::CreateLambda(
                                [this, Slot] {
                                    return HighlightAlpha[Slot] <= HiddenAlpha ? EVisibility::Collapsed
                                                                               : EVisibility::HitTestInvisible;
                                })));
        }
    }
    // Added last so it lies above the movie and the frame. It covers only the movie's area, not
    // the whole highlight. The outline's corner radius is given as a share of the height, here 10
    // of 108.
    AddPageSlot(Canvas, Movie,
                MakeHotspotButton(FOnClicked::CreateLambda([this, Slot] { return OnSlotClicked(Slot); }),
                                  FSimpleDelegate::CreateLambda([this, Slot] { OnSlotHovered(Slot); }), ButtonStyles,
                                  std::make_shared<FVertigyroMenuFocusOutline>(
                                      OutlineCornerRadius / (Movie.Bottom - Movie.Top), 0.0f, 0.0f, 1.0f, 1.0f)));
}

std::shared_ptr<STextBlock> SVertigyroCareerSelect::AddCityText(SConstraintCanvas& Canvas, const FSlateRect& Rect)
{
    std::shared_ptr<STextBlock> Text = SNew(STextBlock)
                                           .Justification(ETextJustify::Center)
                                           .Font(MakePageFont(CityTextFontPx, true))
                                           .ColorAndOpacity(FSlateColor(CityTextColor));
    AddPageSlot(Canvas, Rect, SNew(SBox).VAlign(VAlign_Center)[Text]);
    return Text;
}

void SVertigyroCareerSelect::Construct(const FArguments& InArgs)
{
    Art = InArgs._Art;
    // Has to come before the layout, since the slots are built from the filtered list.
    CityIds = FilterCityIds(InArgs._CityIds);
    bCanCancel = InArgs._bCanCancel;
    OnCityChosen = InArgs._OnCityChosen;
    OnCancel = InArgs._OnCancel;

    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPageSlot(*Canvas, CareerArtRect, MakeArtImage(Art, "CAREER.BMP"));
    for (int32 Slot = 0; Slot < static_cast<int32>(CityIds.size()); ++Slot)
    {
        AddSlot(*Canvas, Slot);
    }
    CityNameText = AddCityText(*Canvas, CityNameRect);
    LevelText = AddCityText(*Canvas, LevelRect);
    AddPageSlot(*Canvas, GetOkRect(bCanCancel),
                MakeArtButton(Art, NSLOCTEXT("VertigyroCareerSelect", "Ok", "OK"), ButtonFontPx,
                              FOnClicked::CreateLambda([this] { return OnOkClicked(); }), ButtonStyles));
    if (bCanCancel)
    {
        AddPageSlot(*Canvas, GetCancelRect(),
                    MakeArtButton(Art, NSLOCTEXT("VertigyroCareerSelect", "Cancel", "Cancel"), ButtonFontPx,
                                  FOnClicked::CreateLambda([this] { return OnCancelClicked(); }), ButtonStyles));
    }
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
    SetCanTick(true);
    // Needs the two text blocks made above, and fills them for the slot selected at the start.
    RefreshCityTexts();
    PlayFrontEndUiSound("career");
}

void SVertigyroCareerSelect::SelectCity(int32 Slot)
{
    // Leaving early for the current slot keeps a click on a city already hovered from playing the
    // sound again.
    if (!IsValidSlot(Slot) || Slot == SelectedSlot)
    {
        return;
    }
    SelectedSlot = Slot;
    RefreshCityTexts();
    PlayFrontEndUiSound(SelectSound);
}

void SVertigyroCareerSelect::SelectRow(int32 ItemIndex)
{
    // An index beyond the cities leaves the selection as it was.
    if (ItemIndex >= 0 && ItemIndex < static_cast<int32>(CityIds.size()))
    {
        SelectCity(ItemIndex);
    }
}

void SVertigyroCareerSelect::RefreshCityTexts()
{
    // With no valid slot the city is -1, which is also what the name lookup receives.
    const int32 City = IsValidSlot(SelectedSlot) ? CityIds[SelectedSlot] : -1;
    CityNameText->SetText(GetCareerCityName(City));
    // A city off the list has no level, not level 0.
    LevelText->SetText(City >= 0 ? GetCareerLevelName(GetCareerCityLevel(City)) : FText::GetEmpty());
}

FReply SVertigyroCareerSelect::OnSlotClicked(int32 Slot)
{
    SelectCity(Slot);
    return FReply::Handled();
}

void SVertigyroCareerSelect::OnSlotHovered(int32 Slot)
{
    SelectCity(Slot);
}

FReply SVertigyroCareerSelect::OnOkClicked()
{
    // Without a selected city or a bound delegate nothing is reported, yet the click still counts
    // as handled.
    if (IsValidSlot(SelectedSlot) && OnCityChosen.IsBound())
    {
        OnCityChosen.Execute(CityIds[SelectedSlot]);
    }
    return FReply::Handled();
}

FReply SVertigyroCareerSelect::OnCancelClicked()
{
    // Escape comes here as well, even when no Cancel button was built, so the permission is
    // checked again.
    if (bCanCancel && OnCancel.IsBound())
    {
        OnCancel.Execute();
    }
    return FReply::Handled();
}

FReply SVertigyroCareerSelect::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    if (Key == EKeys::Escape)
    {
        return OnCancelClicked();
    }
    if (Key == EKeys::Enter)
    {
        return OnOkClicked();
    }
    const FSlotStep* const Step = FindSlotStep(Key);
    if (!Step)
    {
        // Any other key is left for the widgets further up.
        return FReply::Unhandled();
    }
    // Sounds for every arrow key, even when a single city leaves nowhere to go. The slot is then
    // set directly and not through SelectCity, which would play it twice.
    PlayFrontEndUiSound(SelectSound);
    const int32 Count = static_cast<int32>(CityIds.size());
    if (IsValidSlot(SelectedSlot) && Count > 1)
    {
        // The table fits three cities only; with two, every arrow swaps slots 0 and 1.
        const int32 Next = Count == 2 ? 1 - SelectedSlot : Step->From[SelectedSlot];
        if (Next != SelectedSlot)
        {
            SelectedSlot = Next;
            RefreshCityTexts();
        }
    }
    return FReply::Handled();
}

void SVertigyroCareerSelect::Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime)
{
    SVertigyroNavigableMenu::Tick(AllottedGeometry, InCurrentTime, InDeltaTime);
    // Capped at 1 so that a long frame lands on the target and does not overshoot it. With a step
    // of 0.25 a highlight goes from 0 to 0.25 and then to 0.4375.
    const float Step = std::clamp(InDeltaTime * FadeRate, 0.0f, 1.0f);
    bool bMoved = false;
    for (int32 Slot = 0; Slot < MaxSlots; ++Slot)
    {
        float& Alpha = HighlightAlpha[Slot];
        const float Target = Slot == SelectedSlot ? 1.0f : 0.0f;
        const float Gap = Target - Alpha;
        if (Gap == 0.0f)
        {
            continue;
        }
        // Each step covers only a share of the gap and would keep creeping closer, so a tiny gap
        // is closed outright. The gap is then exactly zero, and the repainting stops.
        Alpha = Gap * Gap >= SettledSquared ? Alpha + Step * Gap : Target;
        bMoved = true;
    }
    if (bMoved)
    {
        Invalidate(EInvalidateWidgetReason::Paint);
    }
}
