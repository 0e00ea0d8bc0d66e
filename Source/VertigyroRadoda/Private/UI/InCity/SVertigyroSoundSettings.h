#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/Text.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <memory>
#include <string>
#include <vector>

class STextBlock;
class SVertigyroCheckupSlider;
class UVertigyroHangarArt;

// The six sound values the dialog edits, as the user settings keep them.
struct FVertigyroSoundSettingsValues
{
    int32 GameVolume = UVertigyroSettings::FullVolume;
    int32 RadioVolume = UVertigyroSettings::FullVolume;
    int32 RadioStation = 0;
    bool bCommercialsEnabled = true;
    bool bDjEnabled = true;
    bool bAutoQuiet = true;

    bool operator==(const FVertigyroSoundSettingsValues&) const = default;
};

DECLARE_DELEGATE_OneParam(FOnVertigyroSoundSettingsValues, const FVertigyroSoundSettingsValues&);

// The in-city sound dialog on the original sound art: game volume, radio volume, the station
// tuner, three lamps for commercials, DJ talk and auto-quiet, OK and Cancel. Every change goes to
// OnApply at once so the player hears it; OK hands the values over for keeping, Cancel hands back
// the values the dialog opened with and then closes. It switches no page itself.
class SVertigyroSoundSettings : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroSoundSettings) : _Art(nullptr), _StationCount(0) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(FVertigyroSoundSettingsValues, InitialValues)
    // 0 without a radio.
    SLATE_ARGUMENT(int32, StationCount)
    // Call signs in station order.
    SLATE_ARGUMENT(std::vector<std::string>, StationNames)
    SLATE_EVENT(FOnVertigyroSoundSettingsValues, OnApply)
    SLATE_EVENT(FOnVertigyroSoundSettingsValues, OnAccept)
    SLATE_EVENT(FSimpleDelegate, OnClose)
    SLATE_END_ARGS()

    static constexpr const char* ArtName = "SOUND.BMP";

    ~SVertigyroSoundSettings() override;
    void Construct(const FArguments& InArgs);

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    void UpdateLabels();
    // The opening values back, applied, then OnClose.
    void Cancel();
    void SetStationFromSlider(float Position);

    static float GetVolumeSliderPosition(int32 Volume);
    static int32 GetVolumeOfSliderPosition(float Position);
    static int32 GetVolumePercent(int32 Volume);
    // The last tuner station: the last of the list, or 2 (three positions) without stations.
    int32 GetLastStation() const;
    float GetStationSliderPosition(int32 Station) const;

    const FVertigyroSoundSettingsValues& GetWorkingValues() const { return Working; }
    const FVertigyroSoundSettingsValues& GetOriginalValues() const { return Original; }
    const std::shared_ptr<SVertigyroCheckupSlider>& GetGameVolumeSlider() const { return GameVolumeSlider; }
    const std::shared_ptr<SVertigyroCheckupSlider>& GetRadioVolumeSlider() const { return RadioVolumeSlider; }
    const std::shared_ptr<SVertigyroCheckupSlider>& GetStationSlider() const { return StationSlider; }
    const std::shared_ptr<STextBlock>& GetGameVolumeLabel() const { return GameVolumeLabel; }
    const std::shared_ptr<STextBlock>& GetStationLabel() const { return StationLabel; }

private:
    // A lamp for one flag of Working: a click flips it and applies.
    std::shared_ptr<SButton> MakeToggleButton(const FText& ToolTip, bool* Flag);
    void Apply() const;
    int32 GetStationSteps() const;

    // The lamps point into Working, so it stays where it is for the dialog's life.
    FVertigyroSoundSettingsValues Working;
    FVertigyroSoundSettingsValues Original;
    int32 StationCount = 0;
    std::vector<std::string> StationNames;
    FOnVertigyroSoundSettingsValues OnApply;
    FOnVertigyroSoundSettingsValues OnAccept;
    FSimpleDelegate OnClose;
    UVertigyroHangarArt* Art = nullptr;
    std::shared_ptr<SVertigyroCheckupSlider> GameVolumeSlider;
    std::shared_ptr<SVertigyroCheckupSlider> RadioVolumeSlider;
    std::shared_ptr<SVertigyroCheckupSlider> StationSlider;
    std::shared_ptr<STextBlock> GameVolumeLabel;
    std::shared_ptr<STextBlock> StationLabel;
    FVertigyroButtonStyleList ButtonStyles;
};
