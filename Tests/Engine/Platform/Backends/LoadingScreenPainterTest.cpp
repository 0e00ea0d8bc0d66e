/*
 * Plays a loading screen from a painter that draws beside the game thread, and checks that the
 * OpenGL context changes hands in both directions. The test builds an offscreen renderer and an
 * engine whose paint and render hooks draw a green window, then plays a movie, ticks the engine,
 * stops the movie and ticks again. Frame counters, an atomic paint counter, a pixel read back and
 * the GL error flag tell who drew and when. While the movie plays, the game's frames must not be
 * rendered; after StopMovie, or once the painter is destroyed, the next tick must draw without a
 * GL error.
 */
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Core/Image/PngWriter.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/UI/SlatePaintProbe.h"
#include "Object/ObjectGlobals.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLLoadingScreenPainter.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderFrameHook.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Application/SlateFrameHooks.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"
#include "Slate/Widgets/SWindow.h"
#include "World/Engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 240;

// A box of a brush's texture and a line of text, as a loading screen paints them, counting paints.
std::shared_ptr<SWidget> MakeCountingScreen(const FSlateDynamicImageBrush& Image, std::atomic<int32>& Paints)
{
    // The widget holds references to the brush and the counter, not copies, so both have to
    // outlive the widget and whoever paints it.
    return SNew(SSlatePaintProbe)
        .DesiredSize(FVector2D(Width, Height))
        .OnPaintElements(
            [&Image, &Paints](const FGeometry& Geometry, FSlateWindowElementList& List, int32 Layer, bool)
            {
                FSlateBrush Frame;
                Frame.ImageSize = Image.ImageSize;
                FSlateDrawElement::MakeTexturedBox(List, Layer,
                                                   Geometry.ToPaintGeometry(FVector2D(10, 10), FVector2D(64, 64)),
                                                   Frame, Image.GetOwnedTexture());
                FSlateDrawElement::MakeText(List, Layer + 1,
                                            Geometry.ToPaintGeometry(FVector2D(10, 100), FVector2D(200, 20)), "Loading",
                                            FCoreStyle::GetDefaultFontStyle("Regular", 10));
                // Paints happen on the game thread and off it, so the counter is atomic.
                ++Paints;
            });
}
} // namespace

