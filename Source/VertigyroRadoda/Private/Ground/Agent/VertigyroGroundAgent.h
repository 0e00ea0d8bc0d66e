#pragma once

#include "Collision/Queries/CollisionQueryParams.h"
#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateHandle.h"
#include "Core/Math/Box.h"
#include "Core/Math/Color.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Ground/Behavior/VertigyroBehaviorHost.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"
#include "Object/WeakObjectPtr.h"
#include "Replay/Hooks/VertigyroReplayRecordable.h"
#include "World/Actor.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class APawn;
class IVertigyroAgentGround;
class IVertigyroAgentMissions;
class IVertigyroPassengerCarrier;
class UAudioComponent;
class UCapsuleComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;
class USceneComponent;
class USpotLightComponent;
class UStaticMeshComponent;
class UTexture2D;
struct FFigureLookClips;
struct FVertigyroGroundAgentRecord;
struct FVertigyroReactionEvent;
enum class EVertigyroMissionPassengerKind : uint8;

enum class EVertigyroGroundAgentKind : uint8
{
    Pedestrian = 0,
    Vehicle = 1,
};

enum class EVertigyroKnockdownPhase : uint8
{
    None = 0,
    Airborne = 1,
    Settle = 2,
    Prone = 3,
    WadeToShore = 4,
};

// One pedestrian or road vehicle of the city. The traffic system spawns and steers it; a
// pedestrian runs the people programs through the behaviour host slots.
class AVertigyroGroundAgent : public AActor, public IVertigyroBehaviorHost, public IVertigyroReplayRecordable
{
    DECLARE_CLASS(AVertigyroGroundAgent, AActor)

public:
    AVertigyroGroundAgent();
    ~AVertigyroGroundAgent() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    // The owner's ground face is resolved here once, not on every movement step.
    void SetOwner(AActor* NewOwner) override;
    void Tick(float DeltaSeconds) override;

    UCapsuleComponent* CollisionComponent = nullptr;
    USceneComponent* VisualRoot = nullptr;
    UProceduralMeshComponent* OriginalMeshComponent = nullptr;
    UStaticMeshComponent* ProxyMeshComponent = nullptr;
    USpotLightComponent* HeadlightLeft = nullptr;
    USpotLightComponent* HeadlightRight = nullptr;

