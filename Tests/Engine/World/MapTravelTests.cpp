/*
 * Starts an engine on two small registered maps and checks possession, the camera, travel, console
 * commands and pausing. Travel is only requested by OpenLevel; the next engine tick carries it out
 * and replaces the world, while the game instance lives on. Actors, the world subsystem and the
 * map delegates all write to one log, so the order of a whole travel can be compared at once.
 */
#include "Core/Console/IConsoleManager.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/Engine.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/GameplayStatics.h"
#include "World/MapRegistry.h"
#include "World/Subsystems/GameInstanceSubsystem.h"
#include "World/Subsystems/WorldSubsystem.h"
#include "World/World.h"
#include "World/WorldDelegates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// World subsystems are created for a world without being asked for, so this flag keeps the test's
// own out of worlds made while the fixture is not active.
bool GTravelTestEnabled = false;
std::vector<std::string> GTravelLog;

class ATravelProbe : public AActor
{
    DECLARE_CLASS(ATravelProbe, AActor)
    ATravelProbe() { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
    void BeginPlay() override
    {
        Super::BeginPlay();
        GTravelLog.push_back(GetWorld()->GetMapName() + ".Probe.BeginPlay");
    }
    // Logged before the parent class runs and with the world's name, which tells the old map's
    // probe from the new one's. The reason is written as its number.
    void EndPlay(EEndPlayReason::Type Reason) override
    {
        GTravelLog.push_back(GetWorld()->GetMapName() + ".Probe.EndPlay" + std::to_string(static_cast<int>(Reason)));
        Super::EndPlay(Reason);
    }
};

// The root component gives the pawn a location, which the camera test sets and reads back.
class ATravelTestPawn : public APawn
{
    DECLARE_CLASS(ATravelTestPawn, APawn)
    ATravelTestPawn() { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};

class ATravelTestGameMode : public AGameModeBase
{
    DECLARE_CLASS(ATravelTestGameMode, AGameModeBase)
    ATravelTestGameMode() { DefaultPawnClass = ATravelTestPawn::StaticClass(); }
    // Doubling makes the second argument visible in the result. LastCount starts at -1, a value no
    // command in these tests stores.
    void VyrTestSetCount(int32 Count, bool bDouble) { LastCount = bDouble ? Count * 2 : Count; }
    int32 LastCount = -1;
};

class UTravelTestWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UTravelTestWorldSubsystem, UWorldSubsystem)
    bool ShouldCreateSubsystem(UObject* Outer) const override
    {
        (void)Outer;
        return GTravelTestEnabled;
    }
    void Deinitialize() override { GTravelLog.push_back(GetWorld()->GetMapName() + ".WorldSubsystem.Deinit"); }
};

// Belongs to the game instance and not to a world, so its value has to survive travel.
class UTravelTestSessionSubsystem : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UTravelTestSessionSubsystem, UGameInstanceSubsystem)
    int32 CareerCityIndex = 0;
};

// Registered during static initialisation, before the tests run. The template arguments have to
// match the member function's class and parameters, as they decide how the console text is
// converted.
const TAutoExecFunction<ATravelTestGameMode, int32, bool>
    VyrTestSetCount("VyrTestSetCount", &ATravelTestGameMode::VyrTestSetCount, "Stores a count (test only).");

