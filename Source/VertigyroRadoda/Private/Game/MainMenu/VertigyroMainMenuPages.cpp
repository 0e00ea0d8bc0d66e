// The front end's page switch: one page at a time on the viewport, each built fresh.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/MainMenu/VertigyroMainMenuGameMode.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroMapPaths.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Media/MediaPlayer.h"
#include "Media/MediaSoundComponent.h"
#include "Media/MediaTexture.h"
#include "Profile/Career/VertigyroCareerLadder.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/FrontEnd/SVertigyroCareerSelect.h"
#include "UI/FrontEnd/SVertigyroIntro.h"
#include "UI/FrontEnd/SVertigyroMainMenu.h"
#include "UI/FrontEnd/SVertigyroMessageBox.h"
#include "UI/Pickers/SVertigyroSaveGamePicker.h"
#include "UI/Pickers/SVertigyroUserCityPicker.h"
#include "World/Engine.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/GameplayStatics.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

namespace
{
const FVector2D IntroImageSize(640.0, 280.0);

// Null when there is no engine or it has no viewport, so both callers test the result before using
// it.
UGameViewportClient* GetGameViewport()
{
    return GEngine ? GEngine->GameViewport : nullptr;
}

// IsValid turns away null and objects already being destroyed, so ClearFrontEndScreen can pass the
// intro's members without asking whether an intro was ever built.
void DestroyObject(UObject* Object)
{
    if (IsValid(Object))
    {
        Object->ConditionalBeginDestroy();
    }
}
} // namespace

// Without a viewport this returns before touching anything, so the old page and CurrentScreen stay
// as they were.
void AVertigyroMainMenuGameMode::SetFrontEndScreen(EVertigyroFrontEndScreen Screen)
{
    UGameViewportClient* const Viewport = GetGameViewport();
    if (!Viewport)
    {
        return;
    }
    // The teardown has to come before the new screen is recorded and built: it resets
    // CurrentScreen to None, and it destroys the same intro members that BuildIntroPage fills.
    ClearFrontEndScreen();
    // Sound is cut on each switch, even to the same screen, so nothing from the previous page
    // plays on under the new one.
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->StopRadioAudio();
        Audio->StopMusic();
        Audio->StopLooseSounds();
    }
    // The current screen is set first: opening the intro's clip asks for it.
    CurrentScreen = Screen;
    const std::shared_ptr<SWidget> Page = BuildPage(Screen);
    // The overlay, not the page, is kept in RootWidget, because ClearFrontEndScreen must hand the
    // viewport the same widget that was added here. The page itself is only needed below, as the
    // focus target.
    RootWidget = SNew(SOverlay) + SOverlay::Slot()[Page];
    Viewport->AddViewportWidgetContent(RootWidget, PageZOrder);

    const UWorld* const World = GetWorld();
    // With a player controller, focus goes through its input mode. Before one exists, Slate is
    // told directly, so the page still gets the keyboard.
    if (APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr)
    {
        FInputModeUIOnly Mode;
        Mode.SetWidgetToFocus(Page);
        Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
        Player->SetInputMode(Mode);
        Player->bShowMouseCursor = true;
    }
    else if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().SetAllUserFocus(Page);
    }
}

