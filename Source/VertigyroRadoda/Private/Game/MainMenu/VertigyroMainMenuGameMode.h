#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Text.h"
#include "Slate/Styling/SlateBrush.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <memory>
#include <string>

class SOverlay;
class SWidget;
class UMediaPlayer;
class UMediaSoundComponent;
class UMediaTexture;
class UVertigyroHangarArt;

enum class EVertigyroFrontEndScreen : uint8
{
    None = 0,
    Intro = 1,
    MainMenu = 2,
    CareerSelect = 3,
    UserCityPicker = 4,
    SavedGamePicker = 5,
    Message = 6,
};

// Game mode of the front-end map /Game/MainMenu: the intro movies once per game instance, then one
// full-screen page at a time (main menu, career select, the pickers, a message), whose choices go
// into the session before it travels to the city map. Back from a finished career level it opens
// on career select with that city's successors.
class AVertigyroMainMenuGameMode : public AGameModeBase
{
    DECLARE_CLASS(AVertigyroMainMenuGameMode, AGameModeBase)

public:
    // A clip still preparing after this long is given up.
    static constexpr double IntroStallSeconds = 15.0;
    static constexpr int32 IntroClipCount = 2;
    static constexpr int32 PageZOrder = 100;

    AVertigyroMainMenuGameMode();
    ~AVertigyroMainMenuGameMode() override;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    void Tick(float DeltaSeconds) override;

    // Section: pages (VertigyroMainMenuPages.cpp)
    // Tears the page down, stops radio, music and loose sounds, then shows Screen. Nothing without
    // a game viewport.
    void SetFrontEndScreen(EVertigyroFrontEndScreen Screen);
    void ClearFrontEndScreen();
    // Clears the page and opens the city map when the session names a kind of game.
    void TravelToCity();

    // Section: intro
    void RequestIntroAdvance();
    void IntroOpenFailed(const std::string& Url);
    void StartNextIntroClip();
    static std::string GetIntroClipPath(int32 ClipIndex);

    // Section: page handlers and console commands (VertigyroMainMenuHandlers.cpp)
    void OnMainMenuChoice(int32 Row);
    void OnCareerCitySelected(int32 CareerCityIndex);
    void OnUserCityChosen(const std::string& CityFilePath);
    void OnSavedGameChosen(const std::string& SlotName);
    void ReturnToMainMenu();
    // The message page's OK: on to the chosen city after a warning about it, else the main menu.
    void AnswerMessage();
    void VyrLoadGame(std::string SlotName);
    void VyrNewCareer(int32 CareerCityIndex);
    void VyrNewUserGame(int32 CityIndex);

    EVertigyroFrontEndScreen GetCurrentScreen() const { return CurrentScreen; }
    int32 GetIntroClipIndex() const { return IntroClipIndex; }
    const FText& GetMessageText() const { return MessageText; }
    const std::shared_ptr<SOverlay>& GetRootWidget() const { return RootWidget; }
    UVertigyroHangarArt* GetArt() const { return Art; }
    UMediaPlayer* GetIntroPlayer() const { return IntroPlayer; }

    UMediaPlayer* IntroPlayer = nullptr;
    UMediaTexture* IntroTexture = nullptr;
    UMediaSoundComponent* IntroSound = nullptr;
    UVertigyroHangarArt* Art = nullptr;

protected:
    // Platform time, which the intro's stall limit is measured in.
    virtual double GetPlatformSeconds() const;

private:
    template <typename T> T* GetGameInstanceSubsystem() const
    {
        const UWorld* const World = GetWorld();
        return World ? UGameInstance::GetSubsystem<T>(World->GetGameInstance()) : nullptr;
    }
    std::shared_ptr<SWidget> BuildPage(EVertigyroFrontEndScreen Screen);
    std::shared_ptr<SWidget> BuildIntroPage();
    std::shared_ptr<SWidget> BuildCareerSelectPage();
    // False, with the message page shown and the session reset, when the city reader refuses the file.
    // Takes its own copy: the path is often the session's, which the refusal resets.
    bool CheckCityFileReadable(std::string CityFilePath);
    void ShowMessage(const FText& Text);
    // The main menu as the front end opens, unless there is no install: then first where to put it.
    void ShowOpeningMainMenu();
    // Travels at once when the install holds every data folder; otherwise warns of each missing one
    // and leaves the player to go on from the message.
    void TravelToCityAfterArtCheck();

    FSlateBrush IntroBrush;
    int32 IntroClipIndex = 0;
    bool bIntroClipDone = false;
    double IntroClipStartSeconds = 0.0;
    std::shared_ptr<SOverlay> RootWidget;
    EVertigyroFrontEndScreen CurrentScreen = EVertigyroFrontEndScreen::None;
    // 1 career or 2 user, the values of EVertigyroSessionKind.
    uint8 SavedGamePickerKind = 0;
    FText MessageText;
    // The message page warns about the chosen city rather than reporting a failure.
    bool bMessageOpensCity = false;
};