class MapTravelTest : public ::testing::Test
{
protected:
    // The flag and both maps have to be ready before Start, which already opens the default map
    // and creates its subsystems. The delegates are added afterwards, so the log has no PreLoadMap
    // or PostLoadMap entry for the first map.
    void SetUp() override
    {
        GTravelTestEnabled = true;
        GTravelLog.clear();
        for (const char* Path : {"/Game/TestTravelFrontEnd", "/Game/TestTravelCity"})
        {
            FMapDefinition Map;
            Map.Path = Path;
            Map.GameMode = ATravelTestGameMode::StaticClass();
            Map.PlacedActors.push_back({ATravelProbe::StaticClass(), FTransform(FVector(0, 0, 100)), "Probe", {}});
            FMapRegistry::Get().Register(Map);
        }
        GEngine = NewObject<UEngine>(nullptr, "TestEngine");
        GEngine->GameDefaultMap = "/Game/TestTravelFrontEnd";
        GEngine->Init();
        std::string Error;
        ASSERT_TRUE(GEngine->Start(Error)) << Error;
        PreLoad = FCoreUObjectDelegates::PreLoadMap.AddLambda([](const std::string& Map)
                                                              { GTravelLog.push_back("PreLoadMap " + Map); });
        PostLoad = FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda(
            [](UWorld* World) { GTravelLog.push_back("PostLoadMap " + World->GetMapName()); });
    }
    // The delegates go first, then the engine, and the maps are unregistered only when no world
    // uses them. What the shutdown itself logs is cleared by the next SetUp.
    void TearDown() override
    {
        FCoreUObjectDelegates::PreLoadMap.Remove(PreLoad);
        FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(PostLoad);
        GEngine->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
        GEngine = nullptr;
        FMapRegistry::Get().Unregister("/Game/TestTravelFrontEnd");
        FMapRegistry::Get().Unregister("/Game/TestTravelCity");
        GTravelTestEnabled = false;
    }
    // Asks the engine again on each call, because travel replaces the world and a kept pointer
    // would go stale.
    UWorld* World() const { return GEngine->GetGameWorld(); }

    FDelegateHandle PreLoad;
    FDelegateHandle PostLoad;
};
} // namespace

IMPLEMENT_CLASS(ATravelProbe);
IMPLEMENT_CLASS(ATravelTestPawn);
IMPLEMENT_CLASS(ATravelTestGameMode);
IMPLEMENT_CLASS(UTravelTestWorldSubsystem);
IMPLEMENT_CLASS(UTravelTestSessionSubsystem);

TEST_F(MapTravelTest, OpeningAMapGivesThePlayerAPossessedPawnAndCamera)
{
    UWorld* FrontEnd = World();
    ASSERT_NE(FrontEnd, nullptr);
    EXPECT_EQ(FrontEnd->GetMapName(), "TestTravelFrontEnd");
    EXPECT_TRUE(FrontEnd->HasBegunPlay());
    ASSERT_NE(FrontEnd->GetAuthGameMode<ATravelTestGameMode>(), nullptr);
    APlayerController* Player = UGameplayStatics::GetPlayerController(FrontEnd, 0);
    ASSERT_NE(Player, nullptr);
    ATravelTestPawn* Pawn = Cast<ATravelTestPawn>(Player->GetPawn());
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(Pawn->GetController(), Player);
    EXPECT_EQ(Player->GetViewTarget(), Pawn);
    Pawn->SetActorLocation(FVector(10, 20, 30));
    GEngine->Tick(0.016f);
    // The camera manager takes up the pawn's new position during the tick and adds the eye height
    // to Z.
    EXPECT_EQ(Player->PlayerCameraManager->GetCameraLocation(), FVector(10, 20, 30 + Pawn->BaseEyeHeight));

    Player->SetViewTargetWithBlend(FrontEnd->GetAuthGameMode(), 1.0f, VTBlend_Linear);
    GEngine->Tick(0.5f);
    const FVector Halfway = Player->PlayerCameraManager->GetCameraLocation();
    // The game mode sits at the origin, so halfway through the one-second linear blend the height
    // is half of the starting one.
    EXPECT_NEAR(Halfway.Z, (30 + Pawn->BaseEyeHeight) * 0.5, 1e-3);
    // Brings the blend to 1.1 seconds, past its end, so the new target is fully in place.
    GEngine->Tick(0.6f);
    EXPECT_EQ(Player->GetViewTarget(), FrontEnd->GetAuthGameMode());
}