// May be called with no page up: the media and movies are stopped first, and the rest is skipped
// when there is no RootWidget.
void AVertigyroMainMenuGameMode::ClearFrontEndScreen()
{
    bIntroClipDone = false;
    if (IntroPlayer)
    {
        // The handlers come off before Close, so that nothing raised while closing can advance or
        // fail an intro that is already going away.
        IntroPlayer->OnEndReached.RemoveAll(this);
        IntroPlayer->OnMediaOpenFailed.RemoveAll(this);
        IntroPlayer->Close();
    }
    if (IntroSound)
    {
        // The component reads from IntroPlayer, so it is stopped and destroyed before the player
        // is destroyed further down.
        IntroSound->Stop();
        IntroSound->DestroyComponent();
        IntroSound = nullptr;
    }
    // Only the movies are closed. Art itself is kept, as the next page is given the same one.
    if (Art)
    {
        Art->CloseMenuSkyMovie();
        Art->ClearCareerMovies();
    }
    if (!RootWidget)
    {
        return;
    }
    if (UGameViewportClient* const Viewport = GetGameViewport())
    {
        // If the viewport has already gone, this step is skipped and the widget is simply released
        // below.
        Viewport->RemoveViewportWidgetContent(RootWidget);
    }
    RootWidget.reset();
    // The order matters: the widget draws through IntroBrush, the brush points at the texture, and
    // the texture samples the player. Each user is let go before the thing it uses, so none is
    // left pointing at a destroyed object.
    IntroBrush.SetResourceObject(nullptr);
    DestroyObject(IntroTexture);
    IntroTexture = nullptr;
    DestroyObject(IntroPlayer);
    IntroPlayer = nullptr;
    CurrentScreen = EVertigyroFrontEndScreen::None;
}

// Needs a session whose Kind has already been set. Otherwise nothing happens and the current page
// stays up.
void AVertigyroMainMenuGameMode::TravelToCity()
{
    const UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>();
    if (!Session || Session->Kind == EVertigyroSessionKind::None)
    {
        return;
    }
    // The page hangs on the viewport client and not on the level, so it is taken down here and not
    // left to the level change.
    ClearFrontEndScreen();
    UGameplayStatics::OpenLevel(this, VertigyroMapPaths::CityRender, true);
}

// Each path gives a widget: None, MainMenu and a value outside the cases all end at the main menu
// below the switch.
std::shared_ptr<SWidget> AVertigyroMainMenuGameMode::BuildPage(EVertigyroFrontEndScreen Screen)
{
    switch (Screen)
    {
    case EVertigyroFrontEndScreen::Intro:
        return BuildIntroPage();
    case EVertigyroFrontEndScreen::CareerSelect:
        return BuildCareerSelectPage();
    case EVertigyroFrontEndScreen::UserCityPicker:
        return SNew(SVertigyroUserCityPicker)
            .Art(Art)
            .CityFiles(ListUserCityFiles())
            .OnOpen(FOnVertigyroCityFileChosen::CreateUObject(this, &AVertigyroMainMenuGameMode::OnUserCityChosen))
            .OnCancel(FSimpleDelegate::CreateUObject(this, &AVertigyroMainMenuGameMode::ReturnToMainMenu));
    case EVertigyroFrontEndScreen::SavedGamePicker:
    {
        // SavedGamePickerKind must be set before switching to this screen, since it picks both the
        // saves listed and the career flag. Without a save subsystem the picker opens with an
        // empty list.
        std::vector<FVertigyroSaveSummary> Saves;
        if (const UVertigyroSaveSubsystem* const Save = GetGameInstanceSubsystem<UVertigyroSaveSubsystem>())
        {
            Save->ListSaveGames(SavedGamePickerKind, Saves);
        }
        return SNew(SVertigyroSaveGamePicker)
            .Art(Art)
            .bCareer(SavedGamePickerKind == static_cast<uint8>(EVertigyroSessionKind::Career))
            .Saves(Saves)
            .OnOpen(FOnVertigyroSaveSlotChosen::CreateUObject(this, &AVertigyroMainMenuGameMode::OnSavedGameChosen))
            .OnCancel(FSimpleDelegate::CreateUObject(this, &AVertigyroMainMenuGameMode::ReturnToMainMenu));
    }
    case EVertigyroFrontEndScreen::Message:
        // MessageText is read as the page is built, so it has to be set before the switch to this
        // screen.
        return SNew(SVertigyroMessageBox)
            .Art(Art)
            .Message(MessageText)
            .OnOk(FSimpleDelegate::CreateUObject(this, &AVertigyroMainMenuGameMode::AnswerMessage));
    case EVertigyroFrontEndScreen::None:
    case EVertigyroFrontEndScreen::MainMenu:
        break;
    }
    return SNew(SVertigyroMainMenu)
        .Art(Art)
        .OnRowChosen(FOnVertigyroMainMenuRowChosen::CreateLambda([this](EVertigyroMainMenuRow Row)
                                                                 { OnMainMenuChoice(static_cast<int32>(Row)); }));
}

