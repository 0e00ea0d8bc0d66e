/*
 * Checks how the helicopter pawn hooks the checkup menu to the game viewport, the player's input
 * and its own landing state. The fixture starts an engine and a window, puts the pawn on a hangar
 * pad with an install that has a bitmap, and boards it. The tests then open the menu directly with
 * OpenCheckupMenu, or through Land, which sets the landed flag and runs the automatic check as a
 * frame would. Results are read from the viewport overlay, the controller's input mode and the
 * pawn's flags. The last test has no fixture and runs in a plain test world.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Engine/World/TestEngineOnMap.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Traffic/HelipadTraffic.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Input/Backend/NullInputBackend.h"
#include "Input/Keys/Keys.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SViewport.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
constexpr FIntPoint HangarSite{60, 60};

// A pilot in a helicopter standing on the hangar site's first pad, in a running engine whose game
// viewport has a window, with an install that has the cockpit's bitmap folder.
class VertigyroHelicopterCheckupHookupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The backend and Slate are set up before the engine starts, and the viewport exists only
        // once it has started. TearDown undoes these steps in reverse.
        SetInputBackend(&Backend);
        FSlateApplication::Create();
        std::string Error;
        ASSERT_TRUE(Engine.Start("/Game/TestCheckupHookupMap", AGameModeBase::StaticClass(), nullptr, Error)) << Error;
        Client = GEngine->GameViewport;
        Client->CreateViewportWindow(FVector2D(1280.0, 720.0));
        World = GEngine->GetGameWorld();
        HelicopterFlightWorld::BuildFlightWorld(*World);
        SpawnHelipadTraffic(World, HangarSite);
        Folders.WriteBitmap(Folders.InstallFile("BMP/CHECKUP.BMP"), 4, 4);
        Player = World->SpawnActor<APlayerController>();
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        Pawn->OriginalGameRoot = Folders.InstallRoot();
        // The pawn is placed before boarding, so it boards on the pad. The first check of the
        // landing test depends on this: boarding there must not count as a landing.
        StandOn(HangarSite);
        Pawn->EnterHelicopter(Player, false);
    }
    void TearDown() override
    {
        Engine.Stop();
        FSlateApplication::Shutdown();
        // Backend is a member of the fixture, so the global pointer to it is cleared before the
        // fixture is destroyed.
        SetInputBackend(nullptr);
    }
    void StandOn(FIntPoint Tile)
    {
        Pawn->SetActorLocation(HelicopterFlightWorld::TileCentre(Tile) + FVector(0, 0, 80));
    }
    const FOverlaySlot* FindViewportSlot(const std::shared_ptr<SWidget>& Widget) const
    {
        // The cast is unchecked. It relies on the viewport widget's content being the SOverlay
        // that holds the menu layers. FindSlot gives null once the widget has been removed, which
        // is how the tests see a closed menu.
        const auto Overlay = std::static_pointer_cast<SOverlay>(Client->GetGameViewportWidget()->GetContent());
        return Overlay->FindSlot(Widget);
    }
    // The frame's check after a landing or a take-off.
    void Land(bool bLanded)
    {
        Pawn->bIsLanded = bLanded;
        Pawn->UpdateAutomaticCheckup();
    }
    void ExpectCockpitInput() const
    {
        EXPECT_EQ(Player->GetInputMode().Kind, EInputModeKind::GameAndUI);
        EXPECT_TRUE(Player->bShowMouseCursor);
    }

    // Members are destroyed in reverse order, so these scopes outlast the engine and the folders
    // declared after them.
    FScopedInputSettings Scoped;
    FShippedFontsScope Fonts;
    FNullInputBackend Backend;
    FTestEngineOnMap Engine;
    FHangarArtFolders Folders;
    // These raw pointers are filled by SetUp and are not to be used after TearDown has stopped the
    // engine.
    UGameViewportClient* Client = nullptr;
    UWorld* World = nullptr;
    APlayerController* Player = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

TEST_F(VertigyroHelicopterCheckupHookupTest, TheMenuOpensAboveTheHudWithTheInputAndClosesBackToTheCockpit)
{
    Pawn->FlightState.Health = 123;
    ASSERT_TRUE(Pawn->OpenCheckupMenu());
    // The test keeps its own reference, so the same widget can still be looked up in the overlay
    // after the pawn has closed the menu.
    const std::shared_ptr<SVertigyroCheckupMenu> Menu = Pawn->CheckupMenu;
    ASSERT_NE(Menu, nullptr);
    EXPECT_TRUE(Pawn->IsCheckupMenuOpen());
    const FOverlaySlot* const Layer = FindViewportSlot(Menu);
    ASSERT_NE(Layer, nullptr);
    EXPECT_EQ(Layer->ZOrder, 70);
    ASSERT_NE(Pawn->FlapArt, nullptr);
    EXPECT_EQ(Pawn->FlapArt->GetName(), "FlapArt");
    EXPECT_EQ(Menu->GetArt(), Pawn->FlapArt);
    EXPECT_EQ(Menu->GetQuote().Condition, 123);
    EXPECT_TRUE(Menu->GetQuote().bOnHangarPad);
    const FInputModeState& Input = Player->GetInputMode();
    EXPECT_EQ(Input.Kind, EInputModeKind::UIOnly);
    EXPECT_EQ(Input.WidgetToFocus, Menu);
    EXPECT_EQ(Input.MouseLockMode, EMouseLockMode::DoNotLock);
    EXPECT_TRUE(Player->bShowMouseCursor);

    EXPECT_TRUE(Pawn->OpenCheckupMenu()) << "already open";
    EXPECT_EQ(Pawn->CheckupMenu, Menu) << "and nothing new built";

    // Cancel is called on the menu, not on the pawn, so this also proves that the menu's callback
    // reaches the pawn.
    Menu->Cancel();
    EXPECT_FALSE(Pawn->IsCheckupMenuOpen());
    EXPECT_EQ(FindViewportSlot(Menu), nullptr);
    ExpectCockpitInput();

    // GameOnly differs from the cockpit's GameAndUI, so a close that restored the input with no
    // menu open would show up here.
    Player->SetInputMode(FInputModeGameOnly());
    Pawn->CloseCheckupMenu();
    EXPECT_EQ(Player->GetInputMode().Kind, EInputModeKind::GameOnly) << "nothing open, nothing to give back";
}

TEST_F(VertigyroHelicopterCheckupHookupTest, ConfirmingAppliesThePurchaseAndCloses)
{
    AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
    Missions->Director.Money = 100;
    Pawn->HelicopterTuning.RepairRatePerDamage = 1.0f;
    // Health counts upwards to MaxDamage, so this is 200 points short of full condition. Buying 80
    // points at a rate of 1.0 leaves it 120 short and takes the money from 100 to 20.
    Pawn->FlightState.Health = Pawn->FlightState.Params.MaxDamage - 200;
    ASSERT_TRUE(Pawn->OpenCheckupMenu());
    const std::shared_ptr<SVertigyroCheckupMenu> Menu = Pawn->CheckupMenu;
    Menu->Apply({80, 0, 0});
    EXPECT_EQ(Pawn->FlightState.Health, Pawn->FlightState.Params.MaxDamage - 120);
    EXPECT_EQ(Missions->Director.Money, 20);
    EXPECT_FALSE(Pawn->IsCheckupMenuOpen());
    EXPECT_EQ(FindViewportSlot(Menu), nullptr);
    ExpectCockpitInput();
}

TEST_F(VertigyroHelicopterCheckupHookupTest, EachLandingOnAPadOpensTheMenuOnce)
{
    Land(true);
    EXPECT_FALSE(Pawn->IsCheckupMenuOpen()) << "boarded on the pad: not armed";

    // The take-off arms the checkup and the next landing on a pad uses it up. That is why a second
    // Land(true) without a take-off between them opens nothing.
    Land(false);
    Land(true);
    ASSERT_TRUE(Pawn->IsCheckupMenuOpen());
    Pawn->CheckupMenu->Cancel();
    ExpectCockpitInput();
    Land(true);
    EXPECT_FALSE(Pawn->IsCheckupMenuOpen()) << "once a landing";

    Land(false);
    Land(true);
    ASSERT_TRUE(Pawn->IsCheckupMenuOpen()) << "a new landing";
    const std::shared_ptr<SVertigyroCheckupMenu> Menu = Pawn->CheckupMenu;
    EXPECT_TRUE(
        Menu->OnKeyDown(FGeometry(), FKeyEvent(EKeys::Escape, FModifierKeysState(), 0, false)).IsEventHandled());
    EXPECT_FALSE(Pawn->IsCheckupMenuOpen()) << "Escape leaves";
    ExpectCockpitInput();

    // This is tile (61, 61), one step diagonally from the pad at (60, 60). The take-off that
    // follows arms the checkup again, so the tile alone explains why nothing opens.
    StandOn(HangarSite + FIntPoint(1, 1));
    Land(false);
    Land(true);
    EXPECT_FALSE(Pawn->IsCheckupMenuOpen()) << "the hangar's own tiles are no pad";

    // Back on the pad with a fresh take-off and landing, the setting is the one thing left that
    // can keep the menu closed.
    Pawn->bAutoOpenCheckupOnLanding = false;
    StandOn(HangarSite);
    Land(false);
    Land(true);
    EXPECT_FALSE(Pawn->IsCheckupMenuOpen());
}

TEST_F(VertigyroHelicopterCheckupHookupTest, WithoutTheBitmapFolderNothingOpensAndTheLandingStaysArmed)
{
    // A valid install, so no other root is looked for, without its bitmaps.
    Folders.WriteBytes(Folders.InstallFile("NoBitmaps/cities/EMPTY.UX2"), {0});
    Pawn->OriginalGameRoot = Folders.InstallFile("NoBitmaps");
    Land(false);
    Land(true);
    EXPECT_FALSE(Pawn->IsCheckupMenuOpen());
    EXPECT_TRUE(Pawn->bCheckupArmed) << "tries again next frame";
    EXPECT_FALSE(Pawn->OpenCheckupMenu());
    // A failed open must leave the input as it was, or the pilot would lose the controls with no
    // menu to close.
    ExpectCockpitInput();

    Pawn->OriginalGameRoot = Folders.InstallRoot();
    // There is no take-off before this call. The menu opens because the failed attempts left the
    // landing armed.
    Land(true);
    EXPECT_TRUE(Pawn->IsCheckupMenuOpen());
}

TEST(VertigyroHelicopterCheckupHookup, WithoutAGameViewportNothingOpens)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* const Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
    EXPECT_FALSE(Pawn->OpenCheckupMenu());
    EXPECT_EQ(Pawn->CheckupMenu, nullptr);
    EXPECT_EQ(Pawn->FlapArt, nullptr) << "no art is looked for without a viewport";
}