TEST_F(MapTravelTest, TravelHappensAtTheEndOfTheFrameAndReplacesTheWorld)
{
    UWorld* FrontEnd = World();
    // Weak pointers can still be asked after the travel whether their object lives; the plain
    // FrontEnd pointer must not be followed by then.
    const TWeakObjectPtr<UWorld> WeakFrontEnd(FrontEnd);
    const TWeakObjectPtr<ATravelProbe> OldProbe(*TActorIterator<ATravelProbe>(FrontEnd));
    UTravelTestSessionSubsystem* Session = GEngine->GetGameInstance()->GetSubsystem<UTravelTestSessionSubsystem>();
    ASSERT_NE(Session, nullptr);
    // Differs from the default 0, so a newly created subsystem could not pass for the old one.
    Session->CareerCityIndex = 12;
    const UTravelTestWorldSubsystem* OldWorldSubsystem = FrontEnd->GetSubsystem<UTravelTestWorldSubsystem>();
    ASSERT_NE(OldWorldSubsystem, nullptr);
    // The first map's probe logged its BeginPlay during SetUp, which would spoil the exact
    // comparison below.
    GTravelLog.clear();

    UGameplayStatics::OpenLevel(OldProbe.Get(), "/Game/TestTravelCity");
    EXPECT_EQ(World(), FrontEnd) << "nothing moves before the frame ends";
    GEngine->Tick(0.016f);

    UWorld* City = World();
    ASSERT_NE(City, nullptr);
    EXPECT_EQ(City->GetMapName(), "TestTravelCity");
    EXPECT_FALSE(WeakFrontEnd.IsValid());
    EXPECT_FALSE(OldProbe.IsValid());
    EXPECT_EQ(GEngine->GetGameInstance()->GetSubsystem<UTravelTestSessionSubsystem>(), Session);
    EXPECT_EQ(Session->CareerCityIndex, 12);
    EXPECT_NE(City->GetSubsystem<UTravelTestWorldSubsystem>(), nullptr);
    // The load is announced while the old world still exists. Then its actors end play before its
    // subsystems shut down, and the new map's actors have begun play by the time PostLoadMap is
    // sent. The 1 after EndPlay is the reason given for travel.
    EXPECT_EQ(GTravelLog,
              (std::vector<std::string>{"PreLoadMap /Game/TestTravelCity", "TestTravelFrontEnd.Probe.EndPlay1",
                                        "TestTravelFrontEnd.WorldSubsystem.Deinit", "TestTravelCity.Probe.BeginPlay",
                                        "PostLoadMap TestTravelCity"}));
}

TEST_F(MapTravelTest, TravelToAnUnknownMapKeepsTheWorld)
{
    UWorld* FrontEnd = World();
    UGameplayStatics::OpenLevel(FrontEnd, "/Game/NoSuchMap");
    // The unknown map is noticed here at the latest. The current world is kept, and the error
    // names the path that was asked for.
    GEngine->Tick(0.016f);
    EXPECT_EQ(World(), FrontEnd);
    EXPECT_NE(GEngine->GetLastTravelError().find("/Game/NoSuchMap"), std::string::npos);
}

TEST_F(MapTravelTest, ConsoleReachesExecFunctionsAndQuit)
{
    ATravelTestGameMode* GameMode = World()->GetAuthGameMode<ATravelTestGameMode>();
    std::string Output;
    // The name matches regardless of case, and 21 with true is stored as 42.
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("vyrtestsetcount 21 true", Output));
    EXPECT_EQ(GameMode->LastCount, 42);
    // The command is found, so the console reports it as handled, but x is no number and the
    // stored 42 does not change.
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("VyrTestSetCount x", Output));
    EXPECT_EQ(GameMode->LastCount, 42);
    EXPECT_FALSE(GEngine->IsExitRequested());
    // The list is split at the semicolon and both commands take effect; quit only raises the exit
    // request, so the engine can still be examined.
    EXPECT_TRUE(IConsoleManager::Get().ExecuteCommandList("VyrTestSetCount 1 false; quit"));
    EXPECT_EQ(GameMode->LastCount, 1);
    EXPECT_TRUE(GEngine->IsExitRequested());
}

TEST_F(MapTravelTest, PausingThroughThePlayerControllerStopsTheGameClock)
{
    APlayerController* Player = World()->GetFirstPlayerController();
    GEngine->Tick(0.5f);
    ASSERT_TRUE(Player->SetPause(true));
    EXPECT_TRUE(UGameplayStatics::IsGamePaused(Player));
    GEngine->Tick(0.5f);
    // Of the two ticks of 0.5 seconds, the paused one counts for real time only. The third tick,
    // after resuming, brings game time to 1.0.
    EXPECT_DOUBLE_EQ(World()->GetTimeSeconds(), 0.5);
    EXPECT_DOUBLE_EQ(World()->GetRealTimeSeconds(), 1.0);
    ASSERT_TRUE(Player->SetPause(false));
    GEngine->Tick(0.5f);
    EXPECT_DOUBLE_EQ(World()->GetTimeSeconds(), 1.0);
}
