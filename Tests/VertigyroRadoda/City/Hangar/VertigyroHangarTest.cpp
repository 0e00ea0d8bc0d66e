/*
 * Runs the hangar actor in a started engine: its shell and skins, the trigger that opens the menu,
 * and its placement at the airport. The base fixture gives the player a hovering pilot on an
 * otherwise plain map, and tests move that pilot and advance the engine in fixed steps to let the
 * trigger react. The menu belongs to a session object found through the world, so the tests look
 * at both the hangar and the session. A second fixture adds a city and a traffic system, which
 * placement reads its site from and clears tiles in.
 */
#include "City/Hangar/VertigyroHangar.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Hangar/HangarShell.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/Hangar/VertigyroHangarMenuSession.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Input/Backend/NullInputBackend.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "OriginalData/City/CityFile.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/SViewport.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Hangar/SVertigyroHangarMenu.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/CharacterMovementComponent.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// Twenty engine ticks make one second of world time.
constexpr float TickSeconds = 0.05f;

// A started engine whose first player walks on foot, hovering (no gravity) so only the test moves
// the pilot. The project folder is empty, so no install is found unless a test writes one.
class VertigyroHangarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string Error;
        // A fatal failure here ends SetUp and keeps the test body from running, so tests can use
        // the pointers set below without checking them.
        ASSERT_TRUE(Engine.Start("/Game/TestHangarMap", AGameModeBase::StaticClass(), nullptr, Error)) << Error;
        World = GEngine->GetGameWorld();
        Player = World->GetFirstPlayerController();
        ASSERT_NE(Player, nullptr);
        // The tests place their own helicopters; the pilot would otherwise park one beside itself.
        const FTransform Start(FRotator(), FVector(3000.0, 0.0, 100.0));
        // Spawning is deferred because the flag is read when play begins, which would be too late
        // to set after a plain spawn.
        Pilot = World->SpawnActorDeferred<AVertigyroOnFootPawn>(AVertigyroOnFootPawn::StaticClass(), Start);
        Pilot->bFindOrSpawnParkedHelicopterOnBeginPlay = false;
        Pilot->FinishSpawning(Start);
        Pilot->GetCharacterMovement()->SetMovementMode(MOVE_None);
        Player->Possess(Pilot);
    }
    void TearDown() override
    {
        // The engine stops first, while the Slate application its viewport and widgets use still
        // exists. The input back end is a member of this fixture, so it is unregistered before the
        // fixture goes away.
        Engine.Stop();
        if (bSlate)
        {
            FSlateApplication::Shutdown();
            SetInputBackend(nullptr);
        }
    }

    // A Slate application with the game's window, for tests of what the screen does to it.
    void StartSlate()
    {
        // Set before anything is created, so that TearDown also cleans up after a start that got
        // halfway.
        bSlate = true;
        SetInputBackend(&InputBackend);
        FSlateApplication::Create();
        GEngine->GameViewport->CreateViewportWindow(FVector2D(1280.0, 720.0));
    }

    UVertigyroHangarMenuSession* MenuSession() const { return UVertigyroHangarMenuSession::Get(World); }

    AVertigyroHangar* SpawnHangar(const FVector& Location = FVector::ZeroVector, const FVector& Scale = FVector(1.0))
    {
        FTransform Transform(FRotator(), Location, Scale);
        // The install path has to be in place before spawning finishes, because the shell picks
        // its skins then. A test must therefore set InstallRoot before it calls this.
        AVertigyroHangar* const Hangar =
            World->SpawnActorDeferred<AVertigyroHangar>(AVertigyroHangar::StaticClass(), Transform);
        Hangar->OriginalGameRoot.Path = InstallRoot;
        Hangar->FinishSpawning(Transform);
        return Hangar;
    }

    void Advance(float Seconds)
    {
        // The slack of 1e-4 absorbs rounding in the summed steps: 0.2 s runs four ticks, not five.
        // A time between two steps is rounded up.
        for (float Elapsed = 0.0f; Elapsed < Seconds - 1e-4f; Elapsed += TickSeconds)
        {
            GEngine->Tick(TickSeconds);
        }
    }

    // This is a jump, not a walk; the hangar notices it in the ticks that follow.
    void WalkTo(const FVector& Location) { Pilot->SetActorLocation(Location); }

    FNullInputBackend InputBackend;
    bool bSlate = false;
    FTemporaryFolder Folder;
    // Members are initialised in order of declaration, so Folder must stand above this line. The
    // variable is in place before SetUp starts the engine.
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Game")};
    std::string InstallRoot;
    FTestEngineOnMap Engine;
    UWorld* World = nullptr;
    APlayerController* Player = nullptr;
    AVertigyroOnFootPawn* Pilot = nullptr;
};

