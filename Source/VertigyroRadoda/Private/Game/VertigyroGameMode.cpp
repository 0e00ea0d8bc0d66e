/*
 * Brings a city up for play behind the loading screen. BeginPlay stops world drawing, sees to the
 * traffic and mission actors, starts the session's jobs and gives a pending save its first stage.
 * One tick later OnCityReady parks the helicopters, places pilot and hangar, and runs the second
 * stage or gives the save up. FinishCityStart then settles the camera, turns drawing back on and
 * hides the loading screen. The bDisabledWorldRendering flag records that drawing was switched off
 * here, so EndPlay can undo it if the start never finished.
 */
#include "Game/VertigyroGameMode.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Hangar/VertigyroHangar.h"
#include "Core/Logging/LogMacros.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/Loading/VertigyroLoadingSubsystem.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroPlayerController.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/GameplayStatics.h"
#include "World/TimerManager.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <vector>

IMPLEMENT_CLASS(AVertigyroGameMode);

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroCityStart, Log, All);

namespace
{
constexpr int32 LoadingStepCityReady = 14;
// OnCityReady keeps one bit for each slot in a uint32, so this must not go above 32.
constexpr int32 HelipadSlotCount = 12;
// A share of the tile size: with tiles of 400 the pilot stands 300 behind the pad.
constexpr float PilotBehindPadTiles = 0.75f;
// Used when the traffic actor has no city to ask for its tile size.
constexpr float TileSizeWithoutCity = 400.0f;
// Keeps the pilot's feet just clear of the pad.
constexpr double PilotLiftCm = 4.0;
const char* const RestoreFailedMessage = "The saved game could not be fully restored.";

template <typename T> T* GetGameInstanceSubsystem(const AActor& Actor)
{
    const UWorld* const World = Actor.GetWorld();
    return World ? UGameInstance::GetSubsystem<T>(World->GetGameInstance()) : nullptr;
}

bool IsUsable(const UClass* Class, const UClass* Base)
{
    return Class && Class->IsChildOf(Base);
}

UGameViewportClient* GetGameViewport()
{
    return GEngine ? GEngine->GameViewport : nullptr;
}

// Sorting makes the order independent of how the world happens to list its actors. The front
// helicopter is the one that receives a career loadout, and pads are handed out in this order.
std::vector<AVertigyroHelicopterPawn*> GetHelicoptersByName(UWorld* World)
{
    std::vector<AVertigyroHelicopterPawn*> Helicopters;
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        Helicopters.push_back(*It);
    }
    SortHelicoptersByName(Helicopters);
    return Helicopters;
}

// Spawning must not fail because something already stands at the spot, as several actors are
// created at the origin.
FActorSpawnParameters AlwaysSpawn()
{
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    return Parameters;
}

// With lag off for one zero-length tick the arm lands on its target at once.
void SnapSpringArms(APawn& Pawn)
{
    std::vector<USpringArmComponent*> Arms;
    Pawn.GetComponents(Arms);
    for (USpringArmComponent* const Arm : Arms)
    {
        // The lag settings are remembered for each arm, so one that had lag off before does not
        // come back with it on.
        const bool bLag = Arm->bEnableCameraLag;
        const bool bRotationLag = Arm->bEnableCameraRotationLag;
        Arm->bEnableCameraLag = false;
        Arm->bEnableCameraRotationLag = false;
        Arm->TickComponent(0.0f, LEVELTICK_All, nullptr);
        Arm->bEnableCameraLag = bLag;
        Arm->bEnableCameraRotationLag = bRotationLag;
    }
}
} // namespace

AVertigyroGameMode::AVertigyroGameMode()
{
    // These are defaults only; BeginPlay and SpawnOrFindHangar check the traffic, mission and
    // hangar classes again before they spawn from them.
    PlayerControllerClass = AVertigyroPlayerController::StaticClass();
    DefaultPawnClass = AVertigyroOnFootPawn::StaticClass();
    MissionSystemClass = AVertigyroMissionSystemActor::StaticClass();
    TrafficSystemClass = AVertigyroTrafficSystemActor::StaticClass();
    HangarClass = AVertigyroHangar::StaticClass();
}

