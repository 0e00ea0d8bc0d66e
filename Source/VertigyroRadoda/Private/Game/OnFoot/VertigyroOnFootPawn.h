#pragma once

#include "Flight/Helipads/VertigyroOnFootPilot.h"
#include "Ground/Faces/VertigyroPawnSpeed.h"
#include "Object/SubclassOf.h"
#include "World/GameFramework/Character.h"

class AVertigyroHelicopterPawn;
class UCameraComponent;
class USpringArmComponent;
class UStaticMeshComponent;
struct FVector;

// The pilot on foot: walks about the city between flights with a camera on a boom behind, shown
// as a box until the original figure comes, and boards a helicopter by walking into it or by the
// interact input. A helicopter is kept parked at hand: found nearby, else spawned beside the pilot.
class AVertigyroOnFootPawn : public ACharacter, public IVertigyroOnFootPilot, public IVertigyroPawnSpeed
{
    DECLARE_CLASS(AVertigyroOnFootPawn, ACharacter)

public:
    AVertigyroOnFootPawn();

    UStaticMeshComponent* BodyProxyComponent = nullptr;
    USpringArmComponent* CameraBoom = nullptr;
    UCameraComponent* CameraComponent = nullptr;

    TSubclassOf<AVertigyroHelicopterPawn> HelicopterClass;
    bool bFindOrSpawnParkedHelicopterOnBeginPlay = true;
    float ParkedHelicopterSearchRadiusCm = 7000.0f;
    // Forward and right of a spawned parked helicopter; Z is not used.
    FVector ParkedHelicopterOffset = FVector(160.0, 60.0, 0.0);
    float HelicopterInteractionReachCm = 60.0f;
    // Walking into the airframe boards it.
    float HelicopterAutoEnterReachCm = 4.0f;
    float WalkSpeedCmPerSec = 270.0f;
    FVector GetPaceVelocityCmPerSec() const override { return GetVelocity(); }
    float GetTopSpeedCmPerSec() const override { return WalkSpeedCmPerSec; }
    float StrafeSpeedScale = 0.5f;
    float MaxAccelerationCmPerSec2 = 3000.0f;
    float GroundProbeDistanceCm = 25000.0f;
    float GroundProbeLiftCm = 40.0f;
    float MaxStepHeightCm = 34.0f;
    float JumpZVelocityCmPerSec = 320.0f;
    float AirControl = 0.65f;
    float GravityScale = 1.0f;
    AVertigyroHelicopterPawn* ParkedHelicopter = nullptr;
    // Kept in -62..14.
    float CameraPitchDegrees = -12.0f;

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

    void MoveForward(float Value);
    void MoveRight(float Value);
    void OnInteract();

    // Section: boarding and the parked helicopter (VertigyroOnFootPawnBoarding.cpp)
    // The helicopter whose airframe is nearest beyond the capsule's side, within Reach (negative as 0).
    AVertigyroHelicopterPawn* FindHelicopterInReach(float ReachCm) const;
    // Within the reach the interact key boards at.
    bool HasHelicopterInReach() const override;
    AVertigyroHelicopterPawn* FindNearestHelicopterWithin(float DistanceCm) const;
    // True when the player's controller went over to a helicopter.
    bool EnterHelicopterInReach(float ReachCm);
    bool EnterHelicopter(AVertigyroHelicopterPawn* Helicopter);
    void FindOrSpawnParkedHelicopter();
    // Onto the ground below Point (probed from a little above), Height above it; false on a miss.
    bool SnapPointToGround(FVector& InOutPoint, float HeightCm) const;
    // Boards the nearest helicopter at any distance.
    void VyrBoardHelicopter();
};