// Returns the colour of the section's first vertex, which is enough because a section is coloured
// evenly. A missing or empty section gives a default colour instead of a read past the end.
FColor FirstVertexColor(const AVertigyroHangar& Hangar, EHangarShellSection Section)
{
    const FProcMeshSection* const Mesh = Hangar.ShellMesh->GetProcMeshSection(static_cast<int32>(Section));
    return Mesh && !Mesh->ProcVertexBuffer.empty() ? Mesh->ProcVertexBuffer[0].Color : FColor();
}
} // namespace

TEST_F(VertigyroHangarTest, WithoutAnInstallEverySectionShowsItsFlatColourAndFailedCellsStayFailed)
{
    AVertigyroHangar* const Hangar = SpawnHangar();
    ASSERT_EQ(Hangar->ShellMesh->GetNumSections(), HangarShellSectionCount);
    for (const EHangarShellSection Section : {EHangarShellSection::Walls, EHangarShellSection::Roof,
                                              EHangarShellSection::Floor, EHangarShellSection::Stripe})
    {
        // The conversion is done without the sRGB curve, as for the vertex colours it is compared
        // with.
        EXPECT_EQ(FirstVertexColor(*Hangar, Section), GetHangarFlatColor(Section).ToFColor(false));
        EXPECT_EQ(Hangar->ShellMesh->GetMaterial(static_cast<int32>(Section)), Hangar->ShellMaterial);
    }
    // Failed cells are stored too, one for each of the three skinned sections. That record is what
    // stops a later build from trying them again.
    EXPECT_EQ(Hangar->CellMaterials.size(), 3u);
    // The stripe takes no collision; the trigger is sized for the tile.
    EXPECT_FALSE(Hangar->ShellMesh->GetProcMeshSection(3)->bEnableCollision);
    EXPECT_TRUE(Hangar->ShellMesh->GetProcMeshSection(0)->bEnableCollision);
    EXPECT_EQ(Hangar->EntryTrigger->GetUnscaledBoxExtent(), FVector(300.0, 300.0, 100.0));
    EXPECT_EQ(Hangar->EntryTrigger->GetRelativeLocation(), FVector(-40.0, 0.0, 100.0));

    // An install arriving later is not tried again for the cells that failed.
    ASSERT_FALSE(WriteFixtureCity(Folder.File("Vertigyro"), {true, true, true}).empty());
    Hangar->BuildShell();
    EXPECT_EQ(FirstVertexColor(*Hangar, EHangarShellSection::Walls),
              GetHangarFlatColor(EHangarShellSection::Walls).ToFColor(false));
}