void PushSessionCityFile(UWorld* World)
{
    if (!World)
    {
        return;
    }
    const UVertigyroSessionSubsystem* const Session = UVertigyroSessionSubsystem::Get(World->GetGameInstance());
    const bool bCityGame =
        Session && (Session->Kind == EVertigyroSessionKind::Career || Session->Kind == EVertigyroSessionKind::User);
    // Outside a career or user game the city actors are handed an empty path, not whatever the
    // session still holds.
    const std::string Path = bCityGame ? Session->CityFilePath : std::string();
    for (TActorIterator<AUrbanexCityActor> It(World); It; ++It)
    {
        It->SetSessionCityFilePath(Path);
    }
}

void AVertigyroGameMode::StartPlay()
{
    // Has to run before the base class starts play, so that the city actors already know their
    // file when their own BeginPlay runs.
    PushSessionCityFile(GetWorld());
    Super::StartPlay();
}

void AVertigyroGameMode::BeginPlay()
{
    if (UVertigyroLoadingSubsystem* const Loading = GetGameInstanceSubsystem<UVertigyroLoadingSubsystem>(*this))
    {
        Loading->ShowLoadingScreen();
    }
    if (UGameViewportClient* const Viewport = GetGameViewport())
    {
        // Nothing of the half-built city is drawn until FinishCityStart or EndPlay clears this.
        Viewport->bDisableWorldRendering = true;
        bDisabledWorldRendering = true;
    }
    Super::BeginPlay();
    UWorld* const World = GetWorld();
    if (!World)
    {
        return;
    }

    // A level may already contain a traffic actor; it is then kept and no second one is spawned.
    if (bSpawnTrafficSystem && IsUsable(TrafficSystemClass.Get(), AVertigyroTrafficSystemActor::StaticClass()) &&
        !UGameplayStatics::GetActorOfClass(World, TrafficSystemClass.Get()))
    {
        World->SpawnActor<AVertigyroTrafficSystemActor>(TrafficSystemClass.Get(), FVector::ZeroVector,
                                                        FRotator::ZeroRotator, AlwaysSpawn());
    }
    if (bSpawnMissionSystem && IsUsable(MissionSystemClass.Get(), AVertigyroMissionSystemActor::StaticClass()))
    {
        AVertigyroMissionSystemActor* Found =
            Cast<AVertigyroMissionSystemActor>(UGameplayStatics::GetActorOfClass(World, MissionSystemClass.Get()));
        if (!Found)
        {
            Found = World->SpawnActor<AVertigyroMissionSystemActor>(MissionSystemClass.Get(), FVector::ZeroVector,
                                                                    FRotator::ZeroRotator, AlwaysSpawn());
        }
        // Stays null when the spawn fails; GetMissionSystem then searches the world again.
        MissionSystem = Found;
    }

    const UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>(*this);
    // Without a chosen game, no jobs are started and no save is applied.
    if (Session && Session->Kind != EVertigyroSessionKind::None)
    {
        if (AVertigyroMissionSystemActor* const Missions = GetMissionSystem())
        {
            Missions->ResetSessionToPending();
            if (Session->Kind == EVertigyroSessionKind::Career)
            {
                Missions->StartCityJobs(Session->CareerCityIndex, false);
            }
            else
            {
                Missions->StartUserCityJobs(0, false);
            }
            if (UVertigyroSaveSubsystem* const Save = GetGameInstanceSubsystem<UVertigyroSaveSubsystem>(*this))
            {
                // Comes after the jobs are started, because the saved city record has to replace
                // the fresh one and not be replaced by it. The result needs no check here: when
                // stage one did not run, stage two refuses and OnCityReady releases the save.
                Save->ApplyPendingToMissionSystem(Missions);
            }
        }
    }
    // Waiting one tick lets the actors in the world finish their own BeginPlay before they are
    // moved about.
    ScheduleForNextTick(&AVertigyroGameMode::OnCityReady);
}

void AVertigyroGameMode::ScheduleForNextTick(void (AVertigyroGameMode::*Method)())
{
    if (UWorld* const World = GetWorld())
    {
        World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, Method));
    }
}

void AVertigyroGameMode::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // After a finished start the flag is already false, and drawing is left alone.
    if (bDisabledWorldRendering)
    {
        if (UGameViewportClient* const Viewport = GetGameViewport())
        {
            Viewport->bDisableWorldRendering = false;
        }
        bDisabledWorldRendering = false;
    }
    Super::EndPlay(EndPlayReason);
}

