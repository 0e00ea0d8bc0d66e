/*
 * Builds the walking pawn, binds its input and runs its frame. The constructor makes the parts,
 * and BeginPlay copies the tuning fields into the movement component, stands the pawn on the
 * ground and takes input back from the menus. Look handlers only store their values: Tick turns
 * the yaw into actor rotation and UpdateCamera turns the pitch into the boom's angle. Walking
 * directions come from the actor's yaw, so looking sideways also steers. Tick tries to board a
 * helicopter before it updates the figure, sound and camera, and stops there if the pawn is being
 * destroyed.
 */
#include "Game/OnFoot/VertigyroOnFootPawn.h"

#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/InputComponent.h"
#include "Input/Keys/Keys.h"
#include "Object/ObjectGlobals.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Slate/Application/SlateApplication.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameFramework/CharacterMovementComponent.h"
#include "World/GameFramework/PlayerController.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVertigyroOnFootPawn);

namespace
{
// Small enough to filter out only zero input; it is no dead zone for a drifting stick.
constexpr float MinAxisInput = 1e-8f;
// Negative pitch looks down, so the camera can tilt much further down than up.
constexpr float MinCameraPitchDegrees = -62.0f;
constexpr float MaxCameraPitchDegrees = 14.0f;
// Used by the constructor, and by UpdateCamera when no settings object is found.
constexpr float DefaultOnFootFov = 78.0f;
// A share of the walk speed: at the default 270 cm/s the walking loop needs more than 32.4 cm/s.
constexpr float WalkablePace = 0.12f;
constexpr int32 WalkVoiceGroup = 41;
// Given both when the loop starts and when it is re-pitched, so the two must stay the same value.
constexpr int32 WalkVoiceFrequencyHz = 12500;
constexpr float WalkVoiceRadiusCm = 2400.0f;
constexpr float WalkVoiceVolume = 1.0f;

float ClampUnit(float Value)
{
    return FMath::Clamp(Value, -1.0f, 1.0f);
}
} // namespace

AVertigyroOnFootPawn::AVertigyroOnFootPawn()
{
    PrimaryActorTick.bCanEverTick = true;
    // The controller's rotation is not copied to the pawn, as it would overwrite the yaw that Tick
    // adds.
    bUseControllerRotationPitch = false;
    bUseControllerRotationYaw = false;
    bUseControllerRotationRoll = false;
    HelicopterClass = AVertigyroHelicopterPawn::StaticClass();

    UCapsuleComponent* const Capsule = GetCapsuleComponent();
    // A half height of 23 puts the soles 23 below the actor's origin, which is why the figure
    // below is offset by -23.
    Capsule->InitCapsuleSize(9.5f, 23.0f);
    Capsule->SetCollisionObjectType(ECC_Pawn);
    // The blanket response must come first, because it would overwrite the two channels ignored
    // below.
    Capsule->SetCollisionResponseToAllChannels(ECR_Block);
    // The camera boom and the game's own trace pass through the pilot.
    Capsule->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    Capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Ignore);
    Capsule->SetCanEverAffectNavigation(false);

    BodyProxyComponent = CreateDefaultSubobject<UStaticMeshComponent>("BodyProxy");
    BodyProxyComponent->SetupAttachment(Capsule);
    BodyProxyComponent->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, BuiltInAssetPaths::CubeMesh));
    // Neither the box nor the figure collides; the capsule alone does.
    BodyProxyComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    BodyProxyComponent->SetCanEverAffectNavigation(false);
    BodyProxyComponent->SetRelativeLocation(FVector(0.0, 0.0, -1.5));
    BodyProxyComponent->SetRelativeScale3D(FVector(0.07, 0.05, 0.425));

    OriginalBodySpriteComponent = CreateDefaultSubobject<UProceduralMeshComponent>("OriginalBodySprite");
    OriginalBodySpriteComponent->SetupAttachment(Capsule);
    OriginalBodySpriteComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    OriginalBodySpriteComponent->SetCanEverAffectNavigation(false);
    // Hidden at first, which leaves the box on show until BeginPlay tries to build the figure.
    OriginalBodySpriteComponent->SetVisibility(false, true);
    OriginalBodySpriteComponent->SetRelativeLocation(FVector(0.0, 0.0, -23.0));

    CameraBoom = CreateDefaultSubobject<USpringArmComponent>("CameraBoom");
    CameraBoom->SetupAttachment(Capsule);
    CameraBoom->TargetArmLength = 130.0f;
    // Raises the boom's pivot from the capsule's centre to 23 + 20.5 = 43.5 cm above the soles, at
    // a scale of 1.
    CameraBoom->TargetOffset = FVector(0.0, 0.0, 20.5);
    // Pulls the camera in when something blocks the boom, testing with a small probe so that the
    // view does not cut into walls.
    CameraBoom->bDoCollisionTest = true;
    CameraBoom->ProbeSize = 4.0f;
    CameraBoom->ProbeChannel = ECC_Camera;
    CameraBoom->bEnableCameraLag = true;
    CameraBoom->CameraLagSpeed = 12.0f;
    CameraBoom->SetRelativeRotation(FRotator(CameraPitchDegrees, 0.0, 0.0));

    CameraComponent = CreateDefaultSubobject<UCameraComponent>("Camera");
    CameraComponent->SetupAttachment(CameraBoom, USpringArmComponent::SocketName);
    CameraComponent->SetFieldOfView(DefaultOnFootFov);

    FigureHeadMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitSpriteTextureMaterial);
    BodyVertexColorMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);

    UCharacterMovementComponent* const Movement = GetCharacterMovement();
    // The movement component must not turn the pawn towards its motion, or a sidestep would swing
    // the view round with it.
    Movement->RotationRate = FRotator(0.0, 0.0, 0.0);
    Movement->bOrientRotationToMovement = false;
}

