/*
 * Shows the loading screen when a city map begins to load and takes it down when another map loads
 * or the load yields no world. ShowLoadingScreen tries the movie player first and the game
 * viewport second, and records the route in two flags; HideLoadingScreen reads them to undo the
 * same route. After a successful city load the screen stays up until someone calls
 * HideLoadingScreen.
 */
#include "Game/Loading/VertigyroLoadingSubsystem.h"

#include "Core/Strings/CaseRules.h"
#include "Game/Loading/VertigyroLoadingScreen.h"
#include "Media/MoviePlayer.h"
#include "Slate/Application/SlateApplication.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"
#include "World/WorldDelegates.h"

IMPLEMENT_CLASS(UVertigyroLoadingSubsystem);

namespace
{
bool IsCityMap(std::string_view MapName)
{
    // Matches anywhere in the name, so a full map path counts as well as the bare name.
    return ContainsIgnoreCase(MapName, "CityRender");
}

UGameViewportClient* GetGameViewport()
{
    return GEngine ? GEngine->GameViewport : nullptr;
}
} // namespace

void UVertigyroLoadingSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    PreLoadMapHandle = FCoreUObjectDelegates::PreLoadMap.AddUObject(this, &UVertigyroLoadingSubsystem::OnPreLoadMap);
    PostLoadMapHandle = FCoreUObjectDelegates::PostLoadMapWithWorld.AddUObject(
        this, &UVertigyroLoadingSubsystem::OnPostLoadMapWithWorld);
}

void UVertigyroLoadingSubsystem::Deinitialize()
{
    // Unbound before the screen is hidden, so no map event can show it again during shutdown.
    FCoreUObjectDelegates::PreLoadMap.Remove(PreLoadMapHandle);
    FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(PostLoadMapHandle);
    HideLoadingScreen();
    Super::Deinitialize();
}

void UVertigyroLoadingSubsystem::OnPreLoadMap(const std::string& MapName)
{
    if (IsCityMap(MapName))
    {
        ShowLoadingScreen();
    }
    else
    {
        HideLoadingScreen();
    }
}

void UVertigyroLoadingSubsystem::OnPostLoadMapWithWorld(UWorld* LoadedWorld)
{
    // The city game mode hides the screen once the city is ready.
    if (!LoadedWorld || !IsCityMap(LoadedWorld->GetMapName()))
    {
        HideLoadingScreen();
    }
}

void UVertigyroLoadingSubsystem::ShowLoadingScreen()
{
    // An existing screen is kept, with its step and its animation; without Slate no widget can be
    // made.
    if (LoadingScreen || !FSlateApplication::IsInitialized())
    {
        return;
    }
    LoadingScreen = SNew(SVertigyroLoadingScreen);
    if (IGameMoviePlayer* const MoviePlayer = GetMoviePlayer())
    {
        FLoadingScreenAttributes Attributes;
        Attributes.WidgetLoadingScreen = LoadingScreen;
        // Negative means no minimum display time.
        Attributes.MinimumLoadingScreenDisplayTime = -1.0f;
        // Together with bWaitForManualStop this keeps the screen up past the end of the map load,
        // until HideLoadingScreen calls StopMovie.
        Attributes.bAutoCompleteWhenLoadingCompletes = false;
        Attributes.bMoviesAreSkippable = false;
        Attributes.bWaitForManualStop = true;
        Attributes.bAllowEngineTick = true;
        MoviePlayer->SetupLoadingScreen(Attributes);
        bShownByMoviePlayer = MoviePlayer->PlayMovie();
    }
    // Reached with the flag false when there is no movie player or when PlayMovie refuses.
    if (!bShownByMoviePlayer)
    {
        if (UGameViewportClient* const Viewport = GetGameViewport())
        {
            Viewport->AddViewportWidgetContent(LoadingScreen, ViewportZOrder);
            bShownInViewport = true;
        }
    }
}

void UVertigyroLoadingSubsystem::HideLoadingScreen()
{
    if (bShownByMoviePlayer)
    {
        if (IGameMoviePlayer* const MoviePlayer = GetMoviePlayer())
        {
            MoviePlayer->StopMovie();
        }
    }
    if (bShownInViewport && LoadingScreen)
    {
        if (UGameViewportClient* const Viewport = GetGameViewport())
        {
            Viewport->RemoveViewportWidgetContent(LoadingScreen);
        }
    }
    // Flags and pointer are cleared whichever route was used, so the next ShowLoadingScreen starts
    // afresh; the pointer goes last because the viewport needs it to find the widget.
    bShownByMoviePlayer = false;
    bShownInViewport = false;
    LoadingScreen.reset();
}

void UVertigyroLoadingSubsystem::StoreLoadingStep(int32 Step)
{
    if (LoadingScreen)
    {
        LoadingScreen->LoadingStep.exchange(Step);
    }
}