TEST_F(VertigyroHangarTest, SkinsComeFromTheTextureSheetAndTheStripeStaysVertexColoured)
{
    InstallRoot = Folder.File("Install");
    // The third option writes the texture sheet; without it the fixture has no picture for the
    // skins.
    ASSERT_FALSE(WriteFixtureCity(InstallRoot, {true, true, true}).empty());
    AVertigyroHangar* const Hangar = SpawnHangar();
    for (int32 Section = 0; Section < HangarSkinnedSectionCount; ++Section)
    {
        const auto* const Skin = Cast<UMaterialInstanceDynamic>(Hangar->ShellMesh->GetMaterial(Section));
        ASSERT_NE(Skin, nullptr) << Section;
        EXPECT_EQ(Skin->GetParent(), Hangar->TexturedMaterial);
        EXPECT_NE(Skin->K2_GetTextureParameterValue("Texture"), nullptr);
        // The material on the mesh is the very instance kept in the cache, looked up by the
        // section's cell.
        EXPECT_EQ(Hangar->CellMaterials.at(HangarSkinCells[Section]), Skin);
        // A skinned section has white vertices, while the flat colour is used where there is no
        // skin.
        EXPECT_EQ(FirstVertexColor(*Hangar, static_cast<EHangarShellSection>(Section)), FColor::White);
    }
    EXPECT_EQ(FirstVertexColor(*Hangar, EHangarShellSection::Stripe),
              GetHangarFlatColor(EHangarShellSection::Stripe).ToFColor(false));
    EXPECT_EQ(Hangar->ShellMesh->GetMaterial(3), Hangar->ShellMaterial);

    // An install without the sheet leaves the flat colours.
    const std::string Bare = Folder.File("NoSheet");
    ASSERT_FALSE(WriteFixtureCity(Bare).empty());
    // The path is copied into a hangar when it is spawned, so the first hangar keeps its own
    // install and the second gets this one.
    InstallRoot = Bare;
    AVertigyroHangar* const Plain = SpawnHangar(FVector(5000.0, 0.0, 0.0));
    EXPECT_EQ(FirstVertexColor(*Plain, EHangarShellSection::Roof),
              GetHangarFlatColor(EHangarShellSection::Roof).ToFColor(false));
}

TEST_F(VertigyroHangarTest, ThePilotWalkingInOpensTheScreenOnceAndClosingPutsThemOutside)
{
    AVertigyroHangar* const Hangar = SpawnHangar();
    AVertigyroHelicopterPawn* const Parked =
        World->SpawnActor<AVertigyroHelicopterPawn>(FVector(0.0, 3000.0, 0.0), FRotator());
    // The type index is a bit position in the mask of owned helicopters checked below: type 2 is 1
    // << 2 = 4.
    Parked->ActiveHelicopterTypeIndex = 2;
    AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
    // The pilot starts at x = 3000, far outside the trigger, so time alone must not open the menu.
    Advance(0.5f);
    EXPECT_FALSE(Hangar->IsMenuOpen());

    // The trigger spans x from -340 to 260, y from -300 to 300 and z from 0 to 200, so this point
    // is well inside.
    WalkTo(FVector(0.0, 0.0, 60.0));
    Advance(0.2f);
    ASSERT_TRUE(Hangar->IsMenuOpen());
    EXPECT_TRUE(IsAnyHangarMenuOpen(Pilot));
    const std::shared_ptr<SVertigyroHangarMenu> Menu = MenuSession()->GetMenuWidget();
    ASSERT_NE(Menu, nullptr);
    Advance(0.5f);
    // The pilot is still standing in the trigger. The same widget after ten more ticks shows that
    // staying inside does not open a new one.
    EXPECT_EQ(MenuSession()->GetMenuWidget(), Menu) << "opened once";
    EXPECT_TRUE(Player->bShowMouseCursor);

    // What the screen is given, and the career the screen opens on.
    EXPECT_EQ(Menu->GetHangarArt().Get(), MenuSession()->GetHangarArt());
    EXPECT_EQ(MenuSession()->GetHangarArt()->GetName(), "HangarArt");
    EXPECT_EQ(Menu->GetStore().Hangar.Get(), Hangar);
    EXPECT_EQ(Menu->GetStore().Helicopter.Get(), Parked);
    EXPECT_EQ(Menu->GetStore().MissionSystem.Get(), Missions);
    UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(World->GetGameInstance());
    ASSERT_NE(Career, nullptr);
    EXPECT_EQ(Menu->GetStore().Career.Get(), Career);
    EXPECT_TRUE(Career->bCareerOpen);
    // Bit 2 is the type of the parked helicopter; together with bit 4 the mask is 20.
    EXPECT_EQ(Career->OwnedHelicopterMask, 16 | 4);

    // Leaving puts the pilot 1.4 tiles out of the door, outside the trigger, facing away.
    Menu->OnDone();
    EXPECT_FALSE(Hangar->IsMenuOpen());
    EXPECT_FALSE(IsAnyHangarMenuOpen(Pilot));
    EXPECT_EQ(MenuSession()->GetMenuWidget(), nullptr);
    EXPECT_FALSE(Player->bShowMouseCursor);
    // 1.4 * 400 = 560 cm from the hangar's centre, well beyond the trigger's edge at 260. Inside
    // it, the menu would open again once the pause is over.
    EXPECT_NEAR(Pilot->GetActorLocation().X, 560.0, 1e-6);
    EXPECT_NEAR(Pilot->GetActorLocation().Y, 0.0, 1e-6);
    EXPECT_NEAR(Pilot->GetActorLocation().Z, 60.0, 1e-6);
    EXPECT_FALSE(Hangar->IsLocationInsideEntryTrigger(Pilot->GetActorLocation()));

    // Back in at once: shut for 1.25 s of world time, then open again.
    WalkTo(FVector(0.0, 0.0, 60.0));
    // One second is within the pause and 1.4 s is past it. The pilot does not move in between, so
    // the menu opens for someone already inside, without a fresh entry.
    Advance(1.0f);
    EXPECT_FALSE(Hangar->IsMenuOpen());
    Advance(0.4f);
    EXPECT_TRUE(Hangar->IsMenuOpen());

    // Taking the hangar away closes its screen.
    Hangar->Destroy();
    EXPECT_FALSE(IsAnyHangarMenuOpen(Pilot));
    EXPECT_FALSE(Player->bShowMouseCursor);
}

