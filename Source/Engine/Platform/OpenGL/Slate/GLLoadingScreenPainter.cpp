/*
 * Keeps a loading screen widget painting from a second thread while the game thread is busy. The
 * window's GL context moves between the two: PlayMovie resolves the widget's textures, gives the
 * context up and starts PaintLoop, and StopMovie ends the loop, joins the thread and takes the
 * context back. Between those calls the game thread must not issue GL calls on that context. Mutex
 * guards the start and stop flags, and Wake signals their changes in both directions.
 */
#include "Platform/OpenGL/Slate/GLLoadingScreenPainter.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Time/PlatformTime.h"
#include "Platform/OpenGL/Scene/GLTextureCache.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Platform/SDL/SdlGLWindow.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SWindow.h"

#include <algorithm>
#include <chrono>

DEFINE_LOG_CATEGORY_STATIC(LogLoadingScreenPainter, Log, All);

FGLLoadingScreenPainter::FGLLoadingScreenPainter(FSdlGLWindow& InWindow, FGLSlateRenderer& InSlateRenderer,
                                                 FGLTextureCache& InTextureCache)
    : Window(InWindow), SlateRenderer(InSlateRenderer), TextureCache(InTextureCache)
{
}

FGLLoadingScreenPainter::~FGLLoadingScreenPainter()
{
    // A std::thread destroyed while still joinable ends the program, so a running painter is
    // joined first.
    StopMovie();
}

void FGLLoadingScreenPainter::SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes)
{
    Attributes = InAttributes;
}

// Paints the widget once into a throwaway list just to learn which textures it uses, and has them
// uploaded while the game thread still owns the context. The painter then needs only this map,
// which is changed only while no painter runs and so needs no lock.
void FGLLoadingScreenPainter::ResolveWidgetTextures(const FVector2D& Size, float Scale)
{
    FSlateWindowElementList List;
    FSlateApplication::PaintWidget(Attributes.WidgetLoadingScreen, Size, Scale, List);
    WidgetTextures.clear();
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        if (Element.Texture && !WidgetTextures.contains(Element.Texture))
        {
            // Bound once here so the texture's sampling is set before the painter draws it.
            TextureCache.Bind(Element.Texture, 0);
            WidgetTextures.emplace(Element.Texture, TextureCache.Resolve(Element.Texture));
        }
    }
}

// Returns once the painter has reported whether it got the context. True also when already
// playing; false without a widget or when the painter failed, with the context requested back for
// the caller.
bool FGLLoadingScreenPainter::PlayMovie()
{
    if (bPlaying)
    {
        return true;
    }
    if (!Attributes.WidgetLoadingScreen)
    {
        return false;
    }
    // Size and scale are taken once and stay fixed for the whole run of the painter.
    const FVector2D Size(Window.GetDrawableSize());
    float Scale = 1.0f;
    if (FSlateApplication::IsInitialized())
    {
        const FSlateApplication& Application = FSlateApplication::Get();
        const auto& Windows = Application.GetTopLevelWindows();
        // The two scales multiply: 1.25 for the application on a 2.0 display gives 2.5.
        Scale = Application.GetApplicationScale() * (Windows.empty() ? 1.0f : Windows.front()->GetDPIScale());
    }
    ResolveWidgetTextures(Size, Scale);

    // The game's commands reach the GPU before another thread takes the context.
    glFinish();
    // A context can be current on only one thread at a time, so it is let go before the painter
    // asks for it.
    Window.ReleaseContext();
    {
        const std::lock_guard Lock(Mutex);
        // Cleared before the thread starts, since flags left from an earlier run would end the
        // wait or the loop at once.
        bStarted = false;
        bStartFailed = false;
        bStopRequested = false;
    }
    Painter = std::thread(&FGLLoadingScreenPainter::PaintLoop, this, Attributes.WidgetLoadingScreen, Size, Scale);
    std::unique_lock Lock(Mutex);
    // The predicate covers a painter that reports before this wait begins, as well as spurious
    // wakeups.
    Wake.wait(Lock, [this] { return bStarted || bStartFailed; });
    const bool bFailed = bStartFailed;
    Lock.unlock();
    if (bFailed)
    {
        // The painter returns right after reporting failure, so this join is short; bPlaying stays
        // false and a later StopMovie does nothing.
        Painter.join();
        std::string Error;
        if (!Window.MakeContextCurrent(Error))
        {
            UE_LOG(LogLoadingScreenPainter, Error, "The game thread could not take the context back: %s",
                   Error.c_str());
        }
        WidgetTextures.clear();
        return false;
    }
    bPlaying = true;
    return true;
}