    EVertigyroGroundAgentKind AgentKind = EVertigyroGroundAgentKind::Pedestrian;
    std::string MeshTableName;
    std::string OriginalGameRoot = "../Reference/VertigyroOriginalGame";
    float ModelUnitsPerCentimeter = 2621.44f;
    float VehicleModelScale = 0.25f;
    float PedestrianModelScale = 0.25f;
    bool bRenderModelBackfaces = true;
    bool bUseOriginalFigures = true;
    std::string PedestrianFigureName;
    std::vector<std::string> PedestrianFigurePool;
    float FigureFrameRate = 8.0f;
    bool bUseOriginalBehaviors = true;
    float BehaviorTickRate = 15.0f;
    float MaxStepClimbOriginalUnits = 5.0f;
    int32 InitialPersonState = 0;
    int32 InitialBehaviorClass = 0;
    int32 InitialBehaviorAgitation = 0;
    int32 ForcedBehaviorProgram = -1;
    int32 MissionEventId = -1;
    // One of the band that plays at the hangar site once a career level's goal is met.
    bool bVictoryBand = false;
    bool bEnableVehicleHeadlights = true;
    float HeadlightIntensity = 9000.0f;
    float HeadlightIndirectLightingIntensity = 8.0f;
    float HeadlightAttenuationRadiusCm = 1800.0f;
    FColor HeadlightColor{255, 244, 214, 255};
    float MovementSpeedCmPerSec = 420.0f;
    float TurnRateDegPerSec = 420.0f;
    float GroundProbeDistanceCm = 4000.0f;
    float GroundProbeUpCm = 2500.0f;
    float PedestrianGroundProbeStartAboveTerrainCm = 40.0f;
    float PedestrianGroundProbeSlopeHeadroomCm = 110.0f;
    float ArsonThrowIntervalMinSeconds = 50.0f;
    float ArsonThrowIntervalMaxSeconds = 100.0f;
    float PedestrianWalkProbeCeilingMarginCm = 8.0f;
    bool bUseGeometryStepSweep = true;
    float PedestrianStepSweepRadiusScale = 0.95f;
    float WallContainmentMaxStepCm = 200.0f;
    float VehicleElevatedRoadMeshMaxOffsetCm = 600.0f;
    FVector CarriedPersonRelativeOffsetCm{14.0, 0.0, -6.0};
    float HospitalRoofPostFallToleranceCm = 100.0f;
    bool bSnapToGround = true;
    float GravityCmPerSec2 = 980.0f;
    float RoadJaywalkChance = 0.2f;
    float RoadJaywalkWindowSeconds = 10.0f;
    float KnockdownForwardGain = 2.4f;
    float KnockdownLateralGain = 0.55f;
    float KnockdownVerticalGain = 1.35f;
    float KnockdownRestitution = 0.34f;
    float KnockdownTangentialFriction = 0.42f;
    float KnockdownRestSpeedCmPerSec = 45.0f;
    float KnockdownSpinDegreesPerSecondPerSpeed = 1.15f;
    float KnockdownSettleSeconds = 1.0f;
    float KnockdownProneSeconds = 3.0f;
    float KnockdownMaxFlightSeconds = 10.0f;
    float KnockdownMaxWadeSeconds = 25.0f;
    bool bEnableJankyAnimation = true;
    float JankyAnimationRate = 7.5f;
    bool bUsingOriginalMesh = false;
    std::string LastMeshLoadError;
    UMaterialInterface* VertexColorMaterial = nullptr;
    UMaterialInterface* SpriteMaterial = nullptr;
    UMaterialInterface* FigureHeadMaterial = nullptr;
    UMaterialInstanceDynamic* SpriteMaterialInstance = nullptr;
    UTexture2D* PedestrianSpriteTexture = nullptr;
    UTexture2D* FigureHeadTexture = nullptr;
    UMaterialInstanceDynamic* FigureHeadMaterialInstance = nullptr;

