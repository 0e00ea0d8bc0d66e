#pragma once

#include "Flight/Helipads/VertigyroOnFootPilot.h"
#include "Ground/Faces/VertigyroPawnSpeed.h"
#include "Missions/Faces/VertigyroPatientBearer.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Replay/Hooks/VertigyroReplayRecordable.h"
#include "World/GameFramework/Character.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class AUrbanexCityActor;
class AVertigyroGroundAgent;
class AVertigyroHelicopterPawn;
class AVertigyroMissionSystemActor;
struct FVertigyroRestoredNames;
struct FFigureClipSections;
struct FPrivAnimClip;
class SWidget;
class UAudioComponent;
class UCameraComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;
class USpringArmComponent;
class UStaticMeshComponent;
class UTexture2D;
struct FVector;

// The pilot on foot: walks and jumps about the city between flights with a camera on a boom
// behind, shown as the install's pilot figure (a box without one), and boards a helicopter by
// walking into it or by the interact input. It can carry one mission person handed over by the
// mission system and set it down or bring it aboard. A helicopter is kept parked at hand: found
// nearby, else spawned beside the pilot.
//
// Sections: life and input (VertigyroOnFootPawn.cpp); boarding, carrying and the parked helicopter
// (VertigyroOnFootPawnBoarding.cpp); the figure and the water (VertigyroOnFootPawnFigure.cpp);
// the overlay, possession, pause and console commands (VertigyroOnFootPawnCommands.cpp); the
// replay (VertigyroOnFootPawnReplay.cpp); the saved game's record (VertigyroOnFootPawnRecord.cpp).
class AVertigyroOnFootPawn : public ACharacter,
                             public IVertigyroOnFootPilot,
                             public IVertigyroPawnSpeed,
                             public IVertigyroPatientBearer,
                             public IVertigyroReplayRecordable
{
    DECLARE_CLASS(AVertigyroOnFootPawn, ACharacter)

public:
    AVertigyroOnFootPawn();

    // Reflected properties, in this order.
    // Shown while no figure is.
    UStaticMeshComponent* BodyProxyComponent = nullptr;
    UProceduralMeshComponent* OriginalBodySpriteComponent = nullptr;
    USpringArmComponent* CameraBoom = nullptr;
    UCameraComponent* CameraComponent = nullptr;
    TSubclassOf<AVertigyroHelicopterPawn> HelicopterClass;
    bool bFindOrSpawnParkedHelicopterOnBeginPlay = true;
    float ParkedHelicopterSearchRadiusCm = 7000.0f;
    // Forward and right of a spawned parked helicopter; Z is not used.
    FVector ParkedHelicopterOffset = FVector(160.0, 60.0, 0.0);
    std::string OriginalGameRoot = "../Reference/VertigyroOriginalGame";
    float HelicopterInteractionReachCm = 60.0f;
    // Walking into the airframe boards it.
    float HelicopterAutoEnterReachCm = 4.0f;
    // Also the scale of the walk animation.
    float WalkSpeedCmPerSec = 270.0f;
    float StrafeSpeedScale = 0.5f;
    float MaxAccelerationCmPerSec2 = 3000.0f;
    float GroundProbeDistanceCm = 25000.0f;
    float GroundProbeLiftCm = 40.0f;
    float MaxStepHeightCm = 34.0f;
    float JumpZVelocityCmPerSec = 320.0f;
    float AirControl = 0.65f;
    float GravityScale = 1.0f;
    // After a drop, before a person can be handed over again.
    float MissionDropRepickupCooldownSeconds = 1.5f;
    // Where a carried person lies against the capsule.
    FVector CarriedMissionPersonOffsetCm = FVector(16.0, 0.0, -7.0);
    float LookYawSpeedDegPerSec = 155.0f;
    float LookPitchSpeedDegPerSec = 95.0f;
    AVertigyroHelicopterPawn* ParkedHelicopter = nullptr;
    UMaterialInterface* FigureHeadMaterial = nullptr;
    UMaterialInstanceDynamic* SpriteMaterialInstance = nullptr;
    UTexture2D* BodySpriteTexture = nullptr;
    UMaterialInterface* BodyVertexColorMaterial = nullptr;
    UTexture2D* FigureHeadTexture = nullptr;
    UMaterialInstanceDynamic* FigureHeadMaterialInstance = nullptr;
    std::string PlayerFigureName = "pilot";
    float FigureWalkFrameRate = 16.0f;
    float FigureIdleFrameRate = 8.0f;
    // To sink fully into water or come out.
    float WaterSubmergeLerpSeconds = 0.25f;

    // Native fields, in this order. Look inputs from the axes, -1..1; mouse inputs raw.
    float LookYawInput = 0.0f;
    float LookPitchInput = 0.0f;
    float ControllerRightXInput = 0.0f;
    float ControllerRightYInput = 0.0f;
    float MouseLookYawInput = 0.0f;
    float MouseLookPitchInput = 0.0f;
    // Kept in -62..14.
    float CameraPitchDegrees = -12.0f;
    // Only kept in the state record.
    int32 FootStateReserved = -1;
    float BobSeconds = 0.0f;
    bool bFigureVisible = false;
    TWeakObjectPtr<AVertigyroGroundAgent> CarriedPerson;
    int32 CarriedPersonEventId = -1;
    float RepickupCooldownSeconds = 0.0f;
    std::shared_ptr<SWidget> ControllerOverlay;
    std::shared_ptr<void> FigureLibrary;
    std::string CurrentClip;
    int32 FigureIndex = -1;
    int32 ClipFrameCount = 0;
    int32 ClipFrame = 0;
    float ClipClock = 0.0f;
    uint8 FrameSections = 0;
    bool bFigureBuilt = false;
    TWeakObjectPtr<UAudioComponent> WalkVoiceLoop;
    float SubmergeAlpha = 0.0f;
    float SubmergeDepthCm = 0.0f;
    TWeakObjectPtr<AUrbanexCityActor> CachedCityActor;
    bool bCityActorLookedUp = false;
    // Each clip's sections as first built, so that stopping and walking on only switches them.
    std::vector<std::pair<const FPrivAnimClip*, std::shared_ptr<const FFigureClipSections>>> FigureClipSections;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    void Tick(float DeltaSeconds) override;
    void PossessedBy(AController* NewController) override;
    void UnPossessed() override;
    void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

    FVector GetPaceVelocityCmPerSec() const override { return GetVelocity(); }
    float GetTopSpeedCmPerSec() const override { return WalkSpeedCmPerSec; }

    // Section: input
    void MoveForward(float Value);
    void MoveRight(float Value);
    void OnInteract();
    // The horizontal speed against the walk speed (taken as at least 1), 0..1.
    float GetWalkPace() const;
    // Plays, re-pitches or stops the walking loop for the pace and the movement now.
    void UpdateWalkVoice();

    // Section: boarding, carrying and the parked helicopter (VertigyroOnFootPawnBoarding.cpp)
    // The helicopter whose airframe is nearest beyond the capsule's side, within Reach (negative as 0).
    AVertigyroHelicopterPawn* FindHelicopterInReach(float ReachCm) const;
    // Within the reach the interact key boards at.
    bool HasHelicopterInReach() const override;
    bool IsCarryingPerson() const override { return CarriedPerson.IsValid(); }
    AVertigyroHelicopterPawn* FindNearestHelicopterWithin(float DistanceCm) const;
    // True when the player's controller went over to a helicopter.
    bool EnterHelicopterInReach(float ReachCm);
    bool EnterHelicopter(AVertigyroHelicopterPawn* Helicopter);
    // True with nobody carried; else the person must get a seat (and pass the clearance).
    bool BoardCarriedPersonInto(AVertigyroHelicopterPawn* Helicopter);
    bool CanTakePatient() const override { return !CarriedPerson.IsValid() && !(RepickupCooldownSeconds > 0.0f); }
    // The mission system's hand-over of a patient; false while one is carried.
    bool TakeCarriedPerson(AVertigyroGroundAgent* Person) override;
    // Sets the person down ahead; no new hand-over until the cooldown runs out.
    void DropCarriedPerson();
    void ClearCarriedPerson();
    void FindOrSpawnParkedHelicopter();
    // Onto the ground below Point (probed from a little above), Height above it; false on a miss.
    bool SnapPointToGround(FVector& InOutPoint, float HeightCm) const;

    // Section: figure and water (VertigyroOnFootPawnFigure.cpp)
    bool BuildPlayerFigure();
    bool PlayPlayerFigureClip(const std::string& ClipName);
    void AnimatePlayerFigure(float DeltaSeconds);
    void UpdateWaterSubmerge(float DeltaSeconds);
    AUrbanexCityActor* FindCityActor();

    // Section: overlay, possession, pause and commands (VertigyroOnFootPawnCommands.cpp)
    void CreateControllerOverlay();
    void RemoveControllerOverlay();
    void TogglePause();
    void StopWalkVoiceLoop();
    AVertigyroMissionSystemActor* FindMissionSystemActor() const;
    // Boards the nearest helicopter at any distance.
    void VyrBoardHelicopter();
    void VyrDumpAmbientVehicles();
    void VyrGotoAmbient(int32 Kind);
    void VyrStartMission(int32 MissionType);

    // Section: replay (VertigyroOnFootPawnReplay.cpp)
    uint8 GetReplayKind() const override;
    std::string GetReplayLabel() const override;
    void CaptureReplaySample(FVertigyroReplayNameTable& Names, FVertigyroReplaySample& OutSample) const override;
    void ApplyReplaySample(const FVertigyroReplayNameTable& Names, const FVertigyroReplaySample& Sample) override;

    // Section: the saved game's 'FOOT' record (VertigyroOnFootPawnRecord.cpp). Capture is false
    // only when the writer failed. A refused record logs its one reason, keeps it in
    // LastStateRecordError and changes nothing; a carried person must already stand in the world.
    bool CaptureState(std::vector<uint8>& OutBytes) const;
    bool RestoreState(const std::vector<uint8>& Bytes);
    // The restore's decode and checks alone, applying nothing; the carried person is looked for
    // among the names the saved game's restore brings.
    bool CheckState(const std::vector<uint8>& Bytes, const FVertigyroRestoredNames& Names,
                    std::string& OutReason) const;
    std::string LastStateRecordError;

private:
    void UpdateCamera(float DeltaSeconds);
};
