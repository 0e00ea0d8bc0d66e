/*
 * Turns one player's key and axis events into bound input handlers, control rotation and a camera
 * view. Events go to PlayerInput as they arrive; each tick the input stack is rebuilt and
 * processed, and then, unless paused, the turn gathered in RotationInput is applied to the control
 * rotation and the pawn. PlayerInput and the camera manager are made in PostInitializeComponents,
 * before the world is told of the controller, and the methods that use them check for null first.
 * Possession moves the view target between the pawn and the controller, and pausing is asked of
 * the game mode.
 */
#include "World/GameFramework/PlayerController.h"

#include "Input/InputComponent.h"
#include "Input/PlayerInput.h"
#include "Render/Backend/RenderBackend.h"
#include "Render/Backend/RenderFrameHook.h"
#include "World/Engine.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/Pawn.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

IMPLEMENT_CLASS(APlayerController);

APlayerController::APlayerController()
{
    PrimaryActorTick.bCanEverTick = true;
    // Input has to be processed during a pause too, or no handler could end it. PlayerTick itself
    // holds back the rotation while paused.
    PrimaryActorTick.bTickEvenWhenPaused = true;
    PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
}

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
    // Stored before the viewport check, so GetInputMode reports the new mode even when there is no
    // viewport to apply it to.
    InputMode = InData.GetState();
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->ApplyInputMode(InputMode);
    }
}

void APlayerController::SetupInputComponent()
{
    // An existing component is kept, so a second call does not throw away bindings already made on
    // it.
    if (!InputComponent)
    {
        InputComponent = NewObject<UInputComponent>(this, "PC_InputComponent0");
        InputComponent->RegisterComponent();
    }
}

bool APlayerController::InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed, bool bGamepad)
{
    return PlayerInput && PlayerInput->InputKey(Key, EventType, AmountDepressed, bGamepad);
}

bool APlayerController::InputAxis(const FKey& Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
    return PlayerInput && PlayerInput->InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad);
}

bool APlayerController::InputChar(char32_t Character)
{
    (void)Character;
    return false;
}

void APlayerController::PushInputComponent(UInputComponent* Component)
{
    if (!Component)
    {
        return;
    }
    // Taking out an earlier entry first means a component pushed twice moves to its new place
    // instead of getting input twice. Expired entries go in the same pass.
    PopInputComponent(Component);
    // Kept highest priority first; a newcomer goes before the others of its priority.
    auto Position = CurrentInputStack.begin();
    // The strict comparison stops at the first equal priority. With 5, 3, 1 on the stack, a new 3
    // passes the 5 and stops at the old 3, giving 5, new 3, old 3, 1.
    while (Position != CurrentInputStack.end() && Position->IsValid() && (*Position)->Priority > Component->Priority)
    {
        ++Position;
    }
    CurrentInputStack.insert(Position, Component);
}

bool APlayerController::PopInputComponent(UInputComponent* Component)
{
    // Also sweeps out entries whose component no longer exists; those count towards the result as
    // well.
    return std::erase_if(CurrentInputStack, [Component](const TWeakObjectPtr<UInputComponent>& Entry)
                         { return !Entry.IsValid() || Entry.Get() == Component; }) > 0;
}

void APlayerController::BuildInputStack(std::vector<UInputComponent*>& OutStack)
{
    // Clearing a vector keeps its capacity, which is what lets the scratch list be refilled each
    // frame without allocating.
    OutStack.clear();
    for (const TWeakObjectPtr<UInputComponent>& Entry : CurrentInputStack)
    {
        // An expired entry is only skipped here; the next push or pop removes it.
        if (UInputComponent* Component = Entry.Get())
        {
            OutStack.push_back(Component);
        }
    }
    if (IsValid(InputComponent))
    {
        OutStack.push_back(InputComponent);
    }
    APawn* ControlledPawn = GetPawn();
    // The pawn comes last, so pushed components and the controller's own are ahead of it. With its
    // input disabled it drops out of this list while the others stay.
    if (ControlledPawn && ControlledPawn->InputEnabled() && IsValid(ControlledPawn->InputComponent))
    {
        OutStack.push_back(ControlledPawn->InputComponent);
    }
}

void APlayerController::ProcessPlayerInput(float DeltaTime, bool bGamePaused)
{
    if (!PlayerInput)
    {
        return;
    }
    // Handlers run after the stack's walk, so one that flushes (and comes back here) cannot pull
    // the list from under it.
    BuildInputStack(InputStackScratch);
    PlayerInput->ProcessInputStack(InputStackScratch, DeltaTime, bGamePaused);
}

void APlayerController::FlushPressedKeys()
{
    // Counts every request, including one made before PlayerInput exists, which does nothing else.
    ++FlushPressedKeysCount;
    if (PlayerInput)
    {
        PlayerInput->FlushPressedKeys();
        // Runs the stack now so the released bindings fire inside this call instead of at the next
        // tick. The delta is zero because no frame time has passed.
        ProcessPlayerInput(0.0f, IsPaused());
    }
}

bool APlayerController::IsInputKeyDown(const FKey& Key) const
{
    return PlayerInput && PlayerInput->IsPressed(Key);
}

bool APlayerController::WasInputKeyJustPressed(const FKey& Key) const
{
    return PlayerInput && PlayerInput->WasJustPressed(Key);
}

bool APlayerController::WasInputKeyJustReleased(const FKey& Key) const
{
    return PlayerInput && PlayerInput->WasJustReleased(Key);
}