    FVector MoveTarget = FVector::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
    FVector PendingDisplacement = FVector::ZeroVector;
    float FallSpeed = 0.0f;
    FVector SteerPoint = FVector::ZeroVector;
    FVector GuidanceOffset = FVector::ZeroVector;
    FVector HoldPoint = FVector::ZeroVector;
    float HoldSpeedCmPerSec = 0.0f;
    bool bHasMoveTarget = false;
    float SpeedScale = 1.0f;
    float SteerSeconds = 0.0f;
    float GuidanceSeconds = 0.0f;
    float HoldSeconds = 0.0f;
    float SteerSpeedMultiplier = 1.0f;
    float GuidanceSpeedMultiplier = 1.0f;
    float AnimationClock = 0.0f;
    float AnimationPhase = 0.0f;
    int32 SpriteVariant = 0;
    int32 SpriteFrame = -1;
    int32 AgentReservedValue = 0;
    int32 RouteTargetNode = -1;
    int32 RoutePreviousNode = -1;
    int32 RouteFollowingNode = -1;
    bool bRobberRole = false;
    bool bPursuitVehicle = false;
    bool bPursuitTarget = false;
    bool bStopping = false;
    bool bStopped = false;
    int32 RoleEventId = -1;
    int32 SpotlightCounter = 0;
    uint8 RobberPhase = 0;
    float RobberWaitSeconds = 0.0f;
    float StopSpeedScale = 1.0f;
    float CopsNoticeSeconds = 0.0f;
    float HideSeconds = 0.0f;
    float FleeSeconds = 0.0f;
    uint8 DoorSoundStep = 0;
    bool bRobberReturned = false;
    int32 RobberReturnCode = 0;
    bool bSpriteCard = false;
    float WaterSubmergeLerpSeconds = 0.25f;
    float SubmergeAlpha = 0.0f;
    float SubmergeDepthCm = 0.0f;
    FVector VisualOffset = FVector::ZeroVector;
    std::shared_ptr<void> FigureLibrary;
    // Keeps the clips this agent's look has built while it wears that look.
    std::shared_ptr<FFigureLookClips> FigureLook;
    float WalkClipHeight[2] = {0.0f, 0.0f};
    std::string CurrentClip;
    int32 FigureIndex = -1;
    int32 ClipFrameCount = 0;
    int32 ClipFrame = 0;
    int32 HeadVariant = 0;
    int32 HeadImageIndex = 0;
    float FigureHeightOffsetCm = 0.0f;
    float ClipClock = 0.0f;
    uint8 FrameSections = 0;
    bool bFigureBuilt = false;
    bool bReplayPuppet = false;
    std::string DesiredClip;
    int32 ForcedHeadVariant = -1;
    TWeakObjectPtr<AActor> Carrier;
    TWeakObjectPtr<AActor> PostTarget;
    bool bUnitReturned = false;
    TWeakObjectPtr<AActor> ReactionSource;
    TWeakObjectPtr<USceneComponent> FollowTarget;
    FName SavedCarrierName;
    FName SavedPostTargetName;
    FName SavedReactionSourceName;
    FName SavedSelectedActorName;
    FName SaveName;
    bool bFollowing = false;
    float BumpRadiusFactor = 3.0f;
    int32 BehaviorRunCount = 0;
    bool bBoarding = false;
    bool bAboardAsPassenger = false;
    int32 LastAgitation = 0;
    bool bCarried = false;
    int32 HomeTile[2] = {-1, -1};
    int32 PortraitState = 1;
    float PassengerReportSeconds = 0.0f;
    int32 VoiceSlot = -1;
    int32 VoiceGroupInSlot = -1;
    uint8 VoiceFlag = 0;
    TWeakObjectPtr<UAudioComponent> WalkVoiceLoop;
    bool bSpawnedForEvent = false;
    bool bMotionFrozen = false;
    bool bHeldAsBody = false;
    uint8 bPassengerBookkeeping = 0;
    uint8 bPassengerPending = 0;
    uint8 bResolutionReported = 0;
    uint8 bDead = 0;
    uint8 bHandedOver = 0;
    bool bHospitalPost = false;
    bool bPostActive = false;
    FVector PostCentre = FVector::ZeroVector;
    float PostRadiusCm = 0.0f;
    bool bFallTracked = false;
    bool bFallStartRecorded = false;
    float FallStartZ = 0.0f;
    float InjuryFallToleranceCm = 900.0f;
    int32 InjuryEventId = -1;
    EVertigyroKnockdownPhase KnockdownPhase = EVertigyroKnockdownPhase::None;
    bool IsKnockedDown() const { return KnockdownPhase != EVertigyroKnockdownPhase::None; }
    FVector KnockdownVelocity = FVector::ZeroVector;
    float KnockdownTimer = 0.0f;
    FVector TumbleAxis{0.0, 1.0, 0.0};
    float TumbleAngle = 0.0f;
    float TumbleRate = 0.0f;
    float SettleAngle = 90.0f;
    bool bLandedInWater = false;
    bool bBehaviorWasRunning = false;
    bool bFrozenBeforeKnockdown = false;
    std::string SavedClip;
    std::shared_ptr<const FBehaviorProgramSet> ProgramMap;
    FVertigyroPersonBehavior Person;
    int32 LastReactionValue = 0;
    int32 LastMegaphoneMessage = -1;
    float BehaviorAccumulator = 0.0f;
    bool bBehaviorRunning = false;
    std::set<int32> ReportedOpcodes;
    FVector StepVelocity = FVector::ZeroVector;
    float StepSeconds = 0.0f;
    int32 LastAppliedFacing = -1;
    // The entry of the owner's copy of people locations that follows this person, -1 for none.
    int32 PeopleLocationEntry = -1;
    // The pace's bookkeeping: set when a goto step touched the selection; set by GOTO around its
    // step; why the last pace did not move (0 it moved, 1 solid, 2 drop, 3 closed cell, 5 person).
    uint8 PaceArrivedAtSelection = 0;
    uint8 PaceGotoStep = 0;
    int32 PaceLastStepResult = 0;
    float HelicopterHandoffReachCm = 25.0f;
    float HelicopterHandoffMaxVerticalCm = 150.0f;
    float HospitalRoofPostAggroMarginCm = 120.0f;
    float HospitalRoofPostIdleWanderFraction = 0.45f;
    bool bReactedOnce = false;
    // Set for a marching band, whose people walk anywhere.
    uint8 PaceByte = 0;
    bool bJaywalkAllowed = false;
    float JaywalkTimer = -1.0f;
    float ArsonThrowTimer = -1.0f;
    FVector LastSafeLocation = FVector::ZeroVector;
    bool bHasLastSafeLocation = false;
    bool bHeadlightsFitted = false;
    FDelegateHandle LowPowerListener;