TEST_F(VertigyroHangarTest, TheScreenSitsInTheViewportAtItsZOrderAndHasTheKeyboardWhileOpen)
{
    StartSlate();
    UGameViewportClient* const Client = GEngine->GameViewport;
    const std::shared_ptr<SWidget> Below = SNew(SBox);
    const std::shared_ptr<SWidget> Above = SNew(SBox);
    // The two boxes sit one step below and one step above the menu, so finding the menu as the
    // middle child pins its order to between 199 and 201.
    Client->AddViewportWidgetContent(Below, 199);
    Client->AddViewportWidgetContent(Above, 201);
    AVertigyroHangar* const Hangar = SpawnHangar();

    // The pilot is nowhere near the trigger: a direct call opens the menu regardless. With a null
    // controller the first player is used, as the cursor check below shows.
    Hangar->OpenHangarMenu(nullptr);
    const std::shared_ptr<SWidget> Menu = MenuSession()->GetMenuWidget();
    const std::shared_ptr<SWidget> Overlay = Client->GetGameViewportWidget()->GetContent();
    ASSERT_EQ(Overlay->GetNumChildren(), 3);
    EXPECT_EQ(Overlay->GetChildAt(1), Menu);
    EXPECT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget(), Menu);
    EXPECT_EQ(Client->GetMouseLockMode(), EMouseLockMode::DoNotLock);
    EXPECT_TRUE(Player->bShowMouseCursor);
    // A second open while open changes nothing.
    Hangar->OpenHangarMenu(Player);
    EXPECT_EQ(MenuSession()->GetMenuWidget(), Menu);
    // A second widget would show up here as a fourth child.
    EXPECT_EQ(Overlay->GetNumChildren(), 3);

    Hangar->CloseHangarMenu();
    EXPECT_EQ(Overlay->GetNumChildren(), 2);
    // Closing has to hand the keyboard back to the game viewport, or key presses would no longer
    // reach the game.
    EXPECT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget(), Client->GetGameViewportWidget());
    EXPECT_FALSE(Player->bShowMouseCursor);
}

TEST_F(VertigyroHangarTest, AHelicopterInTheTriggerDoesNotOpenTheScreen)
{
    AVertigyroHangar* const Hangar = SpawnHangar();
    AVertigyroHelicopterPawn* const Helicopter =
        World->SpawnActor<AVertigyroHelicopterPawn>(FVector(0.0, 0.0, 60.0), FRotator());
    // A controller has one pawn at a time, so this also takes the controller away from the pilot,
    // which the last case below relies on.
    Player->Possess(Helicopter);
    Advance(0.5f);
    EXPECT_FALSE(Hangar->IsMenuOpen());
    // The direct call shows that the kind of pawn is what is refused, whether or not the trigger
    // noticed the helicopter.
    Hangar->TryOpenMenuForActor(Helicopter);
    EXPECT_FALSE(Hangar->IsMenuOpen());
    // A pilot without a controller does not open it either.
    Hangar->TryOpenMenuForActor(Pilot);
    EXPECT_FALSE(Hangar->IsMenuOpen());
    EXPECT_FALSE(IsAnyHangarMenuOpen(nullptr));
}

