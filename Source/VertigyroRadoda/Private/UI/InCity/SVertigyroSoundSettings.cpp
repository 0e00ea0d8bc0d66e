/*
 * Edits a working copy of the sound values through sliders and lamp buttons, sending the whole
 * copy to OnApply after a change. The volume sliders and the station slider run from 0 to 1, and
 * pairs of helpers convert between these positions and the stored integers. Construct stores the
 * values, station data and delegates before it creates the sliders, because setting a slider can
 * already run its handler. OK or Enter passes the working copy to OnAccept, while Cancel or Escape
 * restores the opening copy, applies it and calls OnClose.
 */
#include "UI/InCity/SVertigyroSoundSettings.h"

#include "Core/Strings/CaseRules.h"
#include "Slate/Input/Events.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 VolumeSpan = UVertigyroSettings::FullVolume - UVertigyroSettings::QuietestVolume;
constexpr int32 CaptionFontPx = 14;
constexpr int32 ButtonFontPx = 16;
const FLinearColor CaptionColor(0.71f, 0.94f, 0.0f, 1.0f);
const FLinearColor LampOnColor(0.35f, 1.0f, 0.25f, 1.0f);
const FLinearColor LampOffColor(0.10f, 0.16f, 0.09f, 1.0f);

// Page coordinates in the order left, top, right, bottom; the art therefore covers 550 by 434
// units, and the controls below are placed on the same page, not relative to the art's corner.
const FSlateRect ArtRect(45, 23, 595, 457);
const FSlateRect GameVolumeSliderRect(165, 357, 357, 389);
const FSlateRect GameVolumeLabelRect(195, 391, 325, 405);
const FSlateRect RadioVolumeSliderRect(395, 101, 427, 293);
const FSlateRect RadioVolumeCaptionRect(393, 310, 427, 323);
const FSlateRect StationSliderRect(438, 114, 484, 302);
const FSlateRect StationLabelRect(434, 305, 488, 323);
const FSlateRect OkRect(379, 354, 479, 382);
const FSlateRect CancelRect(379, 382, 479, 410);

// One row of the lamp table. Flag is a pointer to member, so it names a field without being tied
// to a particular values object until Construct combines it with Working.
struct FLamp
{
    FText Text;
    bool FVertigyroSoundSettingsValues::*Flag;
    FSlateRect LampRect;
    FSlateRect CaptionRect;
    ETextJustify::Type CaptionJustification;
};

// Halves go towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2. The result must fit an
// int32, so callers limit their input before they get here.
int32 RoundHalfUp(double Value)
{
    return static_cast<int32>(std::floor(Value + 0.5));
}

std::shared_ptr<STextBlock> MakeCaption(const FText& Text, ETextJustify::Type Justification = ETextJustify::Center)
{
    return SNew(STextBlock)
        .Visibility(EVisibility::HitTestInvisible)
        .Text(Text)
        .Justification(Justification)
        .Font(MakePageFont(CaptionFontPx, true))
        .ColorAndOpacity(CaptionColor);
}
} // namespace

SVertigyroSoundSettings::~SVertigyroSoundSettings() = default;

// Maps the range from quietest to full linearly onto 0 to 1. Volumes outside it land on the nearer
// end, so the slider never receives a position beyond its track.
float SVertigyroSoundSettings::GetVolumeSliderPosition(int32 Volume)
{
    if (Volume <= UVertigyroSettings::QuietestVolume)
    {
        return 0.0f;
    }
    return static_cast<float>(std::min(Volume, UVertigyroSettings::FullVolume) - UVertigyroSettings::QuietestVolume) /
           static_cast<float>(VolumeSpan);
}

int32 SVertigyroSoundSettings::GetVolumeOfSliderPosition(float Position)
{
    // NaN would pass through the clamp and make the integer cast undefined, so a position that is
    // not finite counts as 0 and gives the quietest volume. Position 1 gives VolumeSpan plus the
    // quietest volume, which is exactly FullVolume.
    const double Limited = std::isfinite(Position) ? std::clamp(static_cast<double>(Position), 0.0, 1.0) : 0.0;
    return RoundHalfUp(Limited * VolumeSpan) + UVertigyroSettings::QuietestVolume;
}

int32 SVertigyroSoundSettings::GetVolumePercent(int32 Volume)
{
    if (Volume <= UVertigyroSettings::QuietestVolume)
    {
        return 0;
    }
    // The percentage measures the distance above the quietest volume, not the raw number, so the
    // quietest setting reads 0% and full volume reads 100% whatever the two limits are.
    const int32 AboveQuietest = std::min(Volume, UVertigyroSettings::FullVolume) - UVertigyroSettings::QuietestVolume;
    return RoundHalfUp(static_cast<double>(AboveQuietest) * 100.0 / VolumeSpan);
}

int32 SVertigyroSoundSettings::GetLastStation() const
{
    return StationCount >= 1 ? StationCount - 1 : 2;
}