AVertigyroMissionSystemActor* AVertigyroGameMode::GetMissionSystem()
{
    AVertigyroMissionSystemActor* Live = MissionSystem.Get();
    // An actor on its way out counts as gone. The search that follows takes any mission system,
    // not just one of MissionSystemClass.
    if (!Live || Live->IsActorBeingDestroyed())
    {
        Live = Cast<AVertigyroMissionSystemActor>(
            UGameplayStatics::GetActorOfClass(this, AVertigyroMissionSystemActor::StaticClass()));
        MissionSystem = Live;
    }
    return Live;
}

void AVertigyroGameMode::OnCityReady()
{
    SetLoadingScreenStep(this, LoadingStepCityReady);
    UWorld* const World = GetWorld();
    AVertigyroTrafficSystemActor* const Traffic =
        World ? Cast<AVertigyroTrafficSystemActor>(
                    UGameplayStatics::GetActorOfClass(World, AVertigyroTrafficSystemActor::StaticClass()))
              : nullptr;
    UVertigyroSaveSubsystem* const Save = GetGameInstanceSubsystem<UVertigyroSaveSubsystem>(*this);
    // Noted before the restore, because applying the save can forget the pending game and the test
    // below would then miss it.
    const bool bSavePending = Save && Save->PendingLoadedGame;
    bool bRestored = false;

    AVertigyroHelicopterPawn* First = nullptr;
    FVector StartLocation = FVector::ZeroVector;
    if (Traffic)
    {
        // Bit n stands for pad n. With pads 0 and 1 given out the mask is 3, so the next
        // helicopter gets slot 2 and the mask becomes 7.
        uint32 TakenSlots = 0;
        for (AVertigyroHelicopterPawn* const Helicopter : GetHelicoptersByName(World))
        {
            int32 Slot = 0;
            while (Slot < HelipadSlotCount && (TakenSlots & (1u << Slot)) != 0)
            {
                ++Slot;
            }
            FVector Pad;
            // With no slot left, or no such pad in this city, the helicopter stays where it is.
            if (Slot == HelipadSlotCount || !Traffic->GetHelipadLocation(Slot, Pad))
            {
                continue;
            }
            TakenSlots |= 1u << Slot;
            Helicopter->TeleportTo(Pad, 0.0f);
            if (!First)
            {
                First = Helicopter;
                StartLocation = Pad;
            }
        }
    }

    // Without traffic or a parked helicopter this whole part is skipped; a pending save then
    // counts as not restored and is released below.
    if (First)
    {
        const APlayerController* const Player = World->GetFirstPlayerController();
        APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
        // A player who already sits in the first helicopter was moved along with it and must not
        // be set down behind the pad.
        if (Pawn && Pawn != First)
        {
            const AUrbanexCityActor* const City = Traffic->GetCityActor();
            const float TileSize = City ? City->GetTileSize() : TileSizeWithoutCity;
            float Radius = 0.0f;
            float HalfHeight = 0.0f;
            Pawn->GetSimpleCollisionCylinder(Radius, HalfHeight);
            // The cylinder's half height lifts the pawn's centre so that its feet are near the
            // ground. For a pad at X 1000, Z 0, tiles of 400 and a half height of 90, the pilot
            // goes to X 700, Z 94.
            const FVector PilotLocation(StartLocation.X - PilotBehindPadTiles * TileSize, StartLocation.Y,
                                        StartLocation.Z + HalfHeight + PilotLiftCm);
            Pawn->TeleportTo(PilotLocation, FRotator::ZeroRotator, false, true);
            // From here on the hangar is placed by the pilot's spot, not by the pad.
            StartLocation = PilotLocation;
        }
        SpawnOrFindHangar(Traffic, StartLocation);
        // The restore runs after all of the placing above, so saved positions win over the start
        // positions.
        bRestored = ApplyPendingStartState(World);
    }

    // The city never stays frozen waiting for a restore that cannot finish.
    if (bSavePending && !bRestored)
    {
        Save->ReleasePendingLoad(World);
        CityStartMessage = RestoreFailedMessage;
        UE_LOG(LogVertigyroCityStart, Warning, "%s", RestoreFailedMessage);
    }
    // Reached on every path, with or without traffic or a restored save, so the loading screen
    // cannot be left standing.
    FinishCityStart();
}