float APlayerController::GetInputAnalogKeyState(const FKey& Key) const
{
    return PlayerInput ? PlayerInput->GetKeyValue(Key) : 0.0f;
}

bool APlayerController::GetMousePosition(float& LocationX, float& LocationY) const
{
    FVector2D Position;
    // On failure the out parameters keep the caller's values, so the result must be checked before
    // they are read.
    if (!GEngine || !GEngine->GameViewport || !GEngine->GameViewport->GetMousePosition(Position))
    {
        return false;
    }
    LocationX = static_cast<float>(Position.X);
    LocationY = static_cast<float>(Position.Y);
    return true;
}

void APlayerController::GetInputMouseDelta(float& DeltaX, float& DeltaY) const
{
    // Unlike GetMousePosition, this writes both outputs in every case, with zero when there is no
    // PlayerInput.
    DeltaX = PlayerInput ? PlayerInput->GetKeyValue(EKeys::MouseX) : 0.0f;
    DeltaY = PlayerInput ? PlayerInput->GetKeyValue(EKeys::MouseY) : 0.0f;
}

void APlayerController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The base call may leave the actor being destroyed. Such a controller must not spawn a camera
    // manager or enter the world's list.
    if (!IsActorBeingDestroyed())
    {
        if (!PlayerInput)
        {
            PlayerInput = NewObject<UPlayerInput>(this, "PlayerInput");
        }
        // Done before AddController, so code that finds this controller through the world can
        // already use its camera manager.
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
    // The call is virtual, so a subclass's override makes its bindings at this point, after the
    // base class has begun play.
    SetupInputComponent();
}

void APlayerController::SpawnPlayerCameraManager()
{
    UWorld* World = GetWorld();
    // An existing camera manager is kept, so calling this again does not spawn a second one.
    if (!World || PlayerCameraManager)
    {
        return;
    }
    FActorSpawnParameters Parameters;
    Parameters.Owner = this;
    // A camera manager has to exist wherever it is spawned, so overlapping geometry must not stop
    // it.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    // A cleared class setting falls back to the base camera manager.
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
    // The controller spawned its camera manager and so destroys it. Clearing the pointer sends
    // later calls down their null branches.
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
    // Never null: without a camera manager or a target, the controller counts as its own view
    // target. The cast is needed because a const method returns this object as mutable.
    return Target ? Target : const_cast<APlayerController*>(this);
}

void APlayerController::UpdateCameraManager(float DeltaSeconds)
{
    if (PlayerCameraManager)
    {
        PlayerCameraManager->UpdateCamera(DeltaSeconds);
    }
}

void APlayerController::GetViewportSize(int32& SizeX, int32& SizeY) const
{
    const IRenderBackend* Backend = GetActiveRenderBackend();
    const FIntPoint Size = Backend ? Backend->GetViewportSize() : FIntPoint(0, 0);
    SizeX = Size.X;
    SizeY = Size.Y;
}

bool APlayerController::GetWorldToScreenProjection(FWorldToScreenProjection& OutProjection) const
{
    int32 Width = 0;
    int32 Height = 0;
    GetViewportSize(Width, Height);
    // Checked before any projection is built, since a zero width or height has no usable shape.
    if (!PlayerCameraManager || Width <= 0 || Height <= 0)
    {
        return false;
    }
    const FMinimalViewInfo& View = PlayerCameraManager->GetCameraCacheView();
    OutProjection =
        FWorldToScreenProjection(View.Location, View.Rotation, PlayerCameraManager->GetFOVAngle(), Width, Height);
    return true;
}

bool APlayerController::ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& OutScreenLocation) const
{
    FWorldToScreenProjection Projection;
    // Projection is filled only when the first call succeeds, so the order of the two operands
    // matters.
    return GetWorldToScreenProjection(Projection) && Projection.Project(WorldLocation, OutScreenLocation);
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    // GetViewTarget falls back to this controller, so the camera's view is used only when
    // something else is being viewed; otherwise the base class answers.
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
    // Comparing with GetPawn confirms that the base class really took the pawn. If it did not, the
    // view stays where it was.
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
        // Brings the view back to the controller so that it does not stay on the pawn just
        // released.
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
    // Input runs first, so rotation added by a handler takes effect in this same tick.
    ProcessPlayerInput(DeltaTime, IsPaused());
    // Asked again instead of reusing the earlier answer, because a handler may just have paused or
    // unpaused the game.
    if (!IsPaused())
    {
        UpdateRotation(DeltaTime);
    }
}

void APlayerController::UpdateRotation(float DeltaTime)
{
    // Holds the scaled turn gathered since the last update. AddYawInput(2) at the default scale of
    // 2.5 adds 5 degrees, so without a camera manager a control yaw of 90 becomes 95.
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
    // Each input may count only once; left in place, the same turn would be added again every
    // tick.
    RotationInput = FRotator::ZeroRotator;
}

void APlayerController::ClientSetRotation(const FRotator& NewRotation, bool bResetCamera)
{
    (void)bResetCamera;
    // Sets the rotation outright. Pending RotationInput is not cleared, so the next update still
    // adds it on top.
    SetControlRotation(NewRotation);
    if (APawn* Current = GetPawn())
    {
        Current->FaceRotation(NewRotation, 0.0f);
    }
}

bool APlayerController::SetPause(bool bPause)
{
    AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr;
    // Without a game mode neither pausing nor unpausing is possible here, and both report false.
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
