/*
 * Checks what the game mode does when a city starts. The start has two steps: BeginPlay gets a
 * mission system and starts the jobs for the session's kind, and the next frame parks the
 * helicopters, places the pilot and the camera and finishes a pending save. The fixture's world
 * has not begun play, so a test can first add actors, a session, a transfer or a save and then run
 * the steps. A recording mission system takes the place of the real one and logs the calls in
 * order, which the tests compare as strings.
 */
#include "Game/VertigyroGameMode.h"

#include "City/Hangar/VertigyroHangar.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroPlayerController.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameplayStatics.h"
#include "World/Viewport/GameViewportClient.h"

#include "Engine/World/TestEngineOnMap.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Traffic/HelipadTraffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Writes down what the game mode asks of the mission system.
class AVertigyroRecordingMissionSystem : public AVertigyroMissionSystemActor
{
    // Together with IMPLEMENT_CLASS below, this gives the type its own StaticClass, which the game
    // mode needs to spawn it and Cast needs to recognise it.
    DECLARE_CLASS(AVertigyroRecordingMissionSystem, AVertigyroMissionSystemActor)

public:
    // The overrides write here and do not call the base class, so no real jobs or fires start
    // during a test.
    std::vector<std::string> Calls;
    void ResetSessionToPending() override { Calls.push_back("Reset"); }
    void StartCityJobs(int32 City, bool bNow) override { Calls.push_back(Describe("CityJobs", City, bNow)); }
    void StartUserCityJobs(int32 City, bool bNow) override { Calls.push_back(Describe("UserCityJobs", City, bNow)); }
    void FirebombAtWorldPoint(const FVector& Point) override { (void)Point, Calls.push_back("Firebomb"); }
    // Every frame ticks the fuses too; only the console's burn-out past the 60 s fuse is of interest.
    void TickPendingIgnitions(float Seconds) override
    {
        // The comparison is strict: 60 seconds is left out, and 61 is logged as "Ignitions 61 0".
        if (Seconds > 60.0f)
        {
            Calls.push_back(Describe("Ignitions", int32(Seconds), 0));
        }
    }

private:
    // A bool arrives as 0 or 1, so city 7 with bNow false reads "CityJobs 7 0".
    static std::string Describe(const char* What, int32 A, int32 B)
    {
        return std::string(What) + " " + std::to_string(A) + " " + std::to_string(B);
    }
};
IMPLEMENT_CLASS(AVertigyroRecordingMissionSystem);

namespace
{
// A city map before play: the traffic system's pads, a player on foot, this game mode.
class VertigyroGameModeTest : public testing::Test
{
protected:
    // Must stay the first member, because the initializers below spawn their actors into it. The
    // false keeps play from beginning until a test asks for it.
    FTestWorld World{false};
    AVertigyroTrafficSystemActor* Traffic = SpawnHelipadTraffic(World.World);
    AVertigyroGameMode* GameMode = World->SpawnActor<AVertigyroGameMode>();
    APlayerController* Player = World->SpawnActor<APlayerController>();
    AVertigyroOnFootPawn* Pilot = World->SpawnActor<AVertigyroOnFootPawn>(FVector(0.0, 0.0, 5000.0), FRotator());
    UVertigyroSessionSubsystem* Session = World.GameInstance->GetSubsystem<UVertigyroSessionSubsystem>();