    // Set before BeginPlay by a spawner that calls ConfigureAgent straight after: BeginPlay then
    // leaves the figure and the behaviour to it instead of building both twice.
    bool bAwaitingConfiguration = false;
    void ConfigureAgent(EVertigyroGroundAgentKind NewAgentKind, const std::string& NewMeshTableName,
                        const std::string& NewOriginalGameRoot, float NewMovementSpeedCmPerSec);
    void ApplyAgentKindShape();
    EVertigyroGroundAgentKind GetAgentKind() const { return AgentKind; }
    bool IsUsingOriginalMesh() const { return bUsingOriginalMesh; }

    // Movement controls of the traffic and mission code; all act in the movement step.
    void SetMoveTarget(const FVector& NewTargetLocation);
    void ClearMoveTarget();
    bool IsNearMoveTarget(float DistanceCm) const;
    bool HasMoveTarget() const { return bHasMoveTarget; }
    bool SnapToGroundImmediate();
    void SetSpeedScale(float Scale);
    void CapSpeedScale(float Scale);
    void ApplySlowDown(float Scale, float Seconds, float Strength);
    void SetAvoidanceSteer(const FVector& Point, float Seconds, float SpeedMultiplier);
    void SetGuidanceOffset(const FVector& Offset, float Seconds, float SpeedMultiplier);
    void SetHoldPoint(const FVector& Point, float Seconds, float Speed);
    void AddPlanarDisplacement(const FVector& Offset);
    void AddWorldOffsetAndSettle(const FVector& Offset);
    void MakePursuitVehicle();
    void ClearPursuitState();
    bool RequestPullOver(int32 Code);
    float GetCapsuleRadius() const;
    float GetCapsuleHalfHeight() const;
    bool GetVisualBounds(FBox& OutBox) const;
    // The visual's box in the agent's own frame, for DistanceToOrientedBox with the agent's transform.
    bool GetVisualBoundsInOwnFrame(FBox& OutBox) const;
    static float DistanceToOrientedBox(const FBox& Box, const FTransform& Transform, const FVector& Point);

    // Replay.
    uint8 GetReplayKind() const override;
    std::string GetReplayLabel() const override;
    int32 GetReplayRoleId() const override;
    void GetReplayDescription(FVertigyroReplayActorDescription& OutDescription) const override;
    void CaptureReplaySample(FVertigyroReplayNameTable& Names, FVertigyroReplaySample& OutSample) const override;
    void ApplyReplaySample(const FVertigyroReplayNameTable& Names, const FVertigyroReplaySample& Sample) override;
    void BeginReplayPuppet() override;

    // The saved game's 'AGEN' record. Capture leaves the agent as it was; false when the writer failed.
    bool CaptureState(std::vector<uint8>& OutBytes) const;
    void GatherStateRecord(FVertigyroGroundAgentRecord& Out) const;
    // Into a freshly spawned agent. A refused record logs its one reason, keeps it in
    // LastStateRecordError and changes nothing; the references wait for RelinkAfterLoad.
    bool RestoreState(const std::vector<uint8>& Bytes);
    void ApplyStateRecord(const FVertigyroGroundAgentRecord& Record);
    // Once every agent of the traffic record is restored: the saved names to the actors the name
    // map (save names and object names) or the helicopter gives.
    void RelinkAfterLoad(const std::unordered_map<FName, AActor*>& NameMap, AActor* Helicopter);
    // What records call an actor: an agent's save name, a helicopter's identity, else the object name.
    static FName GetRecordName(const AActor* Actor);
    // The actor a saved name gives in a map of record names. Only a name some actor already carries
    // can match, so a record's text never grows the name table.
    static AActor* FindByRecordName(const std::unordered_map<FName, AActor*>& Names, const std::string& Text);
    std::string LastStateRecordError;

