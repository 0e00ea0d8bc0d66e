/*
 * Drives the loading screen subsystem through the two map-load delegates and by direct calls, and
 * checks who ends up showing the screen. A show builds the Slate widget and offers it to the
 * registered movie player; when the player declines, or none is registered, the game viewport
 * takes it, and a hide undoes either. A recording player keeps what it is offered, and paint
 * probes read the draw list for the layering. Slate, the engine and the movie player are global,
 * so the order in which the scoped helpers are declared decides what outlives what.
 */
#include "Game/Loading/VertigyroLoadingSubsystem.h"
#include "Game/Loading/VertigyroLoadingScreen.h"

#include "Engine/World/TestEngineOnMap.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/UI/SlatePaintProbe.h"
#include "Media/MoviePlayer.h"
#include "Slate/Application/SlateApplication.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/WorldDelegates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// A Slate application (no renderer) for the test's length.
struct FScopedSlate
{
    FScopedSlate() { FSlateApplication::Create(); }
    ~FScopedSlate() { FSlateApplication::Shutdown(); }
};

// Is the global movie player for as long as it lives: the constructor registers it and the
// destructor puts null back, so two of them must not overlap. The test decides up front whether
// playback is accepted.
class FRecordingMoviePlayer : public IGameMoviePlayer
{
public:
    explicit FRecordingMoviePlayer(bool bInAccepts) : bAccepts(bInAccepts) { SetMoviePlayer(this); }
    ~FRecordingMoviePlayer() override { SetMoviePlayer(nullptr); }

    // Keeps a copy, which must be read before the hide because StopMovie empties it.
    void SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes) override { Attributes = InAttributes; }
    bool PlayMovie() override
    {
        bPlaying = bAccepts;
        return bAccepts;
    }
    void StopMovie() override
    {
        ++Stops;
        bPlaying = false;
        Attributes = FLoadingScreenAttributes();
    }
    bool IsMovieCurrentlyPlaying() const override { return bPlaying; }

    bool bAccepts;
    bool bPlaying = false;
    int32 Stops = 0;
    FLoadingScreenAttributes Attributes;
};

class ALoadingTestGameMode : public AGameModeBase
{
    DECLARE_CLASS(ALoadingTestGameMode, AGameModeBase)
};
} // namespace

IMPLEMENT_CLASS(ALoadingTestGameMode);

TEST(VertigyroLoadingSubsystem, CityMapsShowTheScreenAndOtherMapsHideIt)
{
    const FScopedSlate Slate;
    FTestWorld Owner;
    UVertigyroLoadingSubsystem* Loading = Owner.GameInstance->GetSubsystem<UVertigyroLoadingSubsystem>();
    ASSERT_NE(Loading, nullptr);

    enum class EEvent
    {
        PreLoad,
        PostLoad,
    };
    struct FCase
    {
        EEvent Event;
        // For a post-load: null is no world.
        const char* MapName;
        // Puts a screen up before the event, so that a row expecting none shows a real hide and
        // not a screen that never existed.
        bool bLeftOverScreen;
        bool bScreenAfter;
    };
    // The lower-case row shows that the map path is matched without regard to case. After a load
    // the city map keeps its screen, while another map or no world at all takes it down.
    const FCase Cases[] = {
        {EEvent::PreLoad, "/Game/CityRender", false, true}, {EEvent::PreLoad, "/game/cityrender", false, true},
        {EEvent::PreLoad, "/Game/MainMenu", true, false},   {EEvent::PostLoad, "/Game/CityRender", true, true},
        {EEvent::PostLoad, "/Game/MainMenu", true, false},  {EEvent::PostLoad, nullptr, true, false},
    };
    for (const FCase& Case : Cases)
    {
        const std::string Label = (Case.Event == EEvent::PreLoad ? "pre-load " : "post-load ") +
                                  std::string(Case.MapName ? Case.MapName : "(no world)");
        // The rows share one subsystem, so a screen left by the row before has to go first. Hiding
        // with none up is allowed.
        Loading->HideLoadingScreen();
        if (Case.bLeftOverScreen)
        {
            Loading->ShowLoadingScreen();
        }
        if (Case.Event == EEvent::PreLoad)
        {
            FCoreUObjectDelegates::PreLoadMap.Broadcast(Case.MapName);
        }
        else
        {
            // The world exists just for the broadcast and is destroyed right after it; null stands
            // for a load that produced no world.
            UWorld* Loaded = Case.MapName ? UWorld::CreateWorld(Owner.GameInstance, Case.MapName) : nullptr;
            FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Loaded);
            if (Loaded)
            {
                Loaded->DestroyWorld();
            }
        }
        EXPECT_EQ(Loading->LoadingScreen != nullptr, Case.bScreenAfter) << Label;
        // Nothing in this test takes the screen: no movie player, no viewport.
        EXPECT_FALSE(Loading->bShownByMoviePlayer) << Label;
        EXPECT_FALSE(Loading->bShownInViewport) << Label;
    }
}

