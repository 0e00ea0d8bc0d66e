#include "World/GameFramework/PlayerController.h"

#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerCameraManager.h"
#include "World/World.h"

IMPLEMENT_CLASS(APlayerController);

APlayerController::APlayerController()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bTickEvenWhenPaused = true;
    PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
}

void APlayerController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    if (!IsActorBeingDestroyed())
    {
        SpawnPlayerCameraManager();
        if (UWorld* World = GetWorld())
        {
            World->AddController(this);
        }
    }
}

void APlayerController::BeginPlay()
{
    Super::BeginPlay();
    SetupInputComponent();
}

void APlayerController::SpawnPlayerCameraManager()
{
    UWorld* World = GetWorld();
    if (!World || PlayerCameraManager)
    {
        return;
    }
    FActorSpawnParameters Parameters;
    Parameters.Owner = this;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const UClass* CameraClass =
        PlayerCameraManagerClass ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
    PlayerCameraManager = World->SpawnActor<APlayerCameraManager>(CameraClass, Parameters);
    if (PlayerCameraManager)
    {
        PlayerCameraManager->InitializeFor(this);
    }
}

void APlayerController::Destroyed()
{
    if (PlayerCameraManager)
    {
        PlayerCameraManager->Destroy();
        PlayerCameraManager = nullptr;
    }
    if (UWorld* World = GetWorld())
    {
        World->RemoveController(this);
    }
    Super::Destroyed();
}

void APlayerController::SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams)
{
    if (PlayerCameraManager)
    {
        PlayerCameraManager->SetViewTarget(NewViewTarget, TransitionParams);
    }
}

void APlayerController::SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime,
                                               EViewTargetBlendFunction BlendFunc, float BlendExp, bool bLockOutgoing)
{
    FViewTargetTransitionParams Params;
    Params.BlendTime = BlendTime;
    Params.BlendFunction = BlendFunc;
    Params.BlendExp = BlendExp;
    Params.bLockOutgoing = bLockOutgoing;
    SetViewTarget(NewViewTarget, Params);
}

AActor* APlayerController::GetViewTarget() const
{
    AActor* Target = PlayerCameraManager ? PlayerCameraManager->GetViewTarget() : nullptr;
    return Target ? Target : const_cast<APlayerController*>(this);
}

void APlayerController::UpdateCameraManager(float DeltaSeconds)
{
    if (PlayerCameraManager)
    {
        PlayerCameraManager->UpdateCamera(DeltaSeconds);
    }
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    if (PlayerCameraManager && GetViewTarget() != this)
    {
        PlayerCameraManager->GetCameraViewPoint(OutLocation, OutRotation);
        return;
    }
    Super::GetPlayerViewPoint(OutLocation, OutRotation);
}

void APlayerController::OnPossess(APawn* InPawn)
{
    Super::OnPossess(InPawn);
    if (bAutoManageActiveCameraTarget && GetPawn() == InPawn)
    {
        SetViewTarget(InPawn);
    }
}

void APlayerController::OnUnPossess()
{
    Super::OnUnPossess();
    if (bAutoManageActiveCameraTarget)
    {
        SetViewTarget(this);
    }
}

void APlayerController::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    PlayerTick(DeltaSeconds);
}

void APlayerController::PlayerTick(float DeltaTime)
{
    if (!IsPaused())
    {
        UpdateRotation(DeltaTime);
    }
}

void APlayerController::UpdateRotation(float DeltaTime)
{
    FRotator DeltaRot = RotationInput;
    FRotator ViewRotation = GetControlRotation();
    if (PlayerCameraManager)
    {
        PlayerCameraManager->ProcessViewRotation(DeltaTime, ViewRotation, DeltaRot);
    }
    else
    {
        ViewRotation += DeltaRot;
    }
    SetControlRotation(ViewRotation);
    if (APawn* Current = GetPawn())
    {
        Current->FaceRotation(ViewRotation, DeltaTime);
    }
    RotationInput = FRotator::ZeroRotator;
}

void APlayerController::ClientSetRotation(const FRotator& NewRotation, bool bResetCamera)
{
    (void)bResetCamera;
    SetControlRotation(NewRotation);
    if (APawn* Current = GetPawn())
    {
        Current->FaceRotation(NewRotation, 0.0f);
    }
}

bool APlayerController::SetPause(bool bPause)
{
    AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr;
    if (!GameMode)
    {
        return false;
    }
    if (bPause)
    {
        return GameMode->SetPause(this);
    }
    return GameMode->ClearPause();
}

bool APlayerController::IsPaused() const
{
    const UWorld* World = GetWorld();
    return World && World->IsPaused();
}
