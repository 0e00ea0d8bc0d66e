/*
 * Takes a player from login to a possessed pawn and keeps the list of who paused the game. Login
 * spawns the controller; PostLogin passes it to RestartPlayer, which looks for a start, spawns and
 * possesses a pawn if there is none, and then sets the view direction. These steps call each other
 * through virtual methods, so a derived mode can replace one and keep the rest. The constructors
 * and class registrations of the player start and the default pawn live here too.
 */
#include "World/GameFramework/GameModeBase.h"

#include "Collision/CollisionProfile.h"
#include "World/ActorIterator.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/DefaultPawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameFramework/PlayerStart.h"
#include "World/World.h"

#include <algorithm>

IMPLEMENT_CLASS(AGameModeBase);
IMPLEMENT_CLASS(APlayerStart);
IMPLEMENT_CLASS(ADefaultPawn);

APlayerStart::APlayerStart()
{
    CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>("CollisionCapsule");
    CapsuleComponent->InitCapsuleSize(40.0f, 92.0f);
    RootComponent = CapsuleComponent;
    // The start is only a marker for a place and a yaw, so it stays hidden.
    bHidden = true;
}

ADefaultPawn::ADefaultPawn()
{
    CollisionComponent = CreateDefaultSubobject<USphereComponent>("CollisionComponent0");
    CollisionComponent->InitSphereRadius(35.0f);
    CollisionComponent->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
    RootComponent = CollisionComponent;
    // Zero eye height makes GetPawnViewLocation return the centre of the sphere.
    BaseEyeHeight = 0.0f;
    // Pitch and yaw follow the controller through FaceRotation; roll is not enabled here.
    bUseControllerRotationPitch = true;
    bUseControllerRotationYaw = true;
}

AGameModeBase::AGameModeBase()
{
    // Defaults that a derived mode or a caller may replace before login; a null controller class
    // falls back to APlayerController, while a null pawn class means no pawn is spawned.
    PlayerControllerClass = APlayerController::StaticClass();
    DefaultPawnClass = ADefaultPawn::StaticClass();
    bHidden = true;
}

void AGameModeBase::InitGame(const std::string& MapName, const std::string& Options, std::string& OutErrorMessage)
{
    (void)MapName;
    // The options are kept whole and unparsed for GetOptionsString.
    OptionsString = Options;
    OutErrorMessage.clear();
}

void AGameModeBase::StartPlay()
{
    bMatchStarted = true;
}

APlayerController* AGameModeBase::Login(const std::string& Options, std::string& OutErrorMessage)
{
    (void)Options;
    // Clearing first means a non-empty message after the call always belongs to this login.
    OutErrorMessage.clear();
    APlayerController* NewPlayer = SpawnPlayerController();
    if (!NewPlayer)
    {
        OutErrorMessage = "Failed to spawn the player controller";
    }
    return NewPlayer;
}

APlayerController* AGameModeBase::SpawnPlayerController()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    FActorSpawnParameters Parameters;
    Parameters.Instigator = GetInstigator();
    // A controller must come into being whatever occupies the spawn point, so collision is not
    // allowed to stop it.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const UClass* ControllerClass =
        PlayerControllerClass ? PlayerControllerClass.Get() : APlayerController::StaticClass();
    return World->SpawnActor<APlayerController>(ControllerClass, Parameters);
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
    if (NewPlayer)
    {
        RestartPlayer(NewPlayer);
    }
}

AActor* AGameModeBase::ChoosePlayerStart(AController* Player)
{
    (void)Player;
    // The first start the iterator yields wins, so with several starts the choice follows
    // iteration order. Override this to pick by player.
    for (TActorIterator<APlayerStart> It(GetWorld()); It; ++It)
    {
        return *It;
    }
    return nullptr;
}