    void SetUp() override
    {
        // Has to be set before play begins, since BeginPlay is where the mission system is made.
        GameMode->MissionSystemClass = AVertigyroRecordingMissionSystem::StaticClass();
        Player->Possess(Pilot);
    }
    // The name decides which pad the craft gets. The height of 9000 shows afterwards whether it
    // was moved at all.
    AVertigyroHelicopterPawn* SpawnHelicopter(const std::string& Name)
    {
        FActorSpawnParameters Parameters;
        Parameters.Name = Name;
        return World->SpawnActor<AVertigyroHelicopterPawn>(FVector(0.0, 0.0, 9000.0), FRotator(), Parameters);
    }
    AVertigyroRecordingMissionSystem* Missions() const
    {
        // Gives null when the game mode holds another kind of mission system.
        return Cast<AVertigyroRecordingMissionSystem>(GameMode->GetMissionSystem());
    }
    // Play begins, then the next frame runs the city-ready step.
    void StartCity()
    {
        World->BeginPlay();
        // A frame of zero seconds runs the waiting step without moving the clock.
        World.Tick(1, 0.0f);
    }
    FVector Pad(int32 Slot) const
    {
        FVector Location;
        // An unknown slot fails the test but does not end it, and the default location is
        // returned.
        EXPECT_TRUE(Traffic->GetHelipadLocation(Slot, Location));
        return Location;
    }
    template <typename T> int32 Count() const
    {
        std::vector<AActor*> Found;
        // Derived classes are found too, so the recorder counts as a mission system.
        UGameplayStatics::GetAllActorsOfClass(World.World, T::StaticClass(), Found);
        return static_cast<int32>(Found.size());
    }
};
} // namespace

TEST_F(VertigyroGameModeTest, DefaultsStartTheCityOnFootWithTheGamesController)
{
    EXPECT_EQ(GameMode->PlayerControllerClass.Get(), AVertigyroPlayerController::StaticClass());
    EXPECT_EQ(GameMode->DefaultPawnClass.Get(), AVertigyroOnFootPawn::StaticClass());
}

TEST_F(VertigyroGameModeTest, ActorsAlreadyInTheMapAreNotDuplicatedAndKindNoneStartsNothing)
{
    // Placed before play, as if saved in the map; the game mode must adopt it and not spawn a
    // second one.
    AVertigyroMissionSystemActor* Placed = World->SpawnActor<AVertigyroRecordingMissionSystem>();
    World->SpawnActor<AVertigyroHangar>();
    // Needed for the hangar count to mean something: other tests here get a hangar with
    // helicopters present and none without.
    SpawnHelicopter("Only");
    StartCity();
    EXPECT_EQ(Count<AVertigyroTrafficSystemActor>(), 1);
    EXPECT_EQ(Count<AVertigyroMissionSystemActor>(), 1);
    EXPECT_EQ(Count<AVertigyroHangar>(), 1);
    EXPECT_EQ(GameMode->GetMissionSystem(), Placed);
    // With no session kind not even the reset is sent.
    EXPECT_TRUE(Missions()->Calls.empty());
}

TEST_F(VertigyroGameModeTest, SessionKindChoosesTheStart)
{
    const struct
    {
        EVertigyroSessionKind Kind;
        const char* Start;
    } Cases[] = {{EVertigyroSessionKind::Career, "CityJobs 7 0"}, {EVertigyroSessionKind::User, "UserCityJobs 0 0"}};
    for (const auto& Case : Cases)
    {
        // A world of its own for each case, because the start runs when play begins and the log
        // must hold one start.
        FTestWorld Fresh(false);
        AVertigyroGameMode* Mode = Fresh->SpawnActor<AVertigyroGameMode>();
        Mode->MissionSystemClass = AVertigyroRecordingMissionSystem::StaticClass();
        UVertigyroSessionSubsystem* FreshSession = Fresh.GameInstance->GetSubsystem<UVertigyroSessionSubsystem>();
        FreshSession->Kind = Case.Kind;
        // Set for both kinds on purpose: the career start passes the 7 on, while the user start
        // passes 0 whatever the index says.
        FreshSession->CareerCityIndex = 7;
        Fresh->BeginPlay();
        auto* Recorder = Cast<AVertigyroRecordingMissionSystem>(Mode->GetMissionSystem());
        ASSERT_NE(Recorder, nullptr);
        // No frame has run yet, so both calls come from BeginPlay, with the reset ahead of the
        // jobs.
        EXPECT_EQ(Recorder->Calls, (std::vector<std::string>{"Reset", Case.Start}));
    }
}

