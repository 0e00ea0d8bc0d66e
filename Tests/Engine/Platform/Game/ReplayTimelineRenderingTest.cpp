/*
 * Draws the replay timeline widget alone on a grey backdrop, with no world behind it, and compares
 * the whole picture with a reference image. The Slate application is created on the offscreen
 * renderer, given one window, drawn once and shut down again.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/SVertigyroReplayPanel.h"

#include <gtest/gtest.h>

namespace
{
// Leaves an even border round the 800 by 26 bar: 20 + 800 + 20 = 840 across and 17 + 26 + 17 = 60
// down.
constexpr int32 Width = 840;
constexpr int32 Height = 60;
} // namespace

// A one-minute take scrubbed to 22 s, with events of four kinds along it.
TEST(ReplayTimelineRendering, BarTicksAndPlayheadMatchTheReference)
{
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Has to exist before the widgets are built. The inner block releases them before Shutdown,
    // and the image check inside is an EXPECT, so a mismatch still reaches that call.
    FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());
    {
        const auto Timeline = SNew(SVertigyroReplayTimeline).Duration(60.0f).Playhead(22.0f);
        const FLinearColor Fire(0.95f, 0.25f, 0.1f, 1.0f);
        const FLinearColor Rescue(0.2f, 0.9f, 0.35f, 1.0f);
        const FLinearColor Police(0.3f, 0.5f, 1.0f, 1.0f);
        const FLinearColor Done(1.0f, 1.0f, 1.0f, 1.0f);
        // The marker at 22 s falls exactly on the playhead, which tests how the two overlap, and
        // the one at 59.5 s sits close to the end of the bar.
        Timeline->SetMarkers(
            {{3.0f, Fire}, {12.5f, Rescue}, {22.0f, Police}, {31.0f, Fire}, {44.0f, Done}, {59.5f, Rescue}});
        const auto Canvas = SNew(SConstraintCanvas);
        Canvas->AddSlot().Offset(FMargin(0, 0, Width, Height))[SNew(SImage)
                                                                   .Image(FCoreStyle::Get().GetBrush("WhiteBrush"))
                                                                   .ColorAndOpacity(FLinearColor(0.4f, 0.4f, 0.42f))];
        Canvas->AddSlot().Offset(FMargin(20, 17, 800, 26))[Timeline];
        // A fixed scale of 1 keeps slot units equal to pixels, whatever the display's own scale.
        FSlateApplication::Get().AddWindow(
            SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[Canvas]);

        FSlateApplication::Get().TickAndDrawWidgets();
        // The scene is empty, so the picture holds just the widgets drawn by the call before.
        Renderer->GetBackend().RenderFrame(FRenderScene(), FMinimalViewInfo());
        FRenderedImage Image;
        Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
        std::string Message;
        EXPECT_TRUE(MatchesGoldenImage(Image, "ReplayTimeline", Message)) << Message;
    }
    FSlateApplication::Shutdown();
}