    // Behaviour stepping.
    virtual void SpawnBehavior();
    virtual void StepBehavior(float DeltaSeconds);
    virtual void LandFromFall(float FallHeightCm);
    // The forced program as the only frame; nothing without one.
    void RestartForcedProgram();
    // A resolved mission person goes back to city life; true when it did.
    bool ReleaseResolvedMissionPerson();
    void UpdateVoiceLocation();
    // Loaded once per original root (compared ignoring case) for the whole run; a root that failed
    // once stays empty.
    static std::shared_ptr<const FBehaviorProgramSet> GetSharedBehaviorPrograms(const std::string& OriginalRoot);
    // Whether the person's loaded programs hold that id; false before they are loaded.
    bool HasBehaviorProgram(int32 ProgramId) const;

    // Figures and meshes.
    virtual bool BuildPedestrianFigure();
    // How many bytes of built figure clips nobody wears stay for the next spawn of their look (64
    // MiB unless set); answers the budget before.
    static std::size_t SetUnwornFigureLooksBudget(std::size_t Bytes);
    bool BuildPedestrianBody() { return BuildPedestrianFigure(); }
    virtual bool LoadOriginalMeshFromOriginalGameRoot();
    virtual bool LoadOriginalPedestrianSpriteFromOriginalGameRoot();
    virtual bool PlayClipByName(const std::string& ClipName);
    virtual void StepProceduralAnimation(float DeltaSeconds);
    std::string ResolveOriginalGameRoot() const;
    void RefreshFigureHead();
    int32 ComputeHeadImageIndex() const;
    void FitVehicleHeadlightComponents();
    void SetupVehicleHeadlights(const FBox& MeshBounds);
    void DisableVehicleHeadlights();
    void UpdateHeadlightVisibility();
    void ApplyFigureHeightOffset();
    void UpdateFigureIdleWalkClip(float DeltaSeconds, float SpeedFraction);
    void LoadFigureHeadMaterial();
    void LoadSpriteMaterial();

    // Movement and ground contact.
    virtual void FollowCarrier();
    virtual void StepMovement(float DeltaSeconds);
    virtual void UpdateWalkVoiceLoop(int32 Pace);
    // True when it moved the agent.
    virtual bool ContainAtRoofPost();
    virtual void ContainPedestrianAgainstWalls();
    virtual void StepGroundSnap(float DeltaSeconds);
    virtual void StepWaterSubmerge(float DeltaSeconds);
    virtual bool TraceGroundBelow(FVector& OutGroundPoint);
    bool GetWalkSurfaceHeight(const FVector& Point, float& InOutHeight);
    bool IsStandingInWater() const;
    // Null unless the traffic system spawned the agent.
    const IVertigyroAgentGround* GetOwningTrafficSystem() const;
    void SetVisualOffset(const FVector& Offset);
    void StopWalkVoiceLoop();

    // Knockdown.
    // True when the knockdown took the whole tick.
    virtual bool StepKnockdown(float DeltaSeconds);
    virtual void EndKnockdown(bool bRestoreClip);
    // True when the launch started.
    bool KnockedDownByCar(AActor* Striker, const FVector& StrikeVelocity);
    bool KnockedDownByHelicopter(AActor* Striker, const FVector& StrikeVelocity);
    // Planar cm/s below which the helicopter knocks nobody down.
    static float GetHelicopterKnockdownMinSpeed();
    // Whether a strike may knock the person down now.
    bool IsFreeAmbientPedestrian();
    bool StartKnockdown(AActor* Striker, const FVector& StrikeVelocity, float UpwardScale);
    void EnterKnockdownPhase(EVertigyroKnockdownPhase Phase);
    // The visual root posed for the phase as it stands, for a restored knockdown.
    void ShowKnockdownPose();
    // The velocity after a bounce off the surface with that normal.
    static FVector BounceVelocity(const FVector& Velocity, const FVector& Normal, float Restitution, float Friction);