void FGLLoadingScreenPainter::StopMovie()
{
    if (!bPlaying)
    {
        return;
    }
    {
        const std::lock_guard Lock(Mutex);
        bStopRequested = true;
    }
    Wake.notify_all();
    // The painter's own reference to the widget is gone once join returns, which leaves the one in
    // Attributes to be dropped below. The join also guarantees that the context has been released
    // before it is taken back.
    Painter.join();
    std::string Error;
    if (!Window.MakeContextCurrent(Error))
    {
        UE_LOG(LogLoadingScreenPainter, Error, "The game thread could not take the context back: %s", Error.c_str());
    }
    bPlaying = false;
    WidgetTextures.clear();
    // The widget is released here, on the game thread, not by the painter.
    Attributes = FLoadingScreenAttributes();
}

// Runs on the painter thread. Widget is a copy of the shared pointer, so the widget lives at least
// as long as the loop.
void FGLLoadingScreenPainter::PaintLoop(std::shared_ptr<SWidget> Widget, FVector2D Size, float Scale)
{
    std::string Error;
    const bool bTookContext = Window.MakeContextCurrent(Error);
    {
        const std::lock_guard Lock(Mutex);
        (bTookContext ? bStarted : bStartFailed) = true;
    }
    Wake.notify_all();
    if (!bTookContext)
    {
        UE_LOG(LogLoadingScreenPainter, Warning, "Loading screen not painted: %s", Error.c_str());
        return;
    }

    const FIntPoint Pixels(static_cast<int32>(Size.X), static_cast<int32>(Size.Y));
    FSlateWindowElementList List;
    FSlateElementBatcher Batcher;
    FSlateBatchedWindow Batched;
    const double StartSeconds = FPlatformTime::Seconds();
    double LastSeconds = StartSeconds;
    // Paints keep to a fixed rhythm, so the time a paint takes does not slow the next one.
    using FClock = std::chrono::steady_clock;
    const auto Interval =
        std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(PaintIntervalSeconds));
    FClock::time_point NextPaint = FClock::now();
    std::unique_lock Lock(Mutex);
    // The flag is read with the lock held, at the first test and after each wait; the lock is
    // dropped during painting so StopMovie can set it without waiting for a frame.
    while (!bStopRequested)
    {
        Lock.unlock();
        const double Now = FPlatformTime::Seconds();
        FSlateApplication::PaintWidget(Widget, Size, Scale, List, Now - StartSeconds,
                                       static_cast<float>(Now - LastSeconds));
        LastSeconds = Now;
        Batcher.BatchWindow(List, Batched);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Pixels.X, Pixels.Y);
        // glClear obeys the scissor rectangle, so a leftover one would leave part of the window
        // uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SlateRenderer.DrawWithTextures(Batched, 0, Pixels, WidgetTextures);
        Window.SwapBuffers();
        ++PaintCount;
        // With an interval of 30 ms and a paint due at 100, finishing at 110 sets the next to 130.
        // Finishing at 150 sets it to 150, so missed paints are dropped instead of run in a burst.
        NextPaint = std::max(NextPaint + Interval, FClock::now());
        Lock.lock();
        // Sleeps until the next paint is due, yet wakes at once when a stop is requested.
        Wake.wait_until(Lock, NextPaint, [this] { return bStopRequested; });
    }
    Lock.unlock();
    // Lets the painter's last commands complete before the context goes back to the game thread.
    glFinish();
    Window.ReleaseContext();
}
