/*
 * Runs the engine together with a Slate application and checks how widgets and the game share
 * input, screen space and the frame. Key events go from the backend to the application, then to
 * the focused widget, and on to the pawn if no widget handles them. Frame ticks the engine first
 * and draws afterwards, so widgets are drawn from the state the world has just reached. The last
 * test installs frame hooks instead, which make the engine's own tick do the drawing.
 */
#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/UI/SlatePaintProbe.h"
#include "Input/Backend/NullInputBackend.h"
#include "Input/InputComponent.h"
#include "Input/InputFrameStage.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Application/SlateFrameHooks.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SViewport.h"
#include "Slate/Widgets/SWindow.h"
#include "World/Components/WidgetComponent.h"
#include "World/Engine.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/MapRegistry.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace
{
// Counts Fire presses that got as far as the pawn; SetUp resets it.
int32 GFires = 0;

class AViewportTestPawn : public APawn
{
    DECLARE_CLASS(AViewportTestPawn, APawn)
    void SetupPlayerInputComponent(UInputComponent* Input) override
    {
        Input->BindAction("Fire", IE_Pressed, this, &AViewportTestPawn::Fire);
    }
    void Fire() { ++GFires; }
};

class AViewportTestGameMode : public AGameModeBase
{
    DECLARE_CLASS(AViewportTestGameMode, AGameModeBase)
    AViewportTestGameMode() { DefaultPawnClass = AViewportTestPawn::StaticClass(); }
};

int32 GActorTicks = 0;

// Ticking has to be switched on in the constructor, or the counter would stay at 0.
class ATickCounter : public AActor
{
    DECLARE_CLASS(ATickCounter, AActor)
    ATickCounter() { PrimaryActorTick.bCanEverTick = true; }
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        ++GActorTicks;
    }
};

// The widget component is the root, so moving it moves the whole actor.
class AWidgetCarrier : public AActor
{
    DECLARE_CLASS(AWidgetCarrier, AActor)
    AWidgetCarrier()
    {
        Widget = CreateDefaultSubobject<UWidgetComponent>("Crosshair");
        RootComponent = Widget;
    }
    UWidgetComponent* Widget = nullptr;
};

// The engine with a Slate application and the game's window of 1280 x 720 pixels.
class GameViewportWidgetsTest : public ::testing::Test
{
protected:
    // The backend is installed before the application is created, which becomes its message
    // handler. The viewport client exists only after the engine has started, so the window comes
    // last.
    void SetUp() override
    {
        GFires = 0;
        Scoped.Settings.AddActionMapping({"Fire", EKeys::F});
        SetInputBackend(&Backend);
        FSlateApplication::Create();
        std::string Error;
        ASSERT_TRUE(Engine.Start("/Game/TestViewportWidgetsMap", AViewportTestGameMode::StaticClass(), &Stage, Error))
            << Error;
        Client = GEngine->GameViewport;
        Client->CreateViewportWindow(FVector2D(1280, 720));
    }
    // Undoes SetUp from the end: the engine stops while the application still exists, and the
    // backend pointer is cleared last.
    void TearDown() override
    {
        Engine.Stop();
        FSlateApplication::Shutdown();
        SetInputBackend(nullptr);
    }
    void Frame()
    {
        GEngine->Tick(1.0f / 60.0f);
        FSlateApplication::Get().TickAndDrawWidgets();
    }
    // Press and release are queued together, so one frame is enough for a full click on a focused
    // button.
    void PressKey(const FKey& Key)
    {
        Backend.QueueKey(Key, true);
        Backend.QueueKey(Key, false);
        Frame();
    }

    FScopedInputSettings Scoped;
    FNullInputBackend Backend;
    FInputFrameStage Stage;
    FTestEngineOnMap Engine;
    UGameViewportClient* Client = nullptr;
};
} // namespace

IMPLEMENT_CLASS(AViewportTestPawn);
IMPLEMENT_CLASS(AViewportTestGameMode);
IMPLEMENT_CLASS(AWidgetCarrier);
IMPLEMENT_CLASS(ATickCounter);