    // Carrying and reactions.
    // Mode 1 takes the rope's end of a helicopter; true when the person rides the carrier.
    virtual bool AttachToCarrier(AActor* NewCarrier, int32 Mode, bool bSkipClearance, bool bAsBody);
    virtual void DetachFromCarrier(bool bSetDown);
    // Holds the clip; a dead person lies down with it.
    virtual void HoldClip(const std::string& Clip, bool bDeadFlag);
    // A rider shaken by a hard knock to the craft, and a rider lost with it.
    virtual void UpdateWhileAboard();
    virtual void KillPerson();
    // Boarding the craft with the reaction once per person; true when the reaction was pushed.
    bool TriggerOneTimeReaction(AActor* Source);
    void DetachFromAttachParent();
    // A resolved or abandoned mission person back to city life.
    void ResetMissionState();
    void ClearMissionMotion();
    // Held by the pilot on foot: limp, attached to the component at the relative pose.
    void AttachAsHeldBody(USceneComponent* Component, const FVector& RelLocation, const FRotator& RelRotation);
    // Laid down at the location as a medevac casualty.
    void ReleaseHeldBody(const FVector& Location);
    // A person near the player, on screen, follows the target; true when it does.
    bool BindTargetNearPlayer(USceneComponent* Target);
    // A vehicle's robber role; the duration comes in 16.16 units.
    void AssignMissionRole(int32 EventId, int32 Duration);
    // A waiting victim's post on a roof.
    void SetRoofPost(const FVector& Centre, float RadiusCm);
    void SetHospitalPostFlag(bool bNewHospitalPost);
    EVertigyroMissionPassengerKind GetMissionPassengerKind() const;
    int32 GetPersonAgitation() const;
    // A pedestrian with a mission event in the rioter state.
    bool IsRioterWithMissionEvent() const;
    void SetInitialBehaviorClass(int32 NewInitialBehaviorClass);
    void SetForcedBehaviorProgram(int32 ProgramId);
    void SetFigureVariant(int32 NewHeadVariant);
    // A negative radius counts as 0; the post is active only with a radius.
    void SetHospitalPost(const FVector& Centre, float RadiusCm);
    void BecomeMedevacCasualty();
    // Standing, present and solid again, with nothing held.
    void ResetCarriedState();
    // A dropped person; the landing decides the injury against the tolerance.
    void StartTrackedFall(int32 EventId, float ToleranceCm);

