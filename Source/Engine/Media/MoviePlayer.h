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

// Keeps a loading screen painted from its own thread while the game thread is busy. While it
// plays the frame's Slate paint and render stages are skipped: the painter owns the window.
class IGameMoviePlayer
{
public:
    virtual ~IGameMoviePlayer() = default;
    virtual void SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes) = 0;
    // True when the screen is now shown by the movie player.
    virtual bool PlayMovie() = 0;
    // Returns once the painter has stopped and the game thread may draw again.
    virtual void StopMovie() = 0;
    virtual bool IsMovieCurrentlyPlaying() const = 0;
};

// Null when the movie player is not available (the null back end has none).
IGameMoviePlayer* GetMoviePlayer();
bool IsMoviePlayerEnabled();
// The platform installs its painter here (null removes it); the game thread only.
void SetMoviePlayer(IGameMoviePlayer* Player);
// True while an installed movie player paints: the frame leaves the window to it.
bool IsMoviePlayerPainting();