TEST_F(GameViewportWidgetsTest, WidgetsGetEventsFirstAndWhatTheyLeaveReachesTheGame)
{
    ASSERT_EQ(Backend.GetMessageHandler(), &FSlateApplication::Get());
    EXPECT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget(), Client->GetGameViewportWidget());
    // Counted by reference from the button's handler, which reports the event as handled and so
    // keeps it from the game.
    int32 Clicks = 0;
    std::shared_ptr<SButton> Button = SNew(SButton).OnClicked_Lambda(
        [&Clicks]
        {
            ++Clicks;
            return FReply::Handled();
        });
    Client->AddViewportWidgetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Button],
                                     10);
    Frame();
    // The button is on screen but the viewport widget has the focus, so F goes to the pawn.
    PressKey(EKeys::F);
    EXPECT_EQ(GFires, 1);

    // The input mode's widget takes focus; its own keys stay with it, the rest go on to the game.
    APlayerController* const Controller = GEngine->GetGameWorld()->GetFirstPlayerController();
    Controller->SetInputMode(FInputModeGameAndUI().SetWidgetToFocus(Button));
    EXPECT_TRUE(Button->HasKeyboardFocus());
    // The focused button handles the space bar itself and counts a click. It has no use for F,
    // which therefore still reaches the pawn.
    PressKey(EKeys::SpaceBar);
    EXPECT_EQ(Clicks, 1);
    PressKey(EKeys::F);
    EXPECT_EQ(GFires, 2);

    Controller->SetInputMode(FInputModeUIOnly());
    PressKey(EKeys::F);
    EXPECT_EQ(GFires, 2) << "UI-only input ignores the game";
    Controller->SetInputMode(FInputModeGameOnly());
    // Game-only mode takes the focus from the button and gives it back to the viewport.
    EXPECT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget(), Client->GetGameViewportWidget());
}

TEST_F(GameViewportWidgetsTest, ContentDrawsByZOrderAndScalesByTheShortSide)
{
    const auto Make = [] { return SNew(SButton); };
    const auto High = Make();
    const auto Low = Make();
    const auto HighToo = Make();
    Client->AddViewportWidgetContent(High, 10);
    Client->AddViewportWidgetContent(Low, 5);
    Client->AddViewportWidgetContent(HighToo, 10);
    const std::shared_ptr<SWidget> Overlay = Client->GetGameViewportWidget()->GetContent();
    ASSERT_EQ(Overlay->GetNumChildren(), 3);
    // An overlay draws its children in order, so the lowest Z comes first. Equal values keep the
    // order in which they were added, which puts High before HighToo.
    EXPECT_EQ(Overlay->GetChildAt(0), Low);
    EXPECT_EQ(Overlay->GetChildAt(1), High);
    EXPECT_EQ(Overlay->GetChildAt(2), HighToo);
    Client->RemoveViewportWidgetContent(High);
    EXPECT_EQ(Overlay->GetNumChildren(), 2);

    // 720 / 1080 times the HUD scale.
    FSlateApplication::Get().SetApplicationScale(1.5f);
    Frame();
    // The short side is 720, so the scale is 720 / 1080 * 1.5 = 1.0. At 1920 x 1080 the first
    // factor is 1 and the application scale of 1.5 remains.
    EXPECT_FLOAT_EQ(Client->GetGameViewportWidget()->GetCachedGeometry().Scale, 1.0f);
    Client->ResizeViewportWindow(FVector2D(1920, 1080));
    Frame();
    EXPECT_FLOAT_EQ(Client->GetGameViewportWidget()->GetCachedGeometry().Scale, 1.5f);
    Client->SetSuppressTransitionMessage(true);
    EXPECT_TRUE(Client->GetSuppressTransitionMessage());
    Client->RemoveAllViewportWidgets();
    EXPECT_EQ(Overlay->GetNumChildren(), 0);
}

