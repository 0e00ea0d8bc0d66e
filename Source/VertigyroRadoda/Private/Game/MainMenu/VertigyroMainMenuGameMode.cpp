/*
 * Decides what the front end opens with and steps through the intro clips. BeginPlay reads the
 * session and picks the intro, career select or the opening main menu. During the intro, Tick
 * alone moves from clip to clip: the other methods only raise bIntroClipDone, and Tick then calls
 * StartNextIntroClip, which ends in the main menu after the last clip.
 */
#include "Game/MainMenu/VertigyroMainMenuGameMode.h"

#include "Core/Files/Paths.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Strings/Printf.h"
#include "Core/Time/PlatformTime.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Media/MediaPlayer.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

IMPLEMENT_CLASS(AVertigyroMainMenuGameMode);

AVertigyroMainMenuGameMode::AVertigyroMainMenuGameMode()
{
    DefaultPawnClass = nullptr;
    PrimaryActorTick.bCanEverTick = true;
}

AVertigyroMainMenuGameMode::~AVertigyroMainMenuGameMode() = default;

double AVertigyroMainMenuGameMode::GetPlatformSeconds() const
{
    return FPlatformTime::Seconds();
}

std::string AVertigyroMainMenuGameMode::GetIntroClipPath(int32 ClipIndex)
{
    return FPaths::ConvertRelativePathToFull(
        FPaths::Combine(FPaths::ProjectContentDir(), Printf("Generated/Movies/Intro/INTRO%d.mp4", ClipIndex)));
}

void AVertigyroMainMenuGameMode::BeginPlay()
{
    Super::BeginPlay();
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->SetSuppressTransitionMessage(true);
    }

    bool bPlayIntro = false;
    bool bReturnToCareerSelect = false;
    if (UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>())
    {
        // Both flags are read before ResetSession, so the reset cannot affect the choice made
        // below.
        bReturnToCareerSelect = Session->bReturnToCareerSelect;
        bPlayIntro = !Session->bIntroPlayed && !bReturnToCareerSelect && FApp::CanEverRender() &&
                     !FParse::Param(FCommandLine::Get(), "nullrhi");
        // Set even when the intro is skipped, so a later visit to this map does not play it
        // either.
        Session->bIntroPlayed = true;
        Session->ResetSession();
    }
    EnsureOriginalGamePlaceholder();
    Art = NewHangarArt(this, "FrontEndArt");
    Art->SetOriginalGameRoot(FindOriginalGameRoot());

    if (bPlayIntro)
    {
        SetFrontEndScreen(EVertigyroFrontEndScreen::Intro);
        StartNextIntroClip();
    }
    else if (bReturnToCareerSelect)
    {
        SetFrontEndScreen(EVertigyroFrontEndScreen::CareerSelect);
    }
    else
    {
        ShowOpeningMainMenu();
    }
}

void AVertigyroMainMenuGameMode::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    ClearFrontEndScreen();
    Super::EndPlay(EndPlayReason);
}

void AVertigyroMainMenuGameMode::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (CurrentScreen != EVertigyroFrontEndScreen::Intro || !IntroPlayer)
    {
        return;
    }
    // Only preparing counts as a stall; a clip that plays may run longer. One started at second
    // 100 and still preparing at 115.1 is given up.
    const bool bStalled =
        IntroPlayer->IsPreparing() && GetPlatformSeconds() - IntroClipStartSeconds > IntroStallSeconds;
    if (bIntroClipDone || IntroPlayer->HasError() || bStalled)
    {
        StartNextIntroClip();
    }
}

void AVertigyroMainMenuGameMode::StartNextIntroClip()
{
    if (IntroPlayer)
    {
        IntroPlayer->Close();
    }
    // The index starts at 0 and clips are numbered from 1, so the third call reaches 3 and leaves
    // the intro.
    ++IntroClipIndex;
    // Cleared after Close and before OpenFile: a signal from the old clip is dropped, one raised
    // while the new clip opens is kept.
    bIntroClipDone = false;
    if (IntroClipIndex > IntroClipCount)
    {
        ShowOpeningMainMenu();
        return;
    }
    IntroClipStartSeconds = GetPlatformSeconds();
    if (IntroPlayer && !IntroPlayer->OpenFile(GetIntroClipPath(IntroClipIndex)) &&
        CurrentScreen == EVertigyroFrontEndScreen::Intro)
    {
        // A file that cannot be opened counts as finished, so the next Tick goes on to the
        // following clip.
        bIntroClipDone = true;
    }
}

void AVertigyroMainMenuGameMode::RequestIntroAdvance()
{
    if (CurrentScreen == EVertigyroFrontEndScreen::Intro)
    {
        // Only a flag, so the player is closed later from Tick and not from inside the caller.
        bIntroClipDone = true;
    }
}

void AVertigyroMainMenuGameMode::IntroOpenFailed(const std::string& Url)
{
    (void)Url;
    RequestIntroAdvance();
}