// The tuning fields are read here and not in the constructor, so values set between the two count.
// Changing them later does not reach the movement component through this method.
void AVertigyroOnFootPawn::BeginPlay()
{
    Super::BeginPlay();
    UCharacterMovementComponent* const Movement = GetCharacterMovement();
    Movement->MaxWalkSpeed = WalkSpeedCmPerSec;
    Movement->MaxAcceleration = MaxAccelerationCmPerSec2;
    // Braking uses the same figure as acceleration. At the defaults, full speed takes about 270 /
    // 3000 = 0.09 s.
    Movement->BrakingDecelerationWalking = MaxAccelerationCmPerSec2;
    Movement->MaxStepHeight = MaxStepHeightCm;
    Movement->JumpZVelocity = JumpZVelocityCmPerSec;
    Movement->AirControl = AirControl;
    Movement->GravityScale = GravityScale;
    Movement->SetMovementMode(MOVE_Walking);
    JumpMaxCount = 1;

    const UCapsuleComponent* const Capsule = GetCapsuleComponent();
    FVector Standing = GetActorLocation();
    // The half height is scaled so that the soles, not the centre, meet the ground. With ground at
    // Z 100 and a scale of 1, the centre goes to 100 + 23 + 2 = 125. A miss leaves the pawn where
    // it was.
    if (SnapPointToGround(Standing, Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z))
    {
        SetActorLocation(Standing);
    }
    if (OriginalBodySpriteComponent)
    {
        // The result is not needed: play goes on whether or not a figure could be built.
        BuildPlayerFigure();
    }
    if (bFindOrSpawnParkedHelicopterOnBeginPlay)
    {
        // Comes after the ground snap, because the search and the spawn point both start from the
        // actor's location.
        FindOrSpawnParkedHelicopter();
    }
    // The front end's menus leave the viewport in a UI-only mode that would swallow the walk keys.
    if (APlayerController* const Player = GetController<APlayerController>())
    {
        Player->bShowMouseCursor = false;
        Player->SetInputMode(FInputModeGameOnly());
    }
    CreateControllerOverlay();
    if (FSlateApplication::IsInitialized())
    {
        // Done after the overlay is made, so that the game viewport ends up with the focus.
        FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
    }
}

