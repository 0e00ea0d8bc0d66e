/*
 * Starts a small engine with a helicopter and its pilot, then compares the cockpit's text lines,
 * crosshair and megaphone strip with a stored reference. The engine runs a few frames first to
 * settle the view; after that only Slate is ticked, so the texts and the clock set by the test
 * stay as they are while the picture is drawn. Slate, the input backend and the engine are global,
 * and the test takes them down again at its end.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/Backend/NullInputBackend.h"
#include "Input/Keys/Keys.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Notifications/SProgressBar.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Gamepad/SVertigyroMegaphoneCarousel.h"
#include "World/Components/WidgetComponent.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 Width = 1280;
constexpr int32 Height = 720;
} // namespace

// What a pilot sees of the cockpit before its art: the debug panel, the take-off prompt, the
// crosshair of the cockpit view and the megaphone strip half way through a scroll.
TEST(CockpitStatusLinesRendering, StatusLinesPromptCrosshairAndCarouselMatchTheReference)
{
    FShippedFontsScope Fonts;
    // The prompt names these, whatever the shipped bindings become.
    FScopedInputSettings Bindings;
    // Each action gets two keys, so the prompt has alternatives to name. E is bound with two of
    // its flags set and F with none, which covers both forms of a binding.
    Bindings.Settings.AddAxisMapping({"VertigyroCollective", EKeys::W, 1.0f});
    Bindings.Settings.AddAxisMapping({"VertigyroCollective", EKeys::PageUp, 1.0f});
    Bindings.Settings.AddActionMapping({"VertigyroInteract", EKeys::E, false, true, true, false});
    Bindings.Settings.AddActionMapping({"VertigyroInteract", EKeys::F});
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // The global input backend is a plain pointer to this local object, so it has to be cleared
    // before the test returns.
    FNullInputBackend Backend;
    SetInputBackend(&Backend);
    FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());
    FTestEngineOnMap Engine;
    std::string Error;
    // GEngine and its viewport are used from here on, so a failed start has to end the test.
    ASSERT_TRUE(Engine.Start("/Game/TestCockpitStatusLinesMap", AGameModeBase::StaticClass(), nullptr, Error)) << Error;
    UGameViewportClient* const Client = GEngine->GameViewport;
    Client->CreateViewportWindow(FVector2D(Width, Height));
    UWorld* const World = GEngine->GetGameWorld();
    APlayerController* const Player = World->GetFirstPlayerController();
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    // Switched on before the pilot enters; the check after the frames below makes sure that the
    // panel's text exists.
    Pawn->bShowHelicopterDebugPanel = true;
    Pawn->EnterHelicopter(Player, false);
    Pawn->SetCameraMode(EVertigyroCameraMode::Cockpit);
    Pawn->ResetCamera();
    // The view settles and the crosshair finds its place under the craft.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        GEngine->Tick(1.0f / 60.0f);
    }
    ASSERT_NE(Pawn->DebugWaterText, nullptr);
    // Fixed texts take the place of the live values, so the reference does not depend on the
    // flight. They are set after the last engine tick, as a later one could write over them. The
    // numbers agree with the bar: 930 of 1500 is 0.62.
    Pawn->DebugWaterText->SetText(FText::FromString("Bucket water 62% (930 / 1500 lb)"));
    Pawn->DebugToolText->SetText(FText::FromString("Tool: Water Bucket [CAREER]\nWinch: raised\nNo notice"));
    Pawn->DebugWaterBar->SetPercent(0.62f);
    Pawn->ShowTakeoffPrompt();

    const auto Carousel = SNew(SVertigyroMegaphoneCarousel);
    double Now = 50.0;
    // The carousel reads Now by reference. The scroll starts at 50.0 and the clock then stands at
    // 50.08, so every frame draws the strip at the same point of its way, however long the drawing
    // takes.
    Carousel->SetClockForTesting([&Now] { return Now; });
    Carousel->ScrollTo(0, 1);
    Now += 0.08;
    Client->AddViewportWidgetContent(Carousel, 28);

    FRenderedImage Image;
    // The second frame wraps text at the widths the first one laid out.
    for (int32 Frame = 0; Frame < 2; ++Frame)
    {
        FSlateApplication::Get().Tick(0.016f);
        FSlateApplication::Get().TickAndDrawWidgets();
        // The 3D scene is empty, so only the widgets are in the picture.
        Renderer->GetBackend().RenderFrame(FRenderScene(), FMinimalViewInfo());
    }
    Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
    const std::string Artifact = KeepArtifact(Image, "CockpitStatusLines");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    EXPECT_TRUE(Pawn->CrosshairComponent->IsVisible()) << "the cockpit view shows the crosshair";
    FVector2D Fraction;
    // The place is a fraction of the screen. Across, it must be the middle to within 0.001, about
    // 1.3 of the 1280 pixels; down, it only has to lie on the screen, since its height follows
    // from the view.
    EXPECT_TRUE(Pawn->CrosshairComponent->GetScreenFraction(Fraction));
    EXPECT_NEAR(Fraction.X, 0.5, 1e-3);
    EXPECT_GT(Fraction.Y, 0.0);
    EXPECT_LT(Fraction.Y, 1.0);

    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitStatusLines", Message)) << Message;

    // Taken down in the reverse order of the setup: the carousel leaves while the viewport client
    // still exists, the engine stops while Slate is still there, and the input backend goes last.
    Client->RemoveViewportWidgetContent(Carousel);
    Engine.Stop();
    FSlateApplication::Shutdown();
    SetInputBackend(nullptr);
}