TEST_F(VertigyroGameModeTest, HelicoptersTakePadsInNameOrderAndThePilotStandsBesideTheFirst)
{
    std::vector<AVertigyroHelicopterPawn*> Helicopters;
    // Spawned out of order; "heli05" and "HELI05" compare equal.
    for (const char* Name : {"heli12", "heli03", "HELI05", "heli00", "heli01", "heli02", "heli04", "heli05", "heli07",
                             "heli08", "heli09", "heli10", "heli11"})
    {
        Helicopters.push_back(SpawnHelicopter(Name));
    }
    UVertigyroCareerSubsystem* Career = World.GameInstance->GetSubsystem<UVertigyroCareerSubsystem>();
    FVertigyroCareerCityTransfer Transfer;
    Transfer.bValid = true;
    Transfer.CareerEquipmentMask = 1;
    Career->SetPendingCityTransfer(Transfer);
    StartCity();

    // Thirteen craft are sorted by name and twelve get a pad, 0 to 11. The two named heli05 take
    // pads 5 and 6, which pushes heli12 to thirteenth place, so it stays where it was spawned.
    AVertigyroHelicopterPawn* Last = Helicopters.front();
    EXPECT_EQ(Last->GetActorLocation(), FVector(0.0, 0.0, 9000.0));
    // The vector keeps the order of spawning: index 3 is heli00, which gets pad 0, and index 1 is
    // heli03, which gets pad 3.
    AVertigyroHelicopterPawn* First = Helicopters[3];
    EXPECT_NEAR(First->GetActorLocation().X, Pad(0).X, 1e-6);
    EXPECT_NEAR(First->GetActorLocation().Y, Pad(0).Y, 1e-6);
    EXPECT_NEAR(Helicopters[1]->GetActorLocation().X, Pad(3).X, 1e-6);
    // The transfer is used up by the start, and its equipment ends on the craft at pad 0.
    EXPECT_FALSE(Career->PendingCityTransfer.bValid);
    EXPECT_EQ(First->EquipmentState.CareerEquipmentMask, 1);

    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    Pilot->GetSimpleCollisionCylinder(Radius, HalfHeight);
    // The pilot stands 0.75 * 400 = 300 units from the pad's centre, towards negative X.
    EXPECT_NEAR(Pilot->GetActorLocation().X, Pad(0).X - 0.75 * 400.0, 1e-3);
    // An actor's location is the middle of its cylinder, so half the height plus 4 leaves the feet
    // 4 units above the pad.
    EXPECT_NEAR(Pilot->GetActorLocation().Z, Pad(0).Z + HalfHeight + 4.0, 1e-3);
    EXPECT_EQ(Count<AVertigyroHangar>(), 1);
    EXPECT_EQ(Player->GetViewTarget(), Pilot);
}

TEST_F(VertigyroGameModeTest, TheHelicopterCameraIsPlacedAtOnceWhenTheCityStarts)
{
    AVertigyroHelicopterPawn* const Helicopter = SpawnHelicopter("heli00");
    Player->Possess(Helicopter);
    // The camera already settled at rest, then zoomed right out: a blend would still be on its way.
    Helicopter->ResetCamera();
    ASSERT_FLOAT_EQ(Helicopter->CameraBoom->TargetArmLength, 794.0f);
    // Moves the wanted arm length from the settled 794 to 2200, leaving the boom a long way to go.
    Helicopter->CameraZoomAlpha = 1.0f;
    StartCity();
    ASSERT_NEAR(Helicopter->GetActorLocation().X, Pad(0).X, 1e-6) << "the craft was moved to its pad";
    // The one frame lasted zero seconds, so a gradual blend could not have covered the distance
    // from 794; the length must have been set directly.
    EXPECT_FLOAT_EQ(Helicopter->CameraBoom->TargetArmLength, 2200.0f);
    EXPECT_EQ(Player->GetViewTarget(), Helicopter);
    EXPECT_TRUE(Player->PlayerCameraManager->GetCameraLocation().Equals(
        Helicopter->CameraComponent->GetComponentLocation(), 1e-3))
        << "the view stands where the camera is, not on its way from where the craft was";
}

