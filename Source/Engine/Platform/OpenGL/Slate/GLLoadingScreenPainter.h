#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"
#include "Media/MoviePlayer.h"

#include <epoxy/gl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

class FGLSlateRenderer;
class SWidget;
class FGLTextureCache;
class FSdlGLWindow;
class UTexture;

// The movie player of the OpenGL back end: while it plays, a thread of its own owns the window's
// context and paints the loading-screen widget alone about 30 times a second through the UI
// renderer. It plays no movies. The game thread hands the context over in PlayMovie and gets it
// back when StopMovie returns; meanwhile the engine skips its Slate paint and render stages.
//
// Shared with the painting thread: the widget (which must only be read while it plays), the
// glyph atlas (locked by the font cache) and the GL names of the widget's textures, resolved on
// the game thread before the hand-over, so the painter never looks objects up.
class FGLLoadingScreenPainter : public IGameMoviePlayer
{
public:
    static constexpr double PaintIntervalSeconds = 1.0 / 30.0;

    FGLLoadingScreenPainter(FSdlGLWindow& InWindow, FGLSlateRenderer& InSlateRenderer, FGLTextureCache& InTextureCache);
    ~FGLLoadingScreenPainter() override;
    FGLLoadingScreenPainter(const FGLLoadingScreenPainter&) = delete;
    FGLLoadingScreenPainter& operator=(const FGLLoadingScreenPainter&) = delete;

    void SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes) override;
    // False without a widget or when the painting thread could not take the context.
    bool PlayMovie() override;
    void StopMovie() override;
    bool IsMovieCurrentlyPlaying() const override { return bPlaying; }

    // Frames painted since the painter was made.
    uint64 GetPaintCount() const { return PaintCount.load(); }

private:
    // Paints once on the game thread to learn the widget's textures and resolves their GL names.
    void ResolveWidgetTextures(const FVector2D& Size, float Scale);
    void PaintLoop(std::shared_ptr<SWidget> Widget, FVector2D Size, float Scale);

    FSdlGLWindow& Window;
    FGLSlateRenderer& SlateRenderer;
    FGLTextureCache& TextureCache;
    FLoadingScreenAttributes Attributes;
    std::unordered_map<const UTexture*, GLuint> WidgetTextures;
    std::thread Painter;
    std::mutex Mutex;
    std::condition_variable Wake;
    // Under Mutex: the painter's answer to the hand-over, and the request to stop.
    bool bStarted = false;
    bool bStartFailed = false;
    bool bStopRequested = false;
    bool bPlaying = false;
    std::atomic<uint64> PaintCount{0};
};