    // Host slots.
    int32 GetPeopleTileClassHere() override;
    bool GetAgentTile(int32& OutTileX, int32& OutTileY) override;
    bool IsExtraWalkableTileClass(int32 BehaviorClass, int32 PeopleTileClass) override;
    bool AnimateStep(FVertigyroPersonBehavior& Behavior) override;
    bool IsPlayerNearby() override;
    bool GetPlayerTileSpeedAndDirection(FVertigyroPersonBehavior& Behavior,
                                        FVertigyroPlayerTileMotion& OutMotion) override;
    std::string GetTraceLabel(std::string& OutLabel) override;
    bool SelectNearestObject(FVertigyroPersonBehavior& Behavior, int32 ObjectClass, int32& OutDistanceTiles) override;
    bool TestHelicopterCondition(FVertigyroPersonBehavior& Behavior, int32 Condition) override;
    bool FaceSelection(FVertigyroPersonBehavior& Behavior) override;
    bool FaceAwayFromSelection(FVertigyroPersonBehavior& Behavior) override;
    bool FaceReactionSource(FVertigyroPersonBehavior& Behavior, bool bToward) override;
    void ChatWithReactionSource(FVertigyroPersonBehavior& Behavior) override;
    bool ProbeRiotCensus(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles, int32& OutDirection,
                         int32& OutMeanAgitation, int32& OutCount) override;
    void SetBumpRadiusFactor(float Factor) override;
    bool JoinActiveRiot(FVertigyroPersonBehavior& Behavior) override;
    bool LocateNearestFire(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles, int32& OutDistanceTiles) override;
    int32 CountActiveMedevacEvents() override;
    bool BecomeMedevacPatient(FVertigyroPersonBehavior& Behavior) override;
    int32 GetSelectionSeatCount(FVertigyroPersonBehavior& Behavior) override;
    bool StepTowardFollowTarget(FVertigyroPersonBehavior& Behavior) override;
    int32 GetBehaviorRunCount() override;
    EVertigyroGotoResult GotoSelectedObject(FVertigyroPersonBehavior& Behavior) override;
    bool PushBehaviorProgram(FVertigyroPersonBehavior& Behavior, uint16 ProgramId) override;
    int32 GetBuildingCodeHere() override;
    bool IsOnListedTileClass() override;
    bool IsHeldByCarrier(FVertigyroPersonBehavior& Behavior) override;
    bool CanAlightHere() override;
    bool AlightHere() override;
    bool BoardSelection(FVertigyroPersonBehavior& Behavior) override;
    bool PickUpSelection(FVertigyroPersonBehavior& Behavior) override;
    bool UnloadSelection(FVertigyroPersonBehavior& Behavior) override;
    bool ReleaseCarriedPerson(FVertigyroPersonBehavior& Behavior, bool bRelease) override;
    bool IsCarryingPerson() override;
    bool CompleteBoarding(FVertigyroPersonBehavior& Behavior) override;
    bool IsAboardHelicopter() override;
    bool IsBoarding() override;
    bool IsOnHomeTile() override;
    bool SelectRescuedPassenger(FVertigyroPersonBehavior& Behavior) override;
    void SetPassengerPortrait(int32 NewPortraitState) override;
    void PlayVoice(int32 VoiceGroup, bool bAllocate, bool bPlain, bool bForce) override;
    void StopVoice() override;
    int32 GetHelicopterFigure() override;
    void ReportStationUnitReturned(int32 Code) override;
    void ThrowObject(FVertigyroPersonBehavior& Behavior, bool bFaceFirst, bool bFirebomb) override;
    bool Die(FVertigyroPersonBehavior& Behavior) override;
    void WriteOff(FVertigyroPersonBehavior& Behavior) override;
    bool SelectPostTarget(FVertigyroPersonBehavior& Behavior) override;
    bool IsSelectionHelicopter(FVertigyroPersonBehavior& Behavior) override;
    bool IsNearSelection(FVertigyroPersonBehavior& Behavior, int32 Limit) override;
    int32 GetCityTier() override;
    bool AnyPersonInState(int32 PersonState) override;
    void ReportBehaviorOutcome(FVertigyroPersonBehavior& Behavior, int32 Outcome) override;
    void RecordUnknownOpcode(int32 Opcode) override;

    // What the host slots measure.
    // The 8-way direction code to the point; false without the traffic system or within 1 cm.
    bool GetDirectionToPoint(const FVector& Point, int32& OutDirection);
    // How far from the point the selection is still, in cm (negative once overlapping).
    float GetSelectionGap(const FVertigyroPersonBehavior& Behavior, const FVector& Point) const;
    // Whether a pace that ends at the point reaches the selection.
    bool IsTouchingSelection(const FVertigyroPersonBehavior& Behavior, const FVector& Point) const;
    // Horizontal, from the point to the vehicle's visual box in its own frame; 0 inside.
    static float GetVehicleBoxDistance(const AVertigyroGroundAgent& Vehicle, const FVector& Point);
    // Player 0's pawn when it is a helicopter, else the helicopter nearest to that pawn (to this
    // agent without one); the first found on ties; null without one.
    AActor* FindNearestHelicopter() const;
    // The world's first mission system; null without one.
    IVertigyroAgentMissions* FindMissionSystem() const;
    // Whether a wall stands in the pace from Start to End over ground at GroundHeight.
    bool SweepPedestrianStep(const FVector& Start, const FVector& End, float GroundHeight) const;
    // Two people talk; anything but a pedestrian only startles this one.
    void ChatWithAgent(FVertigyroPersonBehavior& Behavior, AActor* Other);
    // A person may be handed to or from the helicopter only this close to its airframe.
    bool IsWithinHandoffReach(const AActor* Helicopter) const;