TEST(VertigyroLoadingSubsystem, ShowBuildsOneScreenOnlyWithSlateAndShutdownReleasesIt)
{
    std::weak_ptr<SVertigyroLoadingScreen> Released;
    {
        FTestWorld Owner;
        UVertigyroLoadingSubsystem* Loading = Owner.GameInstance->GetSubsystem<UVertigyroLoadingSubsystem>();
        Loading->ShowLoadingScreen();
        EXPECT_EQ(Loading->LoadingScreen, nullptr) << "no Slate application";

        // Declared after the world, so at the end of the block Slate shuts down first and the game
        // instance lets go of its screen afterwards.
        const FScopedSlate Slate;
        Loading->ShowLoadingScreen();
        const std::shared_ptr<SVertigyroLoadingScreen> First = Loading->LoadingScreen;
        ASSERT_NE(First, nullptr);
        // A second show must keep the screen that is up, not replace it, hence the comparison of
        // pointers.
        Loading->ShowLoadingScreen();
        EXPECT_EQ(Loading->LoadingScreen, First);
        Released = First;
        Loading->HideLoadingScreen();
        Loading->HideLoadingScreen();
        EXPECT_EQ(Loading->LoadingScreen, nullptr);

        Loading->ShowLoadingScreen();
        // The screen is left showing when the block ends. A weak pointer watches it without
        // keeping it alive, so it expires once the last owner has released it.
        Released = Loading->LoadingScreen;
    }
    EXPECT_TRUE(Released.expired()) << "the game instance's shutdown hides the screen";
    // Unbound at shutdown: a later map load reaches no subsystem.
    const FScopedSlate Slate;
    // Slate is up again here because without it a show builds nothing, so a handler that was still
    // bound could not get as far as a screen.
    FCoreUObjectDelegates::PreLoadMap.Broadcast("/Game/CityRender");
}

TEST(VertigyroLoadingSubsystem, MoviePlayerGetsTheScreenWithManualStopOrDeclinesToTheViewport)
{
    const FScopedSlate Slate;
    FTestEngineOnMap Engine;
    std::string Error;
    ASSERT_TRUE(Engine.Start("/Game/LoadingTestMap", ALoadingTestGameMode::StaticClass(), nullptr, Error)) << Error;
    UGameViewportClient* const Viewport = GEngine->GameViewport;
    Viewport->CreateViewportWindow(FVector2D(1280.0, 720.0));
    UVertigyroLoadingSubsystem* Loading = GEngine->GetGameInstance()->GetSubsystem<UVertigyroLoadingSubsystem>();

    for (const bool bAccepts : {true, false})
    {
        // Registered before the show and gone at the end of the pass, so the next pass starts with
        // its own player and a stop count of 0.
        FRecordingMoviePlayer Player(bAccepts);
        Loading->ShowLoadingScreen();
        // A reference into the recorder, so these checks have to come before the hide, where
        // StopMovie clears the attributes.
        const FLoadingScreenAttributes& Given = Player.Attributes;
        EXPECT_EQ(Given.WidgetLoadingScreen, Loading->LoadingScreen);
        EXPECT_TRUE(Given.MoviePaths.empty());
        EXPECT_EQ(Given.MinimumLoadingScreenDisplayTime, -1.0f);
        EXPECT_FALSE(Given.bAutoCompleteWhenLoadingCompletes);
        EXPECT_FALSE(Given.bMoviesAreSkippable);
        EXPECT_TRUE(Given.bWaitForManualStop);
        EXPECT_TRUE(Given.bAllowEngineTick);
        EXPECT_EQ(Loading->bShownByMoviePlayer, bAccepts);
        EXPECT_EQ(Loading->bShownInViewport, !bAccepts);

        Loading->HideLoadingScreen();
        // A player that declined never had the screen, so the hide must not stop it: one stop in
        // the accepting pass, none in the other.
        EXPECT_EQ(Player.Stops, bAccepts ? 1 : 0);
        EXPECT_FALSE(Loading->bShownByMoviePlayer || Loading->bShownInViewport);
    }
    Engine.Stop();
}