TEST_F(GameViewportWidgetsTest, ScreenSpaceWidgetComponentDrawsWhereItsLocationProjects)
{
    // The cached camera view is read right after this, so a frame has to run to bring it up to
    // date.
    Frame();
    APlayerController* const Controller = GEngine->GetGameWorld()->GetFirstPlayerController();
    const FMinimalViewInfo View = Controller->PlayerCameraManager->GetCameraCacheView();
    const FVector Forward = View.Rotation.RotateVector(FVector(1, 0, 0));
    const FVector Right = View.Rotation.RotateVector(FVector(0, 1, 0));
    const FVector Up = View.Rotation.RotateVector(FVector(0, 0, 1));
    AWidgetCarrier* const Carrier =
        Cast<AWidgetCarrier>(GEngine->GetGameWorld()->SpawnActor(AWidgetCarrier::StaticClass()));
    ASSERT_NE(Carrier, nullptr);
    Carrier->Widget->SetWidgetSpace(EWidgetSpace::Screen);
    Carrier->Widget->SetDrawAtDesiredSize(true);
    // Built from the camera's own axes, so the result does not depend on where the map puts the
    // camera. Relative to the depth of 1000, the offsets are 0.2 to the right and 0.1 up, the
    // factors used below.
    Carrier->Widget->SetWorldLocation(View.Location + Forward * 1000.0 + Right * 200.0 + Up * 100.0);
    const std::shared_ptr<SBox> Cross =
        SNew(SBox).WidthOverride(std::optional<float>(32.0f)).HeightOverride(std::optional<float>(32.0f));
    Carrier->Widget->SetWidget(Cross);
    Frame();
    Frame();

    // Dividing by 360 instead of 180 halves the angle while turning it into radians.
    const double TanHalf = std::tan(Controller->PlayerCameraManager->GetFOVAngle() * std::numbers::pi / 360.0);
    // With a field of view of 90 degrees, for instance, TanHalf is 1, so X is 0.6 * 1280 = 768 and
    // Y is 360 - 64 = 296. Y is measured downwards, hence the minus sign.
    const double ExpectedX = (0.5 + 0.2 / (2.0 * TanHalf)) * 1280.0;
    const double ExpectedY = (0.5 - 0.1 * (1280.0 / 720.0) / (2.0 * TanHalf)) * 720.0;
    const FSlateRect Rect = Cross->GetCachedGeometry().GetRenderBoundingRect();
    EXPECT_NEAR((Rect.Left + Rect.Right) * 0.5, ExpectedX, 0.01);
    EXPECT_NEAR((Rect.Top + Rect.Bottom) * 0.5, ExpectedY, 0.01);
    // The position comes from the projection, but the size follows the viewport's scale: 32 * 2 /
    // 3 is about 21.3 pixels.
    EXPECT_NEAR(Rect.Right - Rect.Left, 32.0 * 720.0 / 1080.0, 1e-3);

    Carrier->Widget->SetVisibility(false);
    // Visibility is set on the widget that wraps the content, so the caller's own widget is left
    // as it was. No frame runs before these checks: the change has to take effect at once.
    EXPECT_EQ(Cross->GetParentWidget()->GetVisibility(), EVisibility::Collapsed);
    Carrier->Widget->SetVisibility(true);
    Carrier->Widget->SetWorldLocation(View.Location - Forward * 10.0);
    EXPECT_EQ(Cross->GetParentWidget()->GetVisibility(), EVisibility::Collapsed) << "behind the camera";
    Carrier->Widget->SetWidget(nullptr);
    EXPECT_EQ(Cross->GetParentWidget(), nullptr);
}

TEST_F(GameViewportWidgetsTest, WidgetsTickAndPaintAfterTheWorldInTheEngineFrame)
{
    // The engine gets plain pointers to these locals, so both hooks are taken out again at the end
    // of the test, before the locals go.
    FSlateTickFrameHook TickHook;
    FSlatePaintFrameHook PaintHook;
    GEngine->SetFrameHook(EEngineFrameStage::Slate, &TickHook);
    GEngine->SetFrameHook(EEngineFrameStage::SlatePaint, &PaintHook);
    // Reset here because SetUp does not touch this counter.
    GActorTicks = 0;
    GEngine->GetGameWorld()->SpawnActor(ATickCounter::StaticClass());
    std::vector<int32> SeenByPaint;
    Client->AddViewportWidgetContent(
        SNew(SSlatePaintProbe)
            .OnPaintElements([&SeenByPaint](const FGeometry&, FSlateWindowElementList&, int32, bool)
                             { SeenByPaint.push_back(GActorTicks); }));
    // The cast is valid only because the application runs with the null renderer in this fixture.
    auto* const Renderer = static_cast<FSlateNullRenderer*>(FSlateApplication::Get().GetRenderer());
    const uint64 FramesBefore = Renderer->GetFramesDrawn();
    // Ticks the engine directly: Frame would also draw through the application, and the count of
    // two frames below would no longer hold.
    GEngine->Tick(1.0f / 60.0f);
    GEngine->Tick(1.0f / 60.0f);
    // Each paint already sees that frame's actor tick.
    EXPECT_EQ(SeenByPaint, (std::vector<int32>{1, 2}));
    EXPECT_EQ(Renderer->GetFramesDrawn(), FramesBefore + 2);
    GEngine->SetFrameHook(EEngineFrameStage::Slate, nullptr);
    GEngine->SetFrameHook(EEngineFrameStage::SlatePaint, nullptr);
}