int32 SVertigyroSoundSettings::GetStationSteps() const
{
    // The number of intervals between stations, used as a divisor and therefore never 0. Five
    // stations give 4 steps, no stations give 2, and a single station, whose last index is 0,
    // gives 1.
    const int32 Last = GetLastStation();
    return Last >= 2 ? Last : 1;
}

float SVertigyroSoundSettings::GetStationSliderPosition(int32 Station) const
{
    // With five stations, station 3 sits at 3 / 4 = 0.75; with one station the result is 0 / 1 =
    // 0.
    return static_cast<float>(std::clamp(Station, 0, GetLastStation())) / static_cast<float>(GetStationSteps());
}

void SVertigyroSoundSettings::SetStationFromSlider(float Position)
{
    // Unlike the volumes, a position that is not finite leaves the station as it was and applies
    // nothing.
    if (!std::isfinite(Position))
    {
        return;
    }
    const double Clamped = std::clamp(static_cast<double>(Position), 0.0, 1.0);
    // With five stations, position 0.6 gives 2.4 and picks station 2. The outer clamp matters for
    // a single station: there position 1 rounds to 1, but the only valid index is 0.
    Working.RadioStation = std::clamp(RoundHalfUp(Clamped * GetStationSteps()), 0, GetLastStation());
    UpdateLabels();
    Apply();
}

void SVertigyroSoundSettings::Apply() const
{
    OnApply.ExecuteIfBound(Working);
}

void SVertigyroSoundSettings::UpdateLabels()
{
    // Both labels may still be null here, since slider handlers can run during Construct before
    // the labels are made.
    if (GameVolumeLabel)
    {
        GameVolumeLabel->SetText(
            FText::Format(NSLOCTEXT("VertigyroSoundSettings", "GameVolumeFormat", "Game Volume  {0}%"),
                          GetVolumePercent(Working.GameVolume)));
    }
    if (StationLabel)
    {
        // The tuner has three positions even without stations, so the index can lie beyond the
        // list of names; the label is then blank.
        const bool bNamed = Working.RadioStation >= 0 && Working.RadioStation < static_cast<int32>(StationNames.size());
        StationLabel->SetText(bNamed ? FText::FromString(ToUpperAscii(StationNames[Working.RadioStation]))
                                     : FText::GetEmpty());
    }
}

void SVertigyroSoundSettings::Cancel()
{
    // Assigns into the existing object, so the flag pointers held by the lamps stay valid. The
    // restored values are applied before OnClose, so the receiver has them before it is told to
    // close.
    Working = Original;
    Apply();
    OnClose.ExecuteIfBound();
}

std::shared_ptr<SButton> SVertigyroSoundSettings::MakeToggleButton(const FText& ToolTip, bool* Flag)
{
    FButtonStyle Lamp;
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    // The same plain white brush in all four states lets the tint alone decide the lamp's colour,
    // so hovering or pressing does not change its look.
    Lamp.Normal = *White;
    Lamp.Hovered = *White;
    Lamp.Pressed = *White;
    Lamp.Disabled = *White;
    Lamp.NormalPadding = FMargin(0.0f);
    Lamp.PressedPadding = FMargin(0.0f);
    // The button receives a raw pointer to its style, so the style is kept in ButtonStyles. Each
    // one has its own heap allocation and does not move when the list grows.
    ButtonStyles.push_back(std::make_shared<FButtonStyle>(std::move(Lamp)));
    return SNew(SButton)
        .ButtonStyle(ButtonStyles.back().get())
        .ContentPadding(FMargin(0.0f))
        .ToolTipText(ToolTip)
        .ButtonColorAndOpacity(
            TAttribute<FSlateColor>::CreateLambda([Flag] { return FSlateColor(*Flag ? LampOnColor : LampOffColor); }))
        .OnClicked_Lambda(
            [this, Flag]
            {
                *Flag = !*Flag;
                Apply();
                return FReply::Handled();
            });
}