// Chains player, texture, brush and widget. The clip is not opened in this method; PlayOnOpen
// starts it once it is. Reaching the end and skipping both go to RequestIntroAdvance.
std::shared_ptr<SWidget> AVertigyroMainMenuGameMode::BuildIntroPage()
{
    IntroPlayer = NewObject<UMediaPlayer>(this, "IntroPlayer");
    IntroPlayer->PlayOnOpen = true;
    IntroPlayer->SetLooping(false);
    // Bound before a clip is opened, so that even an immediate failure is heard.
    IntroPlayer->OnEndReached.AddDynamic(this, &AVertigyroMainMenuGameMode::RequestIntroAdvance);
    IntroPlayer->OnMediaOpenFailed.AddDynamic(this, &AVertigyroMainMenuGameMode::IntroOpenFailed);

    IntroTexture = NewObject<UMediaTexture>(this, "IntroTexture");
    // Shows black while the player has no frame to give.
    IntroTexture->AutoClear = true;
    IntroTexture->ClearColor = FLinearColor::Black;
    IntroTexture->NewStyleOutput = true;
    IntroTexture->SetMediaPlayer(IntroPlayer);
    // Comes after the settings above, so that the render resource is built with them.
    IntroTexture->UpdateResource();

    IntroSound = NewObject<UMediaSoundComponent>(this, "IntroSound");
    IntroSound->SetMediaPlayer(IntroPlayer);
    IntroSound->RegisterComponent();
    IntroSound->Start();

    // The widget keeps a pointer to this member brush, so the brush has to outlive the widget.
    IntroBrush.SetResourceObject(IntroTexture);
    IntroBrush.SetImageSize(IntroImageSize);
    return SNew(SVertigyroIntro)
        .Brush(&IntroBrush)
        .OnSkip(FSimpleDelegate::CreateUObject(this, &AVertigyroMainMenuGameMode::RequestIntroAdvance));
}

// Offers the successors of a city just completed, or else the starting cities.
std::shared_ptr<SWidget> AVertigyroMainMenuGameMode::BuildCareerSelectPage()
{
    std::vector<int32> Cities;
    bool bReturned = false;
    if (UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>())
    {
        bReturned = Session->bReturnToCareerSelect;
        if (bReturned)
        {
            GetCareerCitySuccessors(Session->CompletedCareerCityIndex, Cities);
            // The return is used up here: opening this page again finds the flag false and offers
            // the starting cities.
            Session->bReturnToCareerSelect = false;
            Session->CompletedCareerCityIndex = -1;
        }
    }
    // Past the last city, or on a fresh start, the career begins again.
    const bool bNewCareer = Cities.empty() || !bReturned;
    // bNewCareer is worked out before this fills the list; afterwards a return from the last city
    // would no longer look like a new start. A pending transfer is dropped only here, so it
    // survives when successors are on offer.
    if (Cities.empty())
    {
        if (UVertigyroCareerSubsystem* const Career = GetGameInstanceSubsystem<UVertigyroCareerSubsystem>())
        {
            Career->ClearPendingCityTransfer();
        }
        GetStartingCareerCities(Cities);
    }
    // Cancel is withheld only after a completed city that has successors. With two successors, for
    // example, bNewCareer is false and the player must choose one.
    return SNew(SVertigyroCareerSelect)
        .Art(Art)
        .CityIds(Cities)
        .bCanCancel(bNewCareer)
        .OnCityChosen(
            FOnVertigyroCareerCityChosen::CreateUObject(this, &AVertigyroMainMenuGameMode::OnCareerCitySelected))
        .OnCancel(FSimpleDelegate::CreateUObject(this, &AVertigyroMainMenuGameMode::ReturnToMainMenu));
}