    // A pedestrian's answer to a tool, weapon, vehicle or person; true when a reaction program was
    // pushed.
    virtual bool ReactToEvent(const FVertigyroReactionEvent& Event);
    // A pedestrian whose person state is medevac.
    virtual bool IsMedevacPerson() const;
    // Calms a free pedestrian struck by a weapon; true when it was eligible.
    virtual bool NeutralizeByStrike();

private:
    // Meaningful only while the owner lives.
    const IVertigyroAgentGround* OwnerGround = nullptr;

    // Movement and ground contact.
    // Between the two the ground steps move one pending location, and the root moves once.
    void BeginPendingMove();
    void CommitPendingMove();
    // The pending location while one is held, else the actor's.
    FVector GetMoveLocation() const;
    FRotator GetMoveRotation() const;
    // Without sweep or teleport; held as the pending location between the pending move's ends.
    void MoveAgentTo(const FVector& Location);
    void MoveAgentTo(const FVector& Location, const FRotator& Rotation);
    FVector PendingLocation = FVector::ZeroVector;
    FRotator PendingRotation = FRotator::ZeroRotator;
    bool bMovePendingOpen = false;
    bool bMovePendingChanged = false;
    bool bMovePendingTurned = false;
    // Built once: a query that ignores an actor allocates.
    FCollisionQueryParams GroundSnapQuery;
    FCollisionQueryParams RoadDeckQuery;
    FCollisionQueryParams WalkSurfaceQuery;
    FCollisionQueryParams WallContainmentQuery;
    FCollisionQueryParams StepSweepQuery;
    // The last pedestrian ground trace: a person standing still asks it again every tick, and the
    // answer holds while nothing such a trace could meet has changed.
    struct FGroundTraceMemo
    {
        FVector Start = FVector::ZeroVector;
        FVector End = FVector::ZeroVector;
        uint64 Revision = 0;
        bool bBlockingHit = false;
        double ImpactZ = 0.0;
    };
    FGroundTraceMemo GroundTraceMemo;
    // A take samples every agent every frame, and most keep their heading and their clip from one
    // frame to the next: the rotator of an unchanged quaternion and the index of an unchanged clip
    // name in the same name table are read back instead of worked out again.
    struct FReplaySampleMemo
    {
        FQuat Quat;
        FRotator Rotation = FRotator::ZeroRotator;
        bool bHasRotation = false;
        std::string Clip;
        uint64 NameTableStamp = 0;
        uint16 ClipNameIndex = 0;
    };
    mutable FReplaySampleMemo ReplaySampleMemo;
    FRotator RotatorForReplay(const FQuat& Quat) const;
    uint16 ClipNameIndexForReplay(FVertigyroReplayNameTable& Names) const;

    bool BuildFigureClip(const std::string& ClipName);
    void ShowOriginalMesh(bool bShowOriginal);
    // A mesh or card build that gave up: nothing built, the proxy shown; false.
    bool FailOriginalMeshLoad();
    void StepPassengerReport(float DeltaSeconds);
    // Behaviour stepping.
    void StepArsonThrow(float DeltaSeconds);
    void StepJaywalkRoll(float DeltaSeconds);
    void ApplyBehaviorFigureAndFacing(int32 Calls);
    void EndBehavior(const char* Reason);
    bool ShouldRestartForMission();
    // Knockdown.
    void StepKnockdownFlight(float DeltaSeconds);
    void SetVisualRotation(const FQuat& Rotation, float SinkBlend);
    void ResetKnockdownPose();
    FCollisionQueryParams KnockdownSweepQuery;
    void SettleAboardPassenger();
    // Carrying.
    void ClearAllMotion();
    void RestVisualRoot();
    void SetCarriedCollision(bool bSolid);
    void ShowClip(const std::string& Clip);
    // A live helicopter carrier while registered in its seats, else null.
    IVertigyroPassengerCarrier* GetSeatingHelicopter() const;
};