void SVertigyroSoundSettings::Construct(const FArguments& InArgs)
{
    Art = InArgs._Art;
    Working = InArgs._InitialValues;
    Original = InArgs._InitialValues;
    StationCount = InArgs._StationCount;
    StationNames = InArgs._StationNames;
    // The delegates are bound before the SetValue calls below; otherwise the values applied during
    // construction would reach nobody.
    OnApply = InArgs._OnApply;
    OnAccept = InArgs._OnAccept;
    OnClose = InArgs._OnClose;

    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPageSlot(*Canvas, ArtRect, MakeArtImage(Art, ArtName));
    // The slider art is drawn whole, without the transparent colour.
    const FSlateBrush* const VerticalThumb = Art ? Art->GetBrush("SLIDERTV.BMP", false) : nullptr;
    const FSlateBrush* const HorizontalThumb = Art ? Art->GetBrush("SLIDERTH.BMP", false) : nullptr;
    const FSlateBrush* const HorizontalTrack = Art ? Art->GetBrush("SLIDERBH.BMP", false) : nullptr;

    // Setting a slider away from 0 runs its change handler, so Working leaves construction
    // normalised and applied; Original stays as passed.
    GameVolumeSlider = SNew(SVertigyroCheckupSlider)
                           .Orientation(Orient_Horizontal)
                           .ThumbBrush(HorizontalThumb ? HorizontalThumb : VerticalThumb)
                           .TrackBrush(HorizontalTrack)
                           .OnValueChanged_Lambda(
                               [this](float Position)
                               {
                                   Working.GameVolume = GetVolumeOfSliderPosition(Position);
                                   UpdateLabels();
                                   Apply();
                               });
    GameVolumeSlider->SetValue(GetVolumeSliderPosition(Working.GameVolume));
    AddPageSlot(*Canvas, GameVolumeSliderRect, GameVolumeSlider);
    GameVolumeLabel = MakeCaption(FText::GetEmpty());
    AddPageSlot(*Canvas, GameVolumeLabelRect, GameVolumeLabel);

    // No UpdateLabels in this handler: the radio volume has a fixed caption and shows no number.
    RadioVolumeSlider = SNew(SVertigyroCheckupSlider)
                            .ThumbBrush(VerticalThumb)
                            .OnValueChanged_Lambda(
                                [this](float Position)
                                {
                                    Working.RadioVolume = GetVolumeOfSliderPosition(Position);
                                    Apply();
                                });
    RadioVolumeSlider->SetValue(GetVolumeSliderPosition(Working.RadioVolume));
    AddPageSlot(*Canvas, RadioVolumeSliderRect, RadioVolumeSlider);
    AddPageSlot(*Canvas, RadioVolumeCaptionRect, MakeCaption(NSLOCTEXT("VertigyroSoundSettings", "Vol", "Vol.")));

    StationSlider = SNew(SVertigyroCheckupSlider)
                        .ThumbBrush(VerticalThumb)
                        .OnValueChanged_Lambda([this](float Position) { SetStationFromSlider(Position); });
    // A station beyond the list is pulled in here. With five stations a stored 7 becomes position
    // 1, and the handler writes 4 back to Working.
    StationSlider->SetValue(GetStationSliderPosition(Working.RadioStation));
    AddPageSlot(*Canvas, StationSliderRect, StationSlider);
    StationLabel = MakeCaption(FText::GetEmpty());
    AddPageSlot(*Canvas, StationLabelRect, StationLabel);

    const FLamp Lamps[] = {
        {NSLOCTEXT("VertigyroSoundSettings", "Commercials", "Commercials"),
         &FVertigyroSoundSettingsValues::bCommercialsEnabled, FSlateRect(153, 276, 175, 298),
         FSlateRect(155, 310, 231, 324), ETextJustify::Center},
        {NSLOCTEXT("VertigyroSoundSettings", "Dj", "DJ"), &FVertigyroSoundSettingsValues::bDjEnabled,
         FSlateRect(241, 276, 263, 298), FSlateRect(237, 310, 275, 324), ETextJustify::Center},
        {NSLOCTEXT("VertigyroSoundSettings", "AutoQuiet", "Auto-Quiet"), &FVertigyroSoundSettingsValues::bAutoQuiet,
         FSlateRect(331, 276, 353, 298), FSlateRect(283, 310, 361, 324), ETextJustify::Right},
    };
    for (const FLamp& Lamp : Lamps)
    {
        // Turns the member pointer into the address of a flag inside Working. The button keeps
        // that address after the local table is gone.
        AddPageSlot(*Canvas, Lamp.LampRect, MakeToggleButton(Lamp.Text, &(Working.*Lamp.Flag)));
    }
    for (const FLamp& Lamp : Lamps)
    {
        AddPageSlot(*Canvas, Lamp.CaptionRect, MakeCaption(Lamp.Text, Lamp.CaptionJustification));
    }

    AddPageSlot(*Canvas, OkRect,
                MakeArtButton(Art, NSLOCTEXT("VertigyroSoundSettings", "Ok", "OK"), ButtonFontPx,
                              FOnClicked::CreateLambda(
                                  [this]
                                  {
                                      // Accepting does not call OnClose; what follows is up to the
                                      // receiver of OnAccept.
                                      OnAccept.ExecuteIfBound(Working);
                                      return FReply::Handled();
                                  }),
                              ButtonStyles));
    AddPageSlot(*Canvas, CancelRect,
                MakeArtButton(Art, NSLOCTEXT("VertigyroSoundSettings", "Cancel", "Cancel"), ButtonFontPx,
                              FOnClicked::CreateLambda(
                                  [this]
                                  {
                                      Cancel();
                                      return FReply::Handled();
                                  }),
                              ButtonStyles));
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
    // Fills in both captions now that they exist. The station label is created after the last
    // slider was set, so no handler has written to it yet.
    UpdateLabels();
}

FReply SVertigyroSoundSettings::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    if (Key == EKeys::Escape)
    {
        Cancel();
        return FReply::Handled();
    }
    if (Key == EKeys::Enter)
    {
        OnAccept.ExecuteIfBound(Working);
        return FReply::Handled();
    }
    return FReply::Unhandled();
}