TEST_F(VertigyroHangarTest, TheTriggerTestUndoesTheWorldScaleOnce)
{
    AVertigyroHangar* const Hangar = SpawnHangar(FVector(1000.0, 0.0, 0.0), FVector(2.0));
    // The trigger's centre is at 1000 + 2 (-40, 0, 100); its extent 300 covers 600 cm either way.
    const FVector Centre(920.0, 0.0, 200.0);
    // 590 cm is inside the scaled reach of 600 but outside the unscaled 300, so it fails if the
    // scale is ignored. 650 fails if the scale is undone twice: 650 / 4 = 162.5 would count as
    // inside.
    EXPECT_TRUE(Hangar->IsLocationInsideEntryTrigger(Centre + FVector(590.0, 0.0, 0.0)));
    EXPECT_TRUE(Hangar->IsLocationInsideEntryTrigger(Centre + FVector(0.0, -590.0, 190.0)));
    EXPECT_FALSE(Hangar->IsLocationInsideEntryTrigger(Centre + FVector(650.0, 0.0, 0.0)));
    // The height reaches 100 * 2 = 200 cm either way, so 190 is inside and 210 is not.
    EXPECT_FALSE(Hangar->IsLocationInsideEntryTrigger(Centre + FVector(0.0, 0.0, 210.0)));

    // At scale 1 the roof point is 100 cm above the ridge: 320 + 100 = 420.
    EXPECT_EQ(SpawnHangar(FVector(3000.0, 0.0, 0.0))->GetRoofLocation(), FVector(3000.0, 0.0, 420.0));
}

namespace
{
// The fixture city with a traffic system whose grids are filled from the same city file, as the
// traffic rebuild would: the hangar site, the building codes, one ground height.
class VertigyroHangarPlacementTest : public VertigyroHangarTest
{
protected:
    void SetUp() override
    {
        VertigyroHangarTest::SetUp();
        // Set after the base SetUp and before any hangar is spawned, so hangars and city use the
        // same install.
        InstallRoot = Folder.File("Install");
        const std::string CityPath = WriteFixtureCity(InstallRoot);
        ASSERT_FALSE(CityPath.empty());
        City = World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
        // Both paths must be set before spawning finishes, for the same reason as in SpawnHangar.
        City->CityFile.FilePath = CityPath;
        City->OriginalGameRoot.Path = InstallRoot;
        City->FinishSpawning(FTransform());

        FCityFileData Data;
        std::string Error;
        ASSERT_TRUE(FCityFileData::Read(CityPath, Data, Error)) << Error;
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        // The rebuild reads the city through this link, so it must come first.
        Traffic->SourceCityActor = City;
        ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
        ASSERT_EQ(Traffic->HangarSiteTile, FindHangarSite(Data));
        // A tile outside the map would mean that no site was found, and the placement tests would
        // then check nothing.
        ASSERT_FALSE(IsTileOutsideMap(Traffic->HangarSiteTile));
        // One flat height replaces whatever the rebuild left, so the expected positions have a
        // known z of 1000.
        Traffic->TileHeights.assign(CityTileCount, SiteHeight);
    }

    // Tile (X, Y) of the city at its local corner with the smaller x and y.
    static FVector TileCorner(int32 X, int32 Y)
    {
        // The map is 128 * 400 = 51200 cm wide and centred on the origin, and rows run towards -y.
        // Tile (0, 0) gives (-25600, 25600) and tile (64, 64) gives (0, 0).
        return FVector(X * 400.0 - 25600.0, 25600.0 - Y * 400.0, SiteHeight);
    }
    uint8 TrafficCode(FIntPoint Tile) const { return Traffic->TileBuildingCodes[Tile.X + CityTilesPerSide * Tile.Y]; }

    static constexpr float SiteHeight = 1000.0f;
    AUrbanexCityActor* City = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
};
} // namespace