TEST_F(VertigyroGameModeTest, WithoutAHelicopterTheTransferWaitsAndAPendingSaveIsReleasedAndReported)
{
    UVertigyroCareerSubsystem* Career = World.GameInstance->GetSubsystem<UVertigyroCareerSubsystem>();
    FVertigyroCareerCityTransfer Transfer;
    Transfer.bValid = true;
    Career->SetPendingCityTransfer(Transfer);
    UVertigyroSaveSubsystem* Save = World.GameInstance->GetSubsystem<UVertigyroSaveSubsystem>();
    Save->PendingLoadedGame = NewObject<UVertigyroSaveGame>(World.GameInstance, "PendingGame");
    Session->Kind = EVertigyroSessionKind::Career;
    // Keeps the world free of helicopters, which is the case under test.
    Pilot->bFindOrSpawnParkedHelicopterOnBeginPlay = false;
    // StartCity is not used because the state between the two steps is checked and changed here.
    World->BeginPlay();
    EXPECT_TRUE(Save->bPendingStageOneApplied);
    // Both ticks are switched off by hand, so that the release in the next frame has something to
    // switch back on.
    Missions()->SetActorTickEnabled(false);
    Traffic->SetActorTickEnabled(false);
    World.Tick(1, 0.0f);

    // No craft is there to receive the transfer, so it stays valid. The pending save, in contrast,
    // is dropped and its flag cleared even though the restore failed.
    EXPECT_TRUE(Career->PendingCityTransfer.bValid);
    EXPECT_EQ(Save->PendingLoadedGame, nullptr);
    EXPECT_FALSE(Save->bPendingStageOneApplied);
    EXPECT_TRUE(Missions()->IsActorTickEnabled());
    EXPECT_TRUE(Traffic->IsActorTickEnabled());
    EXPECT_EQ(GameMode->CityStartMessage, "The saved game could not be fully restored.");
    EXPECT_EQ(Count<AVertigyroHangar>(), 0);
}

TEST_F(VertigyroGameModeTest, FirebombRepeatsOneToThirtyTimes)
{
    StartCity();
    const struct
    {
        int32 Count;
        bool bBurnOut;
        std::size_t Calls;
    } Cases[] = {{0, false, 1}, {-5, false, 1}, {2, true, 4}, {1000, false, 30}};
    for (const auto& Case : Cases)
    {
        // Drops the calls of the case before, since the sizes below count one command.
        Missions()->Calls.clear();
        GameMode->VyrArsonFirebomb(Case.Count, Case.bBurnOut);
        EXPECT_EQ(Missions()->Calls.size(), Case.Calls) << Case.Count;
    }
    EXPECT_EQ(Missions()->Calls.back(), "Firebomb");
    // The burn-out comes after the firebomb and passes 61 seconds, just beyond the 60 second fuse.
    GameMode->VyrArsonFirebomb(1, true);
    EXPECT_EQ(Missions()->Calls.back(), "Ignitions 61 0");
}

TEST(VertigyroGameModeViewport, WorldRenderingIsOffUntilTheCityIsReadyAndBackOnAtEndPlay)
{
    // Needs a whole engine on a map, because the flag belongs to the engine's viewport and not to
    // the world.
    FTestEngineOnMap Engine;
    std::string Error;
    ASSERT_TRUE(Engine.Start("/Game/TestCityStart", AVertigyroGameMode::StaticClass(), nullptr, Error)) << Error;
    UWorld* World = GEngine->GetGameWorld();
    AVertigyroGameMode* Mode = Cast<AVertigyroGameMode>(World->GetAuthGameMode());
    ASSERT_NE(Mode, nullptr);
    EXPECT_TRUE(GEngine->GameViewport->bDisableWorldRendering);
    // Called directly, while the engine still runs, so the viewport is there to be looked at
    // afterwards. The flag would otherwise outlast the game mode and leave the world undrawn.
    Mode->EndPlay(EEndPlayReason::Quit);
    EXPECT_FALSE(GEngine->GameViewport->bDisableWorldRendering);
    Engine.Stop();
}