TEST(VertigyroLoadingSubsystem, WithoutMoviePlayerTheScreenCoversTheViewportAtZOrderTenThousand)
{
    const FScopedSlate Slate;
    FTestEngineOnMap Engine;
    std::string Error;
    ASSERT_TRUE(Engine.Start("/Game/LoadingTestMap", ALoadingTestGameMode::StaticClass(), nullptr, Error)) << Error;
    // A player left registered would be offered the screen first, and the viewport path would not
    // be the one under test.
    ASSERT_EQ(GetMoviePlayer(), nullptr);
    UGameViewportClient* const Viewport = GEngine->GameViewport;
    Viewport->CreateViewportWindow(FVector2D(1280.0, 720.0));
    UVertigyroLoadingSubsystem* Loading = GEngine->GetGameInstance()->GetSubsystem<UVertigyroLoadingSubsystem>();

    // Probes just below and just above the screen's Z order, told apart by their tint.
    const auto MakeProbe = [](const FLinearColor& Tint)
    {
        return SNew(SSlatePaintProbe)
            .DesiredSize(FVector2D(1280.0, 720.0))
            .OnPaintElements(
                [Tint](const FGeometry& Geometry, FSlateWindowElementList& List, int32 Layer, bool)
                {
                    // Static because the draw element is given the brush's address, and the
                    // element list is read after this callback has returned.
                    static const FSlateColorBrush White(FLinearColor::White);
                    FSlateDrawElement::MakeBox(List, Layer, Geometry.ToPaintGeometry(), &White, ESlateDrawEffect::None,
                                               Tint);
                });
    };
    const FLinearColor Below(1.0f, 0.0f, 0.0f, 1.0f);
    const FLinearColor Above(0.0f, 1.0f, 0.0f, 1.0f);
    Viewport->AddViewportWidgetContent(MakeProbe(Below), 9999);
    Viewport->AddViewportWidgetContent(MakeProbe(Above), 10001);
    // The layer of the full-window box of that tint, if one was drawn.
    const auto LayerOfTint = [](const FLinearColor& Tint)
    {
        std::optional<int32> Layer;
        // Draws a fresh frame on each call, so the answer reflects the widgets that are up now.
        FSlateApplication::Get().TickAndDrawWidgets();
        for (const FSlateDrawElement& Element :
             FSlateApplication::Get().GetLastElementLists().front().GetDrawElements())
        {
            // Size is compared after the element's transform, so a scaled box counts by what it
            // covers in the window. Text and smaller boxes of the same tint are passed over.
            if (Element.Tint == Tint && Element.Primitive == ESlateDrawPrimitive::Box &&
                Element.Transform.TransformVector(Element.LocalSize) == FVector2D(1280.0, 720.0))
            {
                Layer = Element.Layer;
            }
        }
        return Layer;
    };
    const FLinearColor ScreenBlack(0.0f, 0.0f, 0.0f, 1.0f);

    FCoreUObjectDelegates::PreLoadMap.Broadcast("/Game/CityRender");
    ASSERT_TRUE(Loading->bShownInViewport);
    EXPECT_FALSE(Loading->bShownByMoviePlayer);
    const std::optional<int32> ScreenLayer = LayerOfTint(ScreenBlack);
    ASSERT_TRUE(ScreenLayer.has_value());
    // The probes at 9999 and 10001 enclose the screen's 10000, so it must draw above the first and
    // below the second; a shift of two either way fails one of these.
    EXPECT_LT(*LayerOfTint(Below), *ScreenLayer);
    EXPECT_GT(*LayerOfTint(Above), *ScreenLayer);

    Loading->HideLoadingScreen();
    EXPECT_FALSE(LayerOfTint(ScreenBlack).has_value());
    // The lower probe is still drawn, so the missing black box means the screen is gone and not
    // that the frame was empty.
    EXPECT_TRUE(LayerOfTint(Below).has_value());
    Engine.Stop();
}