void AVertigyroGameMode::SpawnOrFindHangar(AVertigyroTrafficSystemActor* TrafficSystem, const FVector& Location)
{
    UWorld* const World = GetWorld();
    if (!bSpawnHangar || !World || !TrafficSystem || !IsUsable(HangarClass.Get(), AVertigyroHangar::StaticClass()))
    {
        return;
    }
    AVertigyroHangar* Hangar = Cast<AVertigyroHangar>(UGameplayStatics::GetActorOfClass(World, HangarClass.Get()));
    if (!Hangar)
    {
        Hangar = World->SpawnActor<AVertigyroHangar>(HangarClass.Get(), Location, FRotator::ZeroRotator, AlwaysSpawn());
        if (!Hangar)
        {
            return;
        }
    }
    // A hangar that was already in the level is moved too, not only a new one.
    Hangar->PlaceAtAirport(TrafficSystem, Location);
}

bool AVertigyroGameMode::ApplyPendingStartState(UWorld* World)
{
    UVertigyroSaveSubsystem* const Save = GetGameInstanceSubsystem<UVertigyroSaveSubsystem>(*this);
    // The save comes before the career transfer, and the return value speaks for the save alone.
    const bool bRestored = Save && Save->ApplyPendingToWorld(World);
    UVertigyroCareerSubsystem* const Career = GetGameInstanceSubsystem<UVertigyroCareerSubsystem>(*this);
    if (!Career || !Career->PendingCityTransfer.bValid)
    {
        return bRestored;
    }
    // Listed after the restore, since that may have spawned parked helicopters.
    const std::vector<AVertigyroHelicopterPawn*> Helicopters = GetHelicoptersByName(World);
    // With no helicopter to receive it, the transfer is left pending and not thrown away.
    if (Helicopters.empty())
    {
        return bRestored;
    }
    // A reference into the career subsystem, so the transfer may be cleared only after the loadout
    // has been applied.
    const FVertigyroCareerCityTransfer& Transfer = Career->PendingCityTransfer;
    Helicopters.front()->ApplyCareerLoadout(Transfer.ActiveHelicopterTypeIndex, Transfer.CareerEquipmentMask,
                                            Transfer.CareerTearGasRounds);
    Career->ClearPendingCityTransfer();
    return bRestored;
}

void AVertigyroGameMode::FinishCityStart()
{
    UWorld* const World = GetWorld();
    APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr;
    if (APawn* const Pawn = Player ? Player->GetPawn() : nullptr)
    {
        if (AVertigyroHelicopterPawn* const Helicopter = Cast<AVertigyroHelicopterPawn>(Pawn))
        {
            Helicopter->ResetCamera();
        }
        // The arms have to be in place before the camera is updated below, or the first visible
        // frame would show it still catching up.
        SnapSpringArms(*Pawn);
        // A blend time of zero switches the view at once.
        Player->SetViewTargetWithBlend(Pawn, 0.0f, VTBlend_Linear, 0.0f, false);
        if (APlayerCameraManager* const Camera = Player->PlayerCameraManager)
        {
            // Marks a cut, so the jump from the old view is not treated as camera movement; the
            // zero-length update then takes up the new view before anything is drawn.
            Camera->SetGameCameraCutThisFrame();
            Camera->UpdateCamera(0.0f);
        }
    }
    // Drawing comes back only once the camera is settled, and before the loading screen goes away.
    if (bDisabledWorldRendering)
    {
        if (UGameViewportClient* const Viewport = GetGameViewport())
        {
            Viewport->bDisableWorldRendering = false;
        }
    }
    bDisabledWorldRendering = false;
    if (UVertigyroLoadingSubsystem* const Loading = GetGameInstanceSubsystem<UVertigyroLoadingSubsystem>(*this))
    {
        Loading->HideLoadingScreen();
    }
    // A restore that failed is told, never passed off as the saved game.
    if (AVertigyroPlayerController* const Controller = Cast<AVertigyroPlayerController>(Player))
    {
        Controller->ShowCityStartMessage(CityStartMessage);
    }
}
