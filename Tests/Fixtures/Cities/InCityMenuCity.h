#pragma once

#include "Audio/NullAudioBackend.h"
#include "Core/Math/Vector2D.h"
#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Input/Backend/NullInputBackend.h"
#include "Input/InputFrameStage.h"
#include "World/GameFramework/GameModeBase.h"

#include <string>
#include <vector>

class AVertigyroPlayerController;
class FKey;
class FSlateApplication;
class UClass;
class UWorld;

// Plays nothing, like the null back end, and writes down the wave of every voice it stops.
class FStopRecordingAudioBackend : public FNullAudioBackend
{
public:
    int32 StartVoice(USoundWave& Wave, const FAudioVoiceParams& Params, float StartTime) override;
    void StopVoice(int32 Voice) override;

    std::vector<const USoundWave*> StoppedWaves;

private:
    std::vector<const USoundWave*> VoiceWaves;
};

// A city map as the in-city menu meets it, without the city: the engine started on a map of the
// given game mode (by default the game's player controller with the pilot on foot, no parked
// helicopter, a day sequence and nothing else), a Slate application, the game's window (1280 x 720 unless
// WindowSize says otherwise), the null input back end with Escape as the menu key, the shipped
// fonts, a user settings file, a saved folder and a project folder of the test's own, and an
// install beside it with "sound/MUSIC.WAV" and "sound/RADIO.WAV", so the world's audio plays
// through the stop-recording back end.
class FInCityMenuCity
{
public:
    static constexpr const char* MapPath = "/Game/TestInCityMenuMap";

    explicit FInCityMenuCity(UClass* GameMode = nullptr);
    ~FInCityMenuCity();
    FInCityMenuCity(const FInCityMenuCity&) = delete;
    FInCityMenuCity& operator=(const FInCityMenuCity&) = delete;

    // False with the reason when the map does not start or has no game controller. No frame has
    // run yet, so the city map's ready step is still to come.
    bool Start(std::string& OutError);

    UWorld* World() const;
    FSlateApplication& App() const;
    // One engine frame, then a Slate tick and paint (which lays the screens out).
    void Frame() const;
    // Pressed and released, a frame each, as the keyboard or a pad (device 1) reports it.
    void Press(const FKey& Key);
    void Pad(const FKey& Key);
    // The saved folder's slot file, "<SavedDir>/SaveGames/<slot>.sav".
    std::string SlotFile(const std::string& SlotName) const;

    FShippedFontsScope Fonts;
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir;
    FScopedEnvironmentVariable SavedDir;
    FScopedEnvironmentVariable ConfigHome;
    FScopedUserSettingsFile UserFile;
    FScopedInputSettings Mappings;
    FNullInputBackend Input;
    FStopRecordingAudioBackend Audio;
    FInputFrameStage Stage;
    FTestEngineOnMap Engine;
    AVertigyroPlayerController* Controller = nullptr;
    FVector2D WindowSize{1280.0, 720.0};

private:
    UClass* GameModeClass = nullptr;
    bool bStarted = false;
};