TEST(LoadingScreenPainter, PaintsWhileTheGameThreadIsBusyAndHandsTheContextBackOnStop)
{
    std::string Reason;
    std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FOpenGLRenderBackend& Backend = Renderer->GetBackend();
    FSlateApplication::Create(Backend.GetSlateRenderer());
    // The game's own frame: a green window drawn by the engine's Slate paint and render stages.
    const FLinearColor Green(0.0f, 1.0f, 0.0f, 1.0f);
    FSlateApplication::Get().AddWindow(
        SNew(SWindow)
            .ClientSize(FVector2D(Width, Height))
            .FixedDPIScale(
                1.0f)[SNew(SSlatePaintProbe)
                          .DesiredSize(FVector2D(Width, Height))
                          .OnPaintElements(
                              [Green](const FGeometry& Geometry, FSlateWindowElementList& List, int32 Layer, bool)
                              {
                                  FSlateDrawElement::MakeBox(List, Layer, Geometry.ToPaintGeometry(),
                                                             FCoreStyle::Get().GetBrush("WhiteBrush"),
                                                             ESlateDrawEffect::None, Green);
                              })]);
    UEngine* const Engine = NewObject<UEngine>(nullptr, "PainterTestEngine");
    FSlatePaintFrameHook SlatePaint;
    FRenderFrameHook Render(Backend);
    Engine->SetFrameHook(EEngineFrameStage::SlatePaint, &SlatePaint);
    Engine->SetFrameHook(EEngineFrameStage::Render, &Render);
    {
        // This scope ends the painter's life before the last tick. Locals go in reverse order, so
        // the painter, declared after the folder, the image and the counter, is gone before
        // anything its widget draws from.
        const FTemporaryFolder Folder;
        const std::vector<FColor> Pixels(8 * 8, FColor(200, 120, 40));
        ASSERT_TRUE(FPngWriter::WriteBgra8(Folder.File("Art.png"), 8, 8, Pixels));
        const FSlateDynamicImageBrush Image(Folder.File("Art.png"));
        ASSERT_TRUE(Image.IsLoaded());
        std::atomic<int32> Paints{0};

        FGLLoadingScreenPainter Painter(Renderer->GetWindow(), *Backend.GetSlateRenderer(), Backend.GetTextureCache());
        SetMoviePlayer(&Painter);
        EXPECT_FALSE(Painter.PlayMovie()) << "nothing to paint without a widget";
        // A stop after a play that never started must leave the painter usable for the real run
        // below.
        Painter.StopMovie();

        FLoadingScreenAttributes Attributes;
        Attributes.WidgetLoadingScreen = MakeCountingScreen(Image, Paints);
        Attributes.bWaitForManualStop = true;
        Painter.SetupLoadingScreen(Attributes);
        // The test drops its own reference, so from here on the widget has to be kept alive by the
        // painter's side.
        Attributes.WidgetLoadingScreen.reset();
        ASSERT_TRUE(Painter.PlayMovie());
        EXPECT_TRUE(Painter.PlayMovie()) << "already playing";
        EXPECT_TRUE(Painter.IsMovieCurrentlyPlaying());

        // The game thread ticks on without touching the window, then is busy loading.
        const uint64 FramesBefore = Backend.GetFramesRendered();
        for (int32 Frame = 0; Frame < 5; ++Frame)
        {
            Engine->Tick(1.0f / 60.0f);
        }
        // The five ticks count as engine frames, yet none reaches the backend, since the render
        // stage must stay off the context while the movie plays.
        EXPECT_EQ(Backend.GetFramesRendered(), FramesBefore);
        EXPECT_EQ(Engine->GetFrameCount(), 5u);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Painter.StopMovie();
        EXPECT_FALSE(Painter.IsMovieCurrentlyPlaying());
        // Ten paints in the 500 ms sleep is one every 50 ms, a loose lower bound rather than a
        // frame rate.
        EXPECT_GE(Painter.GetPaintCount(), 10u);
        // One paint on the game thread learns the widget's textures before the hand-over.
        EXPECT_EQ(static_cast<uint64>(Paints.load()), Painter.GetPaintCount() + 1);
        // The context's error flag holds whatever the painter did wrong.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // The game's next frame draws again on this thread.
        Engine->Tick(1.0f / 60.0f);
        EXPECT_EQ(Backend.GetFramesRendered(), FramesBefore + 1);
        FRenderedImage Frame;
        ASSERT_TRUE(Backend.ReadFramePixels(Frame.Pixels, Frame.Size));
        const FColor Centre = Frame.AtFraction(0.5f, 0.5f);
        // Pure green is the game's own window, so this pixel shows that the frame came from the
        // engine's hooks and not from the loading screen.
        EXPECT_EQ(Centre.G, 255);
        EXPECT_EQ(Centre.R, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // Played again after a stop, and stopped by going away.
        Attributes.WidgetLoadingScreen = MakeCountingScreen(Image, Paints);
        Painter.SetupLoadingScreen(Attributes);
        EXPECT_TRUE(Painter.PlayMovie());
        // The movie is still playing here. Clearing the global pointer first keeps it from
        // dangling when the painter's destructor runs at the closing brace.
        SetMoviePlayer(nullptr);
    }
    Engine->Tick(1.0f / 60.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the context is back after the painter went";
    // The engine was given the addresses of two locals, so they are taken off before the engine is
    // destroyed and the function ends.
    Engine->SetFrameHook(EEngineFrameStage::SlatePaint, nullptr);
    Engine->SetFrameHook(EEngineFrameStage::Render, nullptr);
    Engine->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
    // Slate was created on the backend's renderer, so it shuts down while Renderer, released at
    // the end of the function, still exists.
    FSlateApplication::Shutdown();
}
