#include "Game/OnFoot/VertigyroOnFootPawn.h"

#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/InputComponent.h"
#include "Object/ObjectGlobals.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameFramework/CharacterMovementComponent.h"
#include "World/GameFramework/PlayerController.h"

#include <cmath>

IMPLEMENT_CLASS(AVertigyroOnFootPawn);

namespace
{
constexpr float MinAxisInput = 1e-8f;
} // namespace

AVertigyroOnFootPawn::AVertigyroOnFootPawn()
{
    PrimaryActorTick.bCanEverTick = true;
    bUseControllerRotationPitch = false;
    bUseControllerRotationYaw = false;
    bUseControllerRotationRoll = false;
    HelicopterClass = AVertigyroHelicopterPawn::StaticClass();

    UCapsuleComponent* const Capsule = GetCapsuleComponent();
    Capsule->InitCapsuleSize(9.5f, 23.0f);
    Capsule->SetCollisionObjectType(ECC_Pawn);
    Capsule->SetCollisionResponseToAllChannels(ECR_Block);
    // The camera boom and the game's own trace pass through the pilot.
    Capsule->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    Capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Ignore);
    Capsule->SetCanEverAffectNavigation(false);

    BodyProxyComponent = CreateDefaultSubobject<UStaticMeshComponent>("BodyProxy");
    BodyProxyComponent->SetupAttachment(Capsule);
    BodyProxyComponent->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, BuiltInAssetPaths::CubeMesh));
    BodyProxyComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    BodyProxyComponent->SetCanEverAffectNavigation(false);
    BodyProxyComponent->SetRelativeLocation(FVector(0.0, 0.0, -1.5));
    BodyProxyComponent->SetRelativeScale3D(FVector(0.07, 0.05, 0.425));

    CameraBoom = CreateDefaultSubobject<USpringArmComponent>("CameraBoom");
    CameraBoom->SetupAttachment(Capsule);
    CameraBoom->TargetArmLength = 130.0f;
    CameraBoom->TargetOffset = FVector(0.0, 0.0, 20.5);
    CameraBoom->bDoCollisionTest = true;
    CameraBoom->ProbeSize = 4.0f;
    CameraBoom->ProbeChannel = ECC_Camera;
    CameraBoom->bEnableCameraLag = true;
    CameraBoom->CameraLagSpeed = 12.0f;
    CameraBoom->SetRelativeRotation(FRotator(CameraPitchDegrees, 0.0, 0.0));

    CameraComponent = CreateDefaultSubobject<UCameraComponent>("Camera");
    CameraComponent->SetupAttachment(CameraBoom, USpringArmComponent::SocketName);
    CameraComponent->SetFieldOfView(78.0f);

    UCharacterMovementComponent* const Movement = GetCharacterMovement();
    Movement->bOrientRotationToMovement = false;
}

void AVertigyroOnFootPawn::BeginPlay()
{
    Super::BeginPlay();
    UCharacterMovementComponent* const Movement = GetCharacterMovement();
    Movement->MaxWalkSpeed = WalkSpeedCmPerSec;
    Movement->MaxAcceleration = MaxAccelerationCmPerSec2;
    Movement->BrakingDecelerationWalking = MaxAccelerationCmPerSec2;
    Movement->MaxStepHeight = MaxStepHeightCm;
    Movement->JumpZVelocity = JumpZVelocityCmPerSec;
    Movement->AirControl = AirControl;
    Movement->GravityScale = GravityScale;
    Movement->SetMovementMode(MOVE_Walking);

    if (bFindOrSpawnParkedHelicopterOnBeginPlay)
    {
        FindOrSpawnParkedHelicopter();
    }
    // The front end's menus leave the viewport in a UI-only mode that would swallow the walk keys.
    if (APlayerController* const Player = GetController<APlayerController>())
    {
        Player->bShowMouseCursor = false;
        Player->SetInputMode(FInputModeGameOnly());
    }
}

void AVertigyroOnFootPawn::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    EnterHelicopterInReach(HelicopterAutoEnterReachCm);
}

void AVertigyroOnFootPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
    Super::SetupPlayerInputComponent(PlayerInputComponent);
    PlayerInputComponent->BindAxis("VertigyroPitch", this, &AVertigyroOnFootPawn::MoveForward);
    PlayerInputComponent->BindAxis("VertigyroRoll", this, &AVertigyroOnFootPawn::MoveRight);
    PlayerInputComponent->BindAxis("VertigyroControllerLeftY", this, &AVertigyroOnFootPawn::MoveForward);
    PlayerInputComponent->BindAxis("VertigyroControllerLeftX", this, &AVertigyroOnFootPawn::MoveRight);
    PlayerInputComponent->BindAction("VertigyroInteract", IE_Pressed, this, &AVertigyroOnFootPawn::OnInteract);
}

void AVertigyroOnFootPawn::MoveForward(float Value)
{
    if (std::fabs(Value) > MinAxisInput)
    {
        const FRotator Yaw(0.0, GetActorRotation().Yaw, 0.0);
        AddMovementInput(Yaw.Vector(), FMath::Clamp(Value, -1.0f, 1.0f));
    }
}

void AVertigyroOnFootPawn::MoveRight(float Value)
{
    if (std::fabs(Value) > MinAxisInput)
    {
        const FRotator Yaw(0.0, GetActorRotation().Yaw + 90.0, 0.0);
        AddMovementInput(Yaw.Vector(), FMath::Clamp(Value, -1.0f, 1.0f) * StrafeSpeedScale);
    }
}

void AVertigyroOnFootPawn::OnInteract()
{
    EnterHelicopterInReach(HelicopterInteractionReachCm);
}

bool AVertigyroOnFootPawn::HasHelicopterInReach() const
{
    return FindHelicopterInReach(HelicopterInteractionReachCm) != nullptr;
}
