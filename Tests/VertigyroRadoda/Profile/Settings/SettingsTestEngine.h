#pragma once

#include "Object/ObjectGlobals.h"
#include "World/Engine.h"
#include "World/GameFramework/GameUserSettings.h"

// Counts what the settings object asks of the engine's user settings.
class UCountingGameUserSettings : public UGameUserSettings
{
    DECLARE_CLASS(UCountingGameUserSettings, UGameUserSettings)

    void ApplyNonResolutionSettings() override { ++NonResolutionApplies; }
    void ApplyResolutionSettings(bool bCheckForCommandLineOverrides) override
    {
        ++ResolutionApplies;
        Super::ApplyResolutionSettings(bCheckForCommandLineOverrides);
    }
    void ConfirmVideoMode() override
    {
        ++VideoModeConfirms;
        Super::ConfirmVideoMode();
    }
    void SaveSettings() override
    {
        ++Saves;
        Super::SaveSettings();
    }
    void ResetCounts() { NonResolutionApplies = ResolutionApplies = VideoModeConfirms = Saves = 0; }

    int32 NonResolutionApplies = 0;
    int32 ResolutionApplies = 0;
    int32 VideoModeConfirms = 0;
    int32 Saves = 0;
};

// GEngine with counting user settings and nothing else, for code that reaches the engine's user
// settings through GEngine. Made before a test world, so the settings object's start sees it.
struct FSettingsTestEngine
{
    FSettingsTestEngine()
    {
        GEngine = NewObject<UEngine>(nullptr, "SettingsTestEngine");
        UserSettings = NewObject<UCountingGameUserSettings>(GEngine, "TestGameUserSettings");
        GEngine->GameUserSettings = UserSettings;
    }
    ~FSettingsTestEngine()
    {
        GEngine->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
        GEngine = nullptr;
    }
    FSettingsTestEngine(const FSettingsTestEngine&) = delete;
    FSettingsTestEngine& operator=(const FSettingsTestEngine&) = delete;

    UCountingGameUserSettings* UserSettings = nullptr;
};
