#pragma once

#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"

#include <functional>
#include <memory>
#include <string>

class FKey;
class SWidget;
class SWindow;
class UEngine;
class UGameUserSettings;
class UVertigyroSettings;

// What an in-city screen meets through the game viewport: GEngine started on a map of its own, its
// game instance holding the game's settings, a user settings file of the test's own, the shipped
// fonts and a Slate application with a window to show the screen in. The engine's user settings
// are the engine's own unless MakeUserSettings makes them (a counting subclass, with the engine as
// outer) before the engine starts.
class FInCityScreenEnvironment
{
public:
    using FMakeUserSettings = std::function<UGameUserSettings*(UEngine&)>;

    explicit FInCityScreenEnvironment(FMakeUserSettings MakeUserSettings = {});
    ~FInCityScreenEnvironment();
    FInCityScreenEnvironment(const FInCityScreenEnvironment&) = delete;
    FInCityScreenEnvironment& operator=(const FInCityScreenEnvironment&) = delete;

    bool IsStarted() const { return bStarted; }
    const std::string& GetStartError() const { return StartError; }
    UVertigyroSettings* Settings() const;
    UGameUserSettings* UserSettings() const;

    // The screen alone in a window of Size with the keyboard focus, after one frame.
    void Show(const std::shared_ptr<SWidget>& Screen, int32 Width = 640, int32 Height = 480);
    void Close();
    void Frame(float DeltaSeconds = 0.016f);
    // A gamepad button pressed and released, as the platform reports it.
    void Pad(const FKey& Key);
    const FScopedUserSettingsFile& File() const { return UserFile; }

private:
    FScopedUserSettingsFile UserFile;
    FShippedFontsScope Fonts;
    std::shared_ptr<SWindow> Window;
    std::string StartError;
    bool bStarted = false;
};
