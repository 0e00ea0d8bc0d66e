#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/Text.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <array>
#include <memory>

class SVertigyroCheckupSlider;
class UVertigyroHangarArt;

// The city's difficulty and how often each kind of mission comes, as the city settings edit them:
// the first eight of the mission director's career-city parameters.
struct FVertigyroCitySettingsValues
{
    static constexpr int32 FrequencyCount = 7;

    // 0..3, the director's tier minus one.
    int32 Difficulty = 0;
    // 0..100 in whole numbers: fire, crime, rescue, riot, traffic, medical, transport.
    std::array<float, FrequencyCount> Frequencies{};

    bool operator==(const FVertigyroCitySettingsValues&) const = default;
};

DECLARE_DELEGATE_OneParam(FOnVertigyroCitySettingsAccepted, const FVertigyroCitySettingsValues&);

// The in-city page of the city settings on the original art: eight vertical sliders (difficulty,
// then the seven mission frequencies) with value labels, OK and Cancel. It edits a copy of the
// values and hands it over on OK; it switches no page itself.
class SVertigyroCitySettings : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroCitySettings) : _Art(nullptr) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(FVertigyroCitySettingsValues, Values)
    SLATE_EVENT(FOnVertigyroCitySettingsAccepted, OnAccept)
    SLATE_EVENT(FSimpleDelegate, OnCancel)
    SLATE_END_ARGS()

    static constexpr const char* ArtName = "CITYSET.BMP";
    static constexpr const char* TrackArtName = "SLIDCITY.BMP";
    static constexpr int32 SliderCount = 1 + FVertigyroCitySettingsValues::FrequencyCount;
    static constexpr int32 MaxDifficulty = 3;
    static constexpr float MaxFrequency = 100.0f;

    ~SVertigyroCitySettings() override;
    void Construct(const FArguments& InArgs);

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    // Slider 0 is the difficulty, slider i the frequency i - 1; 0 for any other index.
    FText GetSliderValueText(int32 SliderIndex) const;
    void HandleSliderChanged(int32 SliderIndex, float Position);
    FReply HandleOkClicked();
    FReply HandleCancelClicked();

    const FVertigyroCitySettingsValues& GetValues() const { return Values; }
    const std::shared_ptr<SVertigyroCheckupSlider>& GetSlider(int32 SliderIndex) const { return Sliders[SliderIndex]; }

private:
    UVertigyroHangarArt* Art = nullptr;
    FVertigyroCitySettingsValues Values;
    FOnVertigyroCitySettingsAccepted OnAccept;
    FSimpleDelegate OnCancel;
    std::array<std::shared_ptr<SVertigyroCheckupSlider>, SliderCount> Sliders;
    FVertigyroButtonStyleList ButtonStyles;
};
