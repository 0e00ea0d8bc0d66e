#pragma once

#include <memory>
#include <string>
#include <vector>

class SWidget;

// How the loading screen runs while the game thread is busy.
struct FLoadingScreenAttributes
{
    std::shared_ptr<SWidget> WidgetLoadingScreen;
    // Movies shown before the widget; the game gives none.
    std::vector<std::string> MoviePaths;
    // Negative: no minimum.
    float MinimumLoadingScreenDisplayTime = -1.0f;
    bool bAutoCompleteWhenLoadingCompletes = true;
    bool bMoviesAreSkippable = true;
    bool bWaitForManualStop = false;
    bool bAllowEngineTick = false;
};

// Keeps a loading screen painted from its own thread. Until a loading-screen painter is
// installed it accepts the set-up but declines to play, and callers show the widget themselves.
class IGameMoviePlayer
{
public:
    virtual ~IGameMoviePlayer() = default;
    virtual void SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes) = 0;
    // True when the screen is now shown by the movie player.
    virtual bool PlayMovie() = 0;
    virtual void StopMovie() = 0;
    virtual bool IsMovieCurrentlyPlaying() const = 0;
};

// Null when the movie player is not available.
IGameMoviePlayer* GetMoviePlayer();
bool IsMoviePlayerEnabled();