void AVertigyroOnFootPawn::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Stops at zero; CanTakePatient refuses a person while this is above it.
    RepickupCooldownSeconds = std::max(0.0f, RepickupCooldownSeconds - DeltaSeconds);

    const UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(this);
    const float MouseX = Settings ? Settings->MouseSensitivityX : 1.0f;
    const float PadX = Settings ? Settings->ControllerSensitivityX : 1.0f;
    // The two sensitivities scale the mouse and the right stick, not LookYawInput. A full stick at
    // sensitivity 1 turns 155 / 60, about 2.6 degrees, in a sixtieth of a second.
    const float Turn = (MouseX * MouseLookYawInput + LookYawInput + PadX * ControllerRightXInput) *
                       LookYawSpeedDegPerSec * DeltaSeconds;
    if (std::fabs(Turn) > MinAxisInput)
    {
        AddActorWorldRotation(FRotator(0.0, Turn, 0.0));
    }

    // Tried each frame at the short reach, so walking into the airframe is enough. Whether to go
    // on is decided by the pawn's own state below, not by the result.
    EnterHelicopterInReach(HelicopterAutoEnterReachCm);
    if (IsActorBeingDestroyed())
    {
        return;
    }
    UpdateWaterSubmerge(DeltaSeconds);
    AnimatePlayerFigure(DeltaSeconds);
    UpdateWalkVoice();
    UpdateCamera(DeltaSeconds);
}

// Falling does not count, as only horizontal speed is measured. At 135 cm/s against 270 the pace
// is 0.5.
float AVertigyroOnFootPawn::GetWalkPace() const
{
    return FMath::Clamp(static_cast<float>(GetVelocity().Size2D()) / std::max(WalkSpeedCmPerSec, 1.0f), 0.0f, 1.0f);
}

// Runs each frame, so standing still, leaving the ground or losing local control ends the loop on
// the next update.
void AVertigyroOnFootPawn::UpdateWalkVoice()
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    const UCharacterMovementComponent* const Movement = GetCharacterMovement();
    if (!IsLocallyControlled() || !Movement || !Movement->IsMovingOnGround() || !Audio || GetWalkPace() <= WalkablePace)
    {
        StopWalkVoiceLoop();
        return;
    }
    UAudioComponent* const Loop = WalkVoiceLoop.Get();
    // A loop that still plays is only re-pitched; starting another would lay a second voice over
    // it. One that has ended or been destroyed falls through and is replaced.
    if (Loop && Loop->IsPlaying())
    {
        Audio->ApplyVoicePitch(Loop, WalkVoiceGroup, WalkVoiceFrequencyHz);
        return;
    }
    WalkVoiceLoop = Audio->PlayAttachedVoiceLoop(WalkVoiceGroup, GetRootComponent(), WalkVoiceFrequencyHz,
                                                 WalkVoiceRadiusCm, WalkVoiceVolume);
}

void AVertigyroOnFootPawn::UpdateCamera(float DeltaSeconds)
{
    const UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(this);
    if (CameraBoom && CameraComponent)
    {
        // Set each frame, so a changed setting shows without a restart.
        CameraComponent->SetFieldOfView(Settings ? Settings->OnFootFov : DefaultOnFootFov);
        const float MouseY = Settings ? Settings->MouseSensitivityY : 1.0f;
        const float PadY = Settings ? Settings->ControllerSensitivityY : 1.0f;
        // Subtracting makes positive input tilt the view down: from -12, a full stick at
        // sensitivity 1 for 0.1 s gives -12 - 9.5 = -21.5.
        CameraPitchDegrees -= (MouseY * MouseLookPitchInput + LookPitchInput + PadY * ControllerRightYInput) *
                              LookPitchSpeedDegPerSec * DeltaSeconds;
        // The stored angle itself is clamped, so pushing on at a limit builds up no excess to undo
        // before the view moves back.
        CameraPitchDegrees = FMath::Clamp(CameraPitchDegrees, MinCameraPitchDegrees, MaxCameraPitchDegrees);
        CameraBoom->SetRelativeRotation(FRotator(CameraPitchDegrees, 0.0, 0.0));
    }
    // Only the local player's camera may place the listener, since sound is heard from one point
    // of view.
    if (IsLocallyControlled() && CameraComponent)
    {
        if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
        {
            Audio->SetListener(CameraComponent->GetComponentLocation(), CameraComponent->GetComponentRotation());
        }
    }
}

void AVertigyroOnFootPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
    Super::SetupPlayerInputComponent(PlayerInputComponent);
    UInputComponent* const Input = PlayerInputComponent;
    using Self = AVertigyroOnFootPawn;
    // The pitch and roll axes serve here as forward and sideways walking. The left stick shares
    // their handlers, so input from both adds up.
    Input->BindAxis("VertigyroPitch", this, &Self::MoveForward);
    Input->BindAxis("VertigyroRoll", this, &Self::MoveRight);
    Input->BindAxis("VertigyroLookYaw",
                    FInputAxisHandlerSignature::CreateLambda([this](float Value) { LookYawInput = ClampUnit(Value); }));
    Input->BindAxis("VertigyroLookPitch", FInputAxisHandlerSignature::CreateLambda(
                                              [this](float Value) { LookPitchInput = ClampUnit(Value); }));
    // Mouse values stay unclamped: a fast movement can exceed 1 in a frame, and a clamp would cap
    // the turn.
    Input->BindAxis("VertigyroMouseLookYaw",
                    FInputAxisHandlerSignature::CreateLambda([this](float Value) { MouseLookYawInput = Value; }));
    Input->BindAxis("VertigyroMouseLookPitch",
                    FInputAxisHandlerSignature::CreateLambda([this](float Value) { MouseLookPitchInput = Value; }));
    Input->BindAxis("VertigyroControllerLeftY", this, &Self::MoveForward);
    Input->BindAxis("VertigyroControllerLeftX", this, &Self::MoveRight);
    Input->BindAxis(
        "VertigyroControllerRightX",
        FInputAxisHandlerSignature::CreateLambda([this](float Value) { ControllerRightXInput = ClampUnit(Value); }));
    Input->BindAxis(
        "VertigyroControllerRightY",
        FInputAxisHandlerSignature::CreateLambda([this](float Value) { ControllerRightYInput = ClampUnit(Value); }));
    Input->BindAction("VertigyroInteract", IE_Pressed, this, &Self::OnInteract);
    Input->BindKey(EKeys::Gamepad_FaceButton_Top, IE_Pressed, this, &Self::OnInteract);
    Input->BindKey(EKeys::Gamepad_FaceButton_Left, IE_Pressed, this, &Self::DropCarriedPerson);
    Input->BindKey(EKeys::F, IE_Pressed, this, &Self::DropCarriedPerson);
    // The cast makes the object's type match the class that declares Jump and StopJumping.
    Input->BindKey(EKeys::SpaceBar, IE_Pressed, static_cast<ACharacter*>(this), &ACharacter::Jump);
    Input->BindKey(EKeys::SpaceBar, IE_Released, static_cast<ACharacter*>(this), &ACharacter::StopJumping);
    Input->BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Pressed, static_cast<ACharacter*>(this), &ACharacter::Jump);
    Input->BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Released, static_cast<ACharacter*>(this),
                   &ACharacter::StopJumping);
    // Without the paused flag the button could pause the game but not resume it.
    Input->BindKey(EKeys::Gamepad_Special_Right, IE_Pressed, this, &Self::TogglePause).bExecuteWhenPaused = true;
}

void AVertigyroOnFootPawn::MoveForward(float Value)
{
    if (std::fabs(Value) > MinAxisInput)
    {
        const FRotator Yaw(0.0, GetActorRotation().Yaw, 0.0);
        AddMovementInput(Yaw.Vector(), ClampUnit(Value));
    }
}

void AVertigyroOnFootPawn::MoveRight(float Value)
{
    if (std::fabs(Value) > MinAxisInput)
    {
        // Right is the actor's yaw plus 90 degrees: facing along X, the pawn steps along Y.
        // StrafeSpeedScale then halves a full push at its default of 0.5.
        const FRotator Yaw(0.0, GetActorRotation().Yaw + 90.0, 0.0);
        AddMovementInput(Yaw.Vector(), ClampUnit(Value) * StrafeSpeedScale);
    }
}

// Reaches further than the automatic boarding in Tick, 60 cm against 4 by default.
void AVertigyroOnFootPawn::OnInteract()
{
    EnterHelicopterInReach(HelicopterInteractionReachCm);
}

// Uses the same reach as OnInteract, so the two agree on distance. Boarding can still fail when a
// carried person gets no seat.
bool AVertigyroOnFootPawn::HasHelicopterInReach() const
{
    return FindHelicopterInReach(HelicopterInteractionReachCm) != nullptr;
}