TEST_F(VertigyroHangarPlacementTest, TheHangarStandsOnTheSiteFacingTheTargetAndClearsItsTiles)
{
    AVertigyroHangar* const Hangar = SpawnHangar(FVector(5.0, 6.0, 7.0));
    const FIntPoint Origin = Traffic->HangarSiteTile;
    const FIntPoint Centre = GetHangarSiteCenterTile(Origin);
    // The building must be there before placement, or finding its tiles empty afterwards would
    // prove nothing.
    ASSERT_EQ(TrafficCode(Centre), HangarBuildingCode);
    FVector Pad0;
    // The pad's position is read before placing, since the hangar turns to face it.
    ASSERT_TRUE(Traffic->GetHelipadLocation(0, Pad0));

    // The second pass runs when the building's tiles are already cleared. Placement must still
    // succeed and give the same position, the same turn and no additional shell sections.
    for (int32 Attempt = 0; Attempt < 2; ++Attempt)
    {
        ASSERT_TRUE(Hangar->PlaceAtAirport(Traffic, Pad0)) << Attempt;
        EXPECT_TRUE(Hangar->GetActorLocation().Equals(TileCorner(Origin.X + 2, Origin.Y + 2), 1e-6)) << Attempt;
        // Pad 0 lies half a tile along x and 1.5 tiles along -y from the centre: a quarter turn right.
        EXPECT_NEAR(Hangar->GetActorRotation().Yaw, -90.0, 1e-6);
        EXPECT_NEAR(Hangar->GetActorRotation().Pitch, 0.0, 1e-9);
        EXPECT_EQ(Hangar->ShellMesh->GetNumSections(), HangarShellSectionCount);
    }
    for (const FIntPoint Tile : {Centre, Centre + FIntPoint(1, 0), Centre + FIntPoint(0, 1), Centre + FIntPoint(1, 1)})
    {
        // The old building covers two by two tiles, and all four lose their code.
        EXPECT_EQ(TrafficCode(Tile), 0) << Tile.X << ", " << Tile.Y;
    }
    // The neighbouring pad keeps its code, so clearing does not reach beyond the building.
    EXPECT_EQ(TrafficCode(GetPadSlotTile(Origin, 0)), HelipadBuildingCode);
    std::vector<FIntPoint> Demolished;
    City->GetDemolishedBuildingTiles(Demolished);
    // The city records the building once, by its centre tile, even though four traffic tiles were
    // cleared and placement ran twice.
    EXPECT_EQ(Demolished, std::vector<FIntPoint>{Centre});
    EXPECT_EQ(Hangar->GetRoofLocation(), Hangar->GetActorLocation() + FVector(0.0, 0.0, 420.0));
}

TEST_F(VertigyroHangarPlacementTest, WithoutPadLocationsTheHangarStaysWhereItWas)
{
    AVertigyroHangar* const Hangar = SpawnHangar(FVector(5.0, 6.0, 7.0));
    // There are two ways to have no site to stand on: no traffic system at all, and one whose
    // height grid is empty.
    EXPECT_FALSE(Hangar->PlaceAtAirport(nullptr, FVector::ZeroVector));
    Traffic->TileHeights.clear();
    EXPECT_FALSE(Hangar->PlaceAtAirport(Traffic, FVector::ZeroVector));
    // A failed placement leaves both the hangar and the building codes as they were, so the checks
    // for failure have to come before the first change.
    EXPECT_EQ(Hangar->GetActorLocation(), FVector(5.0, 6.0, 7.0));
    EXPECT_EQ(TrafficCode(GetHangarSiteCenterTile(Traffic->HangarSiteTile)), HangarBuildingCode);
}

TEST(VertigyroHangarYaw, SnapsToTheNearestQuarterTurn)
{
    // Headings halfway between two quarter turns go to the greater one: 45 gives 90, -45 gives 0
    // and -135 gives -90. The result is not brought into a single range, so -170 gives -180 while
    // 180 stays 180.
    const std::pair<double, double> Cases[] = {
        {135.0, 180.0}, {-135.0, -90.0}, {45.0, 90.0}, {-45.0, 0.0}, {10.0, 0.0}, {-170.0, -180.0}, {180.0, 180.0},
    };
    for (const auto& [Heading, Yaw] : Cases)
    {
        EXPECT_DOUBLE_EQ(SnapHangarYawDegrees(Heading), Yaw) << Heading;
    }
}