AActor* AGameModeBase::FindPlayerStart(AController* Player, const std::string& IncomingName)
{
    // A name picks the first start whose tag equals it. An empty or unmatched name falls through
    // to ChoosePlayerStart, so a wrong name does not by itself leave the player without a start.
    if (!IncomingName.empty())
    {
        for (TActorIterator<APlayerStart> It(GetWorld()); It; ++It)
        {
            if (It->PlayerStartTag == FName(IncomingName))
            {
                return *It;
            }
        }
    }
    return ChoosePlayerStart(Player);
}

UClass* AGameModeBase::GetDefaultPawnClassForController(AController* InController)
{
    (void)InController;
    return DefaultPawnClass;
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
    if (!NewPlayer || NewPlayer->IsActorBeingDestroyed())
    {
        return;
    }
    AActor* StartSpot = FindPlayerStart(NewPlayer);
    FRotator StartRotation = FRotator::ZeroRotator;
    if (StartSpot)
    {
        // Only yaw is taken, so a tilted start does not tilt the view: pitch 10, yaw 90 gives a
        // control rotation of pitch 0, yaw 90.
        StartRotation.Yaw = StartSpot->GetActorRotation().Yaw;
    }
    // A controller that already has a pawn keeps it where it stands; only its control rotation is
    // reset below.
    if (!NewPlayer->GetPawn() && GetDefaultPawnClassForController(NewPlayer))
    {
        SpawnDefaultPawnFor(NewPlayer, StartSpot);
    }
    FinishRestartPlayer(NewPlayer, StartRotation);
}

APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot)
{
    // Without a start the pawn spawns at the default transform.
    FTransform SpawnTransform;
    if (StartSpot)
    {
        SpawnTransform =
            FTransform(FRotator(0.0, StartSpot->GetActorRotation().Yaw, 0.0), StartSpot->GetActorLocation());
    }
    APawn* Pawn = SpawnDefaultPawnAtTransform(NewPlayer, SpawnTransform);
    if (Pawn)
    {
        // NewPlayer must not be null here. Possessing now lets FinishRestartPlayer find the pawn.
        NewPlayer->Possess(Pawn);
    }
    return Pawn;
}

APawn* AGameModeBase::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
    UWorld* World = GetWorld();
    // The class is asked for again after RestartPlayer's check, so an override should give the
    // same answer both times.
    UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
    if (!World || !PawnClass)
    {
        return nullptr;
    }
    FActorSpawnParameters Parameters;
    Parameters.Instigator = GetInstigator();
    // A blocked start shifts the pawn if it can, and spawns it anyway if it cannot.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    return World->SpawnActor<APawn>(PawnClass, SpawnTransform, Parameters);
}

void AGameModeBase::FinishRestartPlayer(AController* NewPlayer, const FRotator& StartRotation)
{
    // No pawn means the spawn failed or no class was set, and the control rotation is left alone.
    if (NewPlayer && NewPlayer->GetPawn())
    {
        NewPlayer->SetControlRotation(StartRotation);
    }
}

int32 AGameModeBase::GetNumPlayers() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<int32>(World->GetPlayerControllers().size()) : 0;
}

bool AGameModeBase::SetPause(APlayerController* PC)
{
    if (!AllowPausing(PC))
    {
        return false;
    }
    const TWeakObjectPtr<APlayerController> Weak(PC);
    // Each controller is listed once, so pausing twice still counts as one pauser.
    if (std::find(Pausers.begin(), Pausers.end(), Weak) == Pausers.end())
    {
        Pausers.push_back(Weak);
    }
    if (UWorld* World = GetWorld())
    {
        World->SetPaused(true);
    }
    return true;
}

bool AGameModeBase::ClearPause()
{
    Pausers.clear();
    if (UWorld* World = GetWorld())
    {
        World->SetPaused(false);
    }
    return true;
}

bool AGameModeBase::IsPaused() const
{
    const UWorld* World = GetWorld();
    return World && World->IsPaused();
}

int32 AGameModeBase::GetNumPausers() const
{
    return static_cast<int32>(Pausers.size());
}
