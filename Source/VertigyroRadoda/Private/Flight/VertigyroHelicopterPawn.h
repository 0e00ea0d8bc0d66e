#pragma once

#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateHandle.h"
#include "Core/Math/Box.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/Text.h"
#include "Flight/Camera/VertigyroCameraMode.h"
#include "Flight/Camera/VertigyroCameraView.h"
#include "Flight/Controls/VertigyroGamepadFlightInput.h"
#include "Flight/Controls/VertigyroRadialSelection.h"
#include "Flight/Model/VertigyroFlightState.h"
#include "Flight/Model/VertigyroFlightTuning.h"
#include "Flight/ModelSwitch/VertigyroHelicopterBuild.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "Flight/Rope/VertigyroWinchState.h"
#include "Flight/Tools/VertigyroSpotlightTarget.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Ground/Faces/VertigyroPawnSpeed.h"
#include "Missions/Faces/VertigyroMissionHelicopter.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Profile/Career/VertigyroCheckupCosts.h"
#include "Replay/Hooks/VertigyroReplayRecordable.h"
#include "Slate/Types/Visibility.h"
#include "World/BoxSphereBounds.h"
#include "World/EngineTypes.h"
#include "World/GameFramework/Pawn.h"

#include "Profile/Passengers/VertigyroMissionPassengerSlot.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FVertigyroHelicopterDefinition;
struct FVertigyroHelicopterStateRecord;
struct FVertigyroReactionEvent;
struct FVertigyroWaterLanding;
class AUrbanexCityActor;
class AVertigyroTrafficSystemActor;
class APlayerController;
class UCameraComponent;
class UCapsuleComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;
class USceneComponent;
class USplineMeshComponent;
class USpotLightComponent;
class USpringArmComponent;
class UStaticMeshComponent;
class UVertigyroFlashingLightsComponent;
class UVertigyroAudioSubsystem;
class UVertigyroHangarArt;
class UVertigyroParticleFXComponent;
class AVertigyroMissionSystemActor;
class UVertigyroTearGasPoolComponent;
class UVertigyroVuvedePoolComponent;
class UWidgetComponent;
class SProgressBar;
class STextBlock;
class SVertigyroCheckupMenu;
class SVertigyroControllerHelp;
class SVertigyroControllerOverlay;
class SVertigyroDashboard;
class SVertigyroMapPanel;
class SVertigyroMegaphoneCarousel;
class SVertigyroToolFlaps;
class SWidget;
class FKey;

// The player's helicopter: its components, its life from BeginPlay to EndPlay and the order of
// the work in its frame. Each step of that work lives with the part of the craft it belongs to.
class AVertigyroHelicopterPawn : public APawn,
                                 public IVertigyroReplayRecordable,
                                 public IVertigyroPassengerCarrier,
                                 public IVertigyroPawnSpeed,
                                 public IVertigyroMissionHelicopter
{
    DECLARE_CLASS(AVertigyroHelicopterPawn, APawn)

    AVertigyroHelicopterPawn();

    static constexpr int32 RopeSegmentCount = 19;

    // Section: components
    UCapsuleComponent* CollisionComponent = nullptr;
    // Carries the model's attitude.
    USceneComponent* ModelPivot = nullptr;
    USceneComponent* CameraAnchor = nullptr;
    // The built-in body, shown while the original meshes are not.
    UStaticMeshComponent* BodyMeshComponent = nullptr;
    UStaticMeshComponent* MainRotorMeshComponent = nullptr;
    UStaticMeshComponent* TailRotorMeshComponent = nullptr;
    UProceduralMeshComponent* HeliBodyMeshComponent = nullptr;
    UProceduralMeshComponent* HeliMainRotorMeshComponent = nullptr;
    UProceduralMeshComponent* HeliTailRotorMeshComponent = nullptr;
    UVertigyroFlashingLightsComponent* FlashingLightsComponent = nullptr;
    UProceduralMeshComponent* HeliCannonMeshComponent = nullptr;
    UProceduralMeshComponent* HeliBracketMeshComponent = nullptr;
    // Hangs from the camera: the cannon seen from the cockpit.
    UProceduralMeshComponent* CockpitCannonMeshComponent = nullptr;
    UStaticMeshComponent* RopeMeshComponent = nullptr;
    std::vector<USplineMeshComponent*> RopeSegmentComponents;
    UStaticMeshComponent* BucketMeshComponent = nullptr;
    UProceduralMeshComponent* OriginalBucketMeshComponent = nullptr;
    UProceduralMeshComponent* OriginalHarnessMeshComponent = nullptr;
    UVertigyroParticleFXComponent* WaterFXComponent = nullptr;
    UVertigyroTearGasPoolComponent* TearGasPool = nullptr;
    UVertigyroVuvedePoolComponent* VuvedePool = nullptr;
    USpotLightComponent* SearchLightComponent = nullptr;
    USpringArmComponent* CameraBoom = nullptr;
    UCameraComponent* CameraComponent = nullptr;
    UWidgetComponent* CrosshairComponent = nullptr;

    // Section: life cycle and frame (Pawn/)
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    // Every mode's view before the user settings file adjusts it.
    static FVertigyroCameraView GetDefaultCameraView(EVertigyroCameraMode Mode);
    // The rotor pitches and fades the engine loop; winch, cannon and gun loops follow their use.
    void UpdateEngineSound(float DeltaSeconds);
    // Sends the pad's winch direction only when it changes, so a held toggle command survives.
    void UpdateDpadWinchInput();
    // Unknown names fly the registry's row 4 under its own name.
    void ResolveStartingHelicopterType();
    // Starting masks and rounds out of range are clamped, not refused.
    void ApplyStartingEquipment();
    // The rotor disc and camera ground lift of the user settings file, clamped.
    void LoadUserViewSettings();
    // The checks of a frame: the automatic check-up and the take-off prompt.
    void UpdateAutomaticCheckup();
    void UpdateTakeoffPrompt(float DeltaSeconds);

    // The name saved records know this craft by; none until a saved game gives one.
    FName AircraftIdentity;
    FDelegateHandle SettingsChangedHandle;
    // Seconds since the engine loop was last updated.
    float EngineSoundTimer = 0.0f;
    // The sound last bound to the engine-loop slot.
    std::string EngineLoopSoundName;
    float TakeoffPromptTimer = 0.0f;
    bool bTakeoffPromptSuppressed = false;
    bool bTakeoffPromptResetPending = true;
    bool bCheckupArmed = false;
    bool bCheckupOpenedThisLanding = false;
    int32 LastWinchDirection = 0;
    bool bLastWinchHarness = false;

    // Section: replay
    uint8 GetReplayKind() const override;
    std::string GetReplayLabel() const override;
    void CaptureReplaySample(FVertigyroReplayNameTable& Names, FVertigyroReplaySample& OutSample) const override;
    void ApplyReplaySample(const FVertigyroReplayNameTable& Names, const FVertigyroReplaySample& Sample) override;

    // Section: saved state (Record/)
    // The 'HELI' record; false with the output empty when a nested record cannot be captured.
    bool CaptureStateToBytes(std::vector<uint8>& OutBytes) const;
    // Changes nothing, nested records included, unless the whole record is sound; LastStateRecordError
    // then keeps the first fault. Restored passengers wait for their people under their saved names.
    bool RestoreStateFromBytes(const std::vector<uint8>& Bytes);
    // The restore's decode and checks alone: true when RestoreStateFromBytes would accept the record.
    bool CheckStateFromBytes(const std::vector<uint8>& Bytes, std::string& OutReason) const;
    // What a saved game applies before the record: the type, the career equipment, fuel and damage
    // as fractions of the type's (clamped, non-finite as 0) and the selected tool (7 and above kept out).
    void ApplySavedState(int32 TypeIndex, int32 EquipmentMask, int32 TearGasRounds, float FuelFraction,
                         float DamageFraction, uint8 Tool);
    std::string LastStateRecordError;
    void GatherStateRecord(FVertigyroHelicopterStateRecord& Out) const;
    std::string DecodeStateRecord(const std::vector<uint8>& Bytes, FVertigyroHelicopterStateRecord& Out) const;
    void CommitStateRecord(FVertigyroHelicopterStateRecord& Record);

    // Section: crash and boarding
    float CrashRespawnPadClearanceCm = 200.0f;
    float StuckFallRecoverySeconds = 15.0f;
    TSubclassOf<APawn> ExitPawnClass;
    FVector ExitOffset = FVector(0.0, 110.0, 0.0);
    float ExitClearanceCm = 40.0f;
    // The pilot can still step down this far above the contact tolerance.
    static constexpr float ExitClearanceSlackCm = 18.0f;
    float PassengerAlightClearanceCm = 37.5f;
    float PassengerBoardClearanceCm = 50.0f;
    float PassengerAlightSettleSeconds = 0.8666667f;
    float PassengerDropProbeLiftCm = 40.0f;
    float PassengerDropProbeDepthCm = 1800.0f;
    float PassengerDropSideOffsetCm = 175.0f;
    float PassengerDropForwardOffsetCm = 35.0f;
    float PassengerDropVerticalOffsetCm = 55.0f;
    float PassengerFallInjuryDistanceCm = 900.0f;
    float SecondsWithinAlightClearance = 0.0f;

    // Section: helipads and boarding (Helipads/)
    // Onto the ground at Location, landed, level and still; overloads AActor::TeleportTo.
    using AActor::TeleportTo;
    void TeleportTo(const FVector& Location, float YawDegrees);
    // True when the craft was moved onto a free pad.
    virtual bool CrashRespawn();
    void EnterHelicopter(APlayerController* PlayerController, bool bBlendView);
    // The visible body's box in the airframe's own space; false without a body or with an empty one.
    bool GetAirframeBounds(FBox& OutBox) const;
    // From the point to that box placed by the model pivot, 0 inside; with bHorizontalOnly the box's
    // height range is ignored. Without a body, the gap to the collision capsule's side. Infinite for
    // a non-finite point.
    float GetDistanceToAirframeCm(const FVector& WorldLocation, bool bHorizontalOnly) const override;
    // The body and both original rotors in world space; invalid when none has bounds.
    FBox GetAirframeWorldBounds() const;
    bool GetRopeEndLocation(FVector& OutLocation) const override;
    bool IsRopeDeployed() const override { return bRopeDeployed; }
    float GetGroundClearance() const override { return GroundClearanceCm; }
    // The flight state's one field without a meaning of its own, read as the ride value.
    FVertigyroRideFigureTerms GetRideFigureTerms() const override
    {
        return {FlightState.Params.MaxDamage, FlightState.Health, static_cast<int16>(FlightState.Reserved)};
    }
    FVector GetPaceVelocityCmPerSec() const override { return FlightVelocityCmPerSec; }
    float GetTopSpeedCmPerSec() const override { return MaxForwardSpeedCmPerSec; }

    // Section: data and engine
    bool bLoadTuningOnBeginPlay = true;
    bool bLoadHelicopterMeshOnBeginPlay = true;
    float MainRotorRevsPerSec = 4.5f;
    float TailRotorSpeedMultiplier = 3.4f;
    // Masked to the five equipment bits at BeginPlay.
    int32 StartingCareerEquipmentMask = 3;
    // Clamped to the launcher at BeginPlay.
    int32 StartingTearGasRounds = 0;
    float EngineStartHoldSeconds = 0.85f;
    // Kept for the settings screens; there is no shutdown hold.
    float EngineShutdownHoldSeconds = 0.8f;
    bool bEngineRunning = false;
    float EngineStartHoldAlpha = 0.0f;
    float EngineShutdownHoldAlpha = 0.0f;
    float EngineStartTimer = 0.0f;
    float EngineShutdownTimer = 0.0f;
    // The control record's collective of the last flight sub-step.
    int32 LastCollective = 0;
    bool bAutoOpenCheckupOnLanding = true;

    // Section: flight coupling (Coupling/)
    float LandingFlatNormalZ = 0.99f;
    float LandingProbeDistance = 320.0f;
    float CollisionProbeDistance = 320.0f;
    float CollisionProbeRadius = 75.0f;
    bool bDrawDebugProbes = false;
    bool bEnableRotorWash = true;
    float ForwardObstacleDistanceCm = 0.0f;
    // One sub-step of at most 1/60 s.
    void StepFlight(float DeltaSeconds);
    void SeedFlightStateFromActor();
    // The [Vertigyro.FlightModel] overrides of the state's periods and rotor multiplier.
    void LoadFlightModelSettings();
    void RunGroundProbe();
    void RunForwardProbe();
    void UpdateRotorWash();
    FVertigyroGroundSample SampleGroundUnderCraft() const;
    void ApplyFlightStateToActor();
    void PlayFlightEventSounds(const FVertigyroFlightEvents& Events);
    // Kills every live passenger and empties the seats (a crash has begun).
    void WipeOutPassengers();
    // The cached actor while it lives, else the world's first one (null when there is none).
    AUrbanexCityActor* FindCityActor() const;
    AVertigyroTrafficSystemActor* FindTrafficSystemActor() const;
    AVertigyroMissionSystemActor* FindMissionSystemActor() const;
    // The particle effects of the coupling, virtual so they can be watched without the effect art.
    // A tile of -1, -1 lets the effect find the ground under it.
    virtual void ShowCrashPointEffect(const FVector& Location, FIntPoint Tile);
    virtual void ShowImpactSpark(const FVector& Location);
    virtual void ShowRotorWashPuff(const FVector& Location);
    float ModelPitchDeg = 0.0f;
    float ModelRollDeg = 0.0f;
    FVector FlightVelocityCmPerSec = FVector(0.0, 0.0, 0.0);
    int32 LastHeightAboveFire = 0;
    float CrashFallSeconds = 0.0f;
    bool bImpactPending = false;
    FVector ImpactLocation = FVector(0.0, 0.0, 0.0);
    bool bOutOfFuelLatched = false;
    FHitResult GroundProbeHit;
    FHitResult ForwardProbeHit;
    // The last sub-step's events, for the HUD and the tests.
    FVertigyroFlightEvents LastFlightEvents;

    // Section: tools in use (Tools/)
    // Set by a launch attempt, counted down by the frame.
    float ToolCooldownSeconds = 0.0f;
    EVertigyroHelicopterTool GetActiveTool() const;
    // True when the origin is a real muzzle or nose point.
    bool GetToolLaunchTransform(FVector& OutOrigin, FVector& OutDirection) const;
    // True when the use happened.
    bool UseTool(EVertigyroHelicopterTool Tool);
    // The megaphone's use: the voice, the agents near a spot in reach, the notice; always true.
    bool BroadcastMegaphoneMessage();

    // Section: searchlight (Tools/)
    bool bSearchLightStartsEnabled = true;
    // Unitless (1/625 candela each).
    float SearchLightIntensity = 650000.0f;
    float SearchLightExposureCompensation = 1.0f;
    float SearchLightIndirectLightingIntensity = 24.0f;
    float SearchLightRangeCm = 5200.0f;
    float SearchLightBeamLengthCm = 4700.0f;
    float SearchLightBeamWidthCm = 2300.0f;
    FLinearColor SearchLightBeamColor = FLinearColor(1.0f, 0.94f, 0.58f, 1.0f);
    void ApplySearchLightSettings();

    // Section: spotlight (Tools/)
    // 16.16 tenths of a degree, -500.0..500.0.
    int32 SpotAimPitch = 0;
    int32 SpotAimYaw = 0;
    // 16.16 original units, smoothed.
    int32 SpotDistance = 0;
    bool bSpotlightTargetFrozen = false;
    FVertigyroSpotlightTarget SpotlightTarget;
    // The frame's aim and march: the spot, the traffic told, the light turned to it.
    void UpdateSpotlight();
    // Unit world direction of the aim; (0, 0, -1) when degenerate.
    FVector GetSpotlightDirection() const;
    void SetSpotlightTargetFrozen(bool bFrozen) { bSpotlightTargetFrozen = bFrozen; }
    bool IsSpotlightTargetFrozen() const { return bSpotlightTargetFrozen; }

    // Section: rope and winch (Rope/)
    float RopeLengthCm = 0.0f;
    bool bRopeDeployed = false;
    float BucketWaterFraction = 0.0f;
    FVertigyroWinchState WinchState;
    // -1 lower, +1 raise.
    int32 WinchDirectionInput = 0;
    bool bWinchHarnessInput = false;
    // 3..17, following the winch; 17 is fully raised.
    int32 RopeStep = 17;
    bool bRopeInitialised = false;
    bool bHarnessOnHook = false;
    // Point 0 at the anchor.
    std::vector<FVector> RopePoints;
    FVector PreviousAnchor = FVector::ZeroVector;
    FVector PreviousRopeEnd = FVector::ZeroVector;
    FVector PreviousRopeEndDirection = FVector(0.0, 0.0, -1.0);
    // The drawn rope's smoothed offsets from the anchor.
    std::vector<FVector> RopeDisplayOffsets;
    // Direction clamped to -1..1; a non-zero one overrides a pending toggle.
    void SetWinchHeldInput(bool bHarness, int32 Direction);
    // One sub-step: the winch, the rope, its visuals, then filling, dumping, the cannon and the gun.
    void UpdateRopeAndWater(float DeltaSeconds);
    // The winch's command and step, then the rope; true when the rope end is dragged over something.
    bool UpdateWinch();
    void UpdateRopeVisuals(float DeltaSeconds);
    FVector GetRopeAnchorWorld() const;
    // Held or used as the active tool; whether water flows also needs the cannon and water.
    bool IsWaterCannonFiring() const;
    // Owned or granted.
    bool IsWaterCannonFitted() const;
    // The first blocking visibility hit that is not on a pawn-type component.
    bool LineTraceSkippingPawns(const FVector& Start, const FVector& End, const FCollisionQueryParams& Params,
                                FHitResult& OutHit) const;
    // -1 while the winch lowers, +1 while it raises, 0 at rest.
    int32 GetWinchMotion() const;

    // Section: cockpit HUD (UI/Cockpit/). Every piece is a viewport overlay on its own layer; a
    // member is empty while its piece is not shown.
    bool bShowToolFlaps = true;
    float CrosshairWorldOffsetCm = 600.0f;
    float CockpitCrosshairDownOffsetCm = 200.0f;
    float ToolFlapScale = 1.768292f;
    float TakeoffPromptDelaySeconds = 5.0f;
    UVertigyroHangarArt* FlapArt = nullptr;
    std::shared_ptr<SWidget> DashboardRoot;
    std::shared_ptr<SVertigyroDashboard> Dashboard;
    std::shared_ptr<SWidget> MapRoot;
    std::shared_ptr<SVertigyroMapPanel> MapPanel;
    std::shared_ptr<SVertigyroControllerHelp> ControllerHelp;
    std::shared_ptr<SWidget> DebugPanelRoot;
    std::shared_ptr<SWidget> DebugPanelBorder;
    std::shared_ptr<SProgressBar> DebugWaterBar;
    std::shared_ptr<STextBlock> DebugWaterText;
    std::shared_ptr<STextBlock> DebugToolText;
    std::shared_ptr<SWidget> ToolFlapsRoot;
    std::shared_ptr<SVertigyroToolFlaps> ToolFlaps;
    std::shared_ptr<SWidget> FlapCalibrationRoot;
    std::shared_ptr<SWidget> CrosshairRoot;
    std::shared_ptr<SWidget> TakeoffPromptRoot;
    std::shared_ptr<SWidget> ControllerOverlayRoot;
    std::shared_ptr<SVertigyroControllerOverlay> ControllerOverlay;
    std::shared_ptr<SVertigyroMegaphoneCarousel> MegaphoneCarousel;
    // Makes the carousel on first need (with a game viewport) and turns it from Old to New.
    void ShowMegaphoneCarouselChange(uint8 Old, uint8 New);
    // The six builders in order (BeginPlay, boarding), and the seven removers (EndPlay, leaving).
    void BuildHudWidgets();
    void RemoveHudWidgets();
    // Each builds its piece when it is missing; all but the crosshair need a game viewport client.
    void BuildDashboard();
    void BuildMapPanel();
    void BuildDebugPanel();
    void BuildToolFlaps();
    void BuildCrosshairWidget();
    void BuildControllerOverlay();
    void ShowTakeoffPrompt();
    // Each takes its overlays off the viewport when there is one, then clears its members.
    void RemoveDashboard();
    void RemoveMapPanel();
    void RemoveDebugPanel();
    // The tool flaps and their calibration panel.
    void RemoveStatusWidgets();
    // Through the flaps, when they are calibrating.
    void EndFlapCalibration();
    void RemoveCrosshairWidget();
    // The gamepad overlay and the megaphone carousel.
    void RemoveControllerOverlay();
    void RemoveTakeoffPrompt();
    bool IsTakeoffPromptShown() const { return TakeoffPromptRoot != nullptr; }
    // After a HUD-scale change: the scaled pieces that were shown come back at the new scale.
    void RebuildHudWidgets();
    // Hides or shows the five scaled roots; the calibration panel and the carousel stay as they are.
    void SetHudHidden(bool bHidden);
    bool IsHudHidden() const { return bHudHidden; }
    // The crosshair's rule: the HUD counts as built while the crosshair widget exists.
    bool AreHudWidgetsBuilt() const { return CrosshairRoot != nullptr; }
    // The live HUD widgets, in drawing order, that markers keep clear of.
    void CollectHudWidgets(std::vector<std::shared_ptr<SWidget>>& OutWidgets) const override;
    void RestoreGameViewportFocus();
    // Creates FlapArt on first need and points it at the resolved root; false without its bitmaps.
    bool PrepareFlapArt();
    bool FlapArtHasBitmaps() const;
    // Hit-test-invisible while the pilot's controller reports a gamepad in use, else collapsed.
    EVisibility GetGamepadHintVisibility() const;
    bool IsGamepadInUse() const;
    // The settings' HUD scale, 1 without settings; times ToolFlapScale for the art-based pieces.
    float GetHudScale() const;
    float GetHudWidgetScale() const;
    // The keys bound to climbing and to getting out, for the keyboard or for the pad.
    FText GetClimbBindingLabel(bool bGamepad) const;
    FText GetExitBindingLabel(bool bGamepad) const;
    static std::string GetBindingKeyLabel(const FKey& Key);
    // Every key of the keyboard and mouse (or of the pad) bound to the action, with its modifiers
    // ("Ctrl+X"), once each in mapping order.
    static std::vector<std::string> GetActionBindingLabels(const FName& ActionName, bool bGamepad);
    // The keys bound to the axis on the side of Scale's sign, once each in mapping order.
    static std::vector<std::string> GetAxisBindingLabels(const FName& AxisName, bool bPositive, bool bGamepad);
    FText FormatTakeoffPrompt() const;
    std::string GetToolAvailabilityLabel(EVertigyroHelicopterTool Tool) const;
    // Gauge reads for the dashboard; none divides by zero.
    float GetGroundSpeed() const;
    float GetAltitudeUnits() const;
    float GetFuelFraction() const;
    float GetDamageFraction() const;
    int32 GetPassengerCount() const;
    int32 GetPassengerSeatCount() const;

    // Section: check-up (Checkup/)
    FVertigyroCheckupQuote GetCheckupQuote() const;
    // True when the menu is open afterwards.
    bool OpenCheckupMenu();
    void CloseCheckupMenu();
    bool IsCheckupMenuOpen() const;
    // Standing on one of the twelve outer tiles of the hangar site.
    bool IsServicePadUnderCraft() const override;
    void FillCareerCityTransfer(FVertigyroCareerCityTransfer& Transfer) const override;
    // Clamped against a fresh quote; repair, then fuel, then canisters, paid from the mission's money.
    void ApplyCheckupPurchase(const FVertigyroCheckupPurchase& Purchase);
    // Set while the menu is open. (UI/Menu/)
    std::shared_ptr<SVertigyroCheckupMenu> CheckupMenu;

    // Section: type and equipment
    // Registry row of the current type.
    int32 ActiveHelicopterTypeIndex = 0;
    // The fallback key when the index names no row.
    std::string HelicopterTypeName = "Schweizer 300";
    FVertigyroEquipmentState EquipmentState;
    // Kept equal to whether the water cannon is available, after every equipment change.
    bool bWaterCannonInstalled = false;

    // Section: tools
    EVertigyroHelicopterTool SelectedTool = EVertigyroHelicopterTool::WaterBucket;
    // The one-line notice under the tool status.
    std::string ToolNotice;

    // The row of ActiveHelicopterTypeIndex, else the row named by HelicopterTypeName, else null
    // (and the craft counts as unarmed).
    const FVertigyroHelicopterDefinition* GetCurrentHelicopterDefinition() const;
    int32 GetHelicopterTypeIndex() const { return ActiveHelicopterTypeIndex; }
    bool IsVuvedeHelicopter() const;

    EVertigyroToolAvailability GetToolAvailability(EVertigyroHelicopterTool Tool) const;
    bool IsToolAvailable(EVertigyroHelicopterTool Tool) const;
    // Tools 0..4 always, the weapons only on an armed type, anything else never.
    bool IsToolSelectable(EVertigyroHelicopterTool Tool) const;

    // Buying tear gas fills the launcher; selling it empties the career rounds (granted ones stay).
    void SetCareerEquipmentOwned(EVertigyroHelicopterTool Tool, bool bOwned);
    // A tear-gas grant loads the launcher only when it is empty; a revoke keeps the rounds.
    void SetDebugToolGrant(EVertigyroHelicopterTool Tool, bool bGranted);
    // Tops the granted rounds up so that career and granted rounds make a full launcher.
    void DebugRefillTearGas();

    // Section: pass-throughs for the debug and settings panels; they keep no state of their own.
    // 1 without the component.
    float GetFlashingLightIntensityScale() const;
    // A negative or non-finite scale counts as 0; sets the pawn's lights, the city's and the
    // saved setting.
    void SetFlashingLightIntensityScale(float Scale);
    // 0 without the vehicle-material subsystem.
    float GetVehicleMetallic() const;
    void SetVehicleMetallic(float Metallic);
    // 4 without a city actor.
    float GetWaterTextureFramesPerSecond() const;
    void SetWaterTextureFramesPerSecond(float FramesPerSecond);

    // Section: tool status (filled in with the tools in use)
    // Rewrites the debug panel's water and tool lines when the panel is shown.
    void RefreshToolStatus();
    // Explains, in ToolNotice, which tool stands in for one this type cannot carry.
    void UpdateToolFallbackNotice();
    bool bPrimaryToolHeld = false;
    bool bPrimaryToolUsePending = false;
    bool bBucketDumpHeld = false;
    bool bWaterCannonHeld = false;

    // Section: passengers (Passengers/)
    std::vector<FVertigyroMissionPassengerSlot> MissionPassengerSlots;
    // Parallel to the slots: the saved person name of each restored passenger, empty once bound.
    std::vector<FName> PendingPassengerNames;
    // Anonymous transport passengers; how many found a seat.
    int32 AddMissionPassengers(int32 Count);
    // Up to Count seats, clamped to the free ones; with a person every added slot is theirs.
    int32 AddMissionPassengersInternal(int32 Count, int32 EventId, EVertigyroMissionPassengerKind Kind, AActor* Person);
    // The last Count slots; how many went.
    int32 RemoveMissionPassengers(int32 Count);
    int32 RemoveMissionPassengersInternal(int32 Count, int32 EventId, EVertigyroMissionPassengerKind Kind,
                                          AActor* Person) override;
    int32 AddPassenger(int32 EventId, EVertigyroMissionPassengerKind Kind, AActor* Person) override
    {
        return AddMissionPassengersInternal(1, EventId, Kind, Person);
    }
    // One seat: the person who leaves.
    int32 RemovePassenger(int32 EventId, EVertigyroMissionPassengerKind Kind, AActor* Person) override
    {
        return RemoveMissionPassengersInternal(1, EventId, Kind, Person);
    }
    int32 CountMissionPassengers(int32 EventId, EVertigyroMissionPassengerKind Kind) const override;
    bool HasMissionPassengerOfKind(EVertigyroMissionPassengerKind Kind) const override;
    bool HasSettledForAlighting() const override
    {
        return SecondsWithinAlightClearance >= PassengerAlightSettleSeconds;
    }
    bool IsRescueHarnessOnWinch() const override { return bHarnessOnHook || bPersonOnHarness; }
    void GetCarrierCapsuleSize(float& OutRadiusCm, float& OutHalfHeightCm) const override;
    // At least 0.
    int32 GetAvailablePassengerSeats() const override;
    // A person re-created after a load takes the first pending slot of its name (its object name
    // when Name is empty).
    void BindPassengerActor(AActor* Person, FName Name) override;
    FName GetAircraftIdentity() const override { return AircraftIdentity; }
    // False when the person has no slot.
    bool SetPassengerPortraitState(AActor* Person, int32 State) override;
    bool CanBoardMissionPassengers() const override;
    bool CanTransferMissionPassengers() const override;
    bool CanExitHelicopter() const;
    // Within ToleranceCm (negative counts as 0) of the airframe; a non-finite point never is.
    bool CanBeEnteredBy(const FVector& WorldLocation, float ToleranceCm) const;
    // Where people meet the craft: at least 12 cm out from its left side, at mid height.
    FVector GetPassengerAnchorLocation() const override;
    float GetPassengerAnchorHeight() const override;
    // The first half of the passengers step out on the left, the rest on the right, 32 cm a row back.
    FVector GetPassengerDropLocation(int32 Slot) const;
    // Null unless a player flies this craft.
    UVertigyroAudioSubsystem* GetAudioSubsystemForPlayer() const;
    // The length into the flight state, the selection clamped and the seats rebuilt.
    void OnPassengerListChanged();
    // The slot and its pending name; the caller tells the list's change.
    void ErasePassengerSlot(size_t Index);
    // The outcome of the last dispatch request or clear; also shown as the tool notice.
    std::string LastDispatchMessage;

    // Section: rope and flight (filled in with their own parts)
    // A person rides the rescue harness; a type switch waits for them.
    bool bPersonOnHarness = false;
    int32 BucketWaterPounds = 0;
    FVector RopeAnchorOffsetCm = FVector(0.0, 0.0, -55.0);
    FVertigyroFlightState FlightState;
    float OriginalUnitToCm = 6.25f;
    float CurrentFuelGallons = 0.0f;
    float CurrentDamage = 0.0f;
    // Installs the tuning structs and the current row's seats and tail rotor into the flight state.
    void ApplyTuningToFlightState();

    // Section: tuning (VertigyroHelicopterModelSwitch.cpp)
    FVertigyroHelicopterTypeTuning HelicopterTuning;
    FVertigyroLandingTuning LandingTuning;
    FVertigyroRopeTuning RopeTuning;
    FVertigyroDamageTuning DamageTuning;
    float TweakAngleScale = 0.1f;
    float TweakSpeedToCmPerSec = 25.0f;
    float TweakClimbToCmPerSec = 100.0f;
    float TweakAltitudeToCm = 100.0f;
    float MaxForwardSpeedCmPerSec = 0.0f;

    // Section: model and type switch (VertigyroHelicopterModelSwitch.cpp, VertigyroHelicopterMeshes.cpp)
    // A folder path; relative paths are taken from the project folder.
    std::string OriginalGameRoot = "../Reference/VertigyroOriginalGame";
    bool bShowSeparateTailRotor = true;
    bool bRenderModelBackfaces = true;
    float ModelUnitsPerCentimeter = 2621.44f;
    float ModelScale = 0.25f;
    bool bUsingOriginalMesh = false;
    bool bUsingOriginalBucketMesh = false;
    bool bUsingOriginalHarnessMesh = false;
    bool bUsingOriginalCannonMesh = false;
    bool bUsingOriginalBracketMesh = false;
    std::string LastTuningLoadError;
    std::string LastModelLoadError;
    std::string LastModelSwitchStatus;
    float AirframeColliderMinRadiusCm = 20.0f;
    float AirframeColliderMinHalfHeightCm = 25.0f;
    float SearchLightForwardOfCannonOffsetCm = 20.0f;
    float RotorDiscOpacity = 0.1f;
    FLinearColor RotorDiscColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
    UMaterialInterface* ModelVertexColorMaterial = nullptr;
    UMaterialInterface* RotorDiscMaterial = nullptr;
    UMaterialInstanceDynamic* RotorDiscMaterialInstance = nullptr;
    // Section of each rotor component that holds its disc; -1 without one.
    int32 MainRotorDiscSectionIndex = -1;
    int32 TailRotorDiscSectionIndex = -1;
    // The launch point when the cannon has none: the body's nose.
    FVector NoseLaunchPointCm = FVector(0.0, 0.0, 0.0);
    bool bNoseLaunchPointValid = false;
    // Where the harness hangs, in the bracket's frame.
    FVector BracketRopePointCm = FVector(0.0, 0.0, 0.0);
    bool bBracketRopePointFound = false;
    FVector CannonMuzzlePointCm = FVector(0.0, 0.0, 0.0);
    bool bCannonMuzzlePointFound = false;

    // OriginalGameRoot when it names a valid install (made absolute), else the root found among the
    // candidate folders; "" when there is none. (Hud/)
    std::string ResolveOriginalGameRoot() const;
    bool ReadHeliTweakTuning(const std::string& Section, FVertigyroHelicopterTypeTuning& InOutHelicopter,
                             FVertigyroLandingTuning& InOutLanding, FVertigyroRopeTuning& InOutRope,
                             FVertigyroDamageTuning& InOutDamage, std::string& OutError) const;
    void BuildHelicopter(int32 TypeIndex, FVertigyroHelicopterBuild& OutBuild) const;
    bool ValidateHelicopterBuild(const FVertigyroHelicopterBuild& Build, std::string& OutReason) const;
    // Carries fuel, damage, health and bucket water over in proportion.
    void ApplyHelicopterBuild(const FVertigyroHelicopterBuild& Build);
    // True when the pawn now flies that type, also when it already did; a refusal changes nothing.
    bool SwitchHelicopterModel(int32 TypeIndex);
    // Walks the registry by Step until a type accepts; true also when it comes back to the current one.
    bool CycleHelicopterModel(int32 Step);
    // The current type's meshes; on failure the built-in body shows.
    bool LoadHelicopterMeshFromOriginalGameRoot();
    // The current type's tuning, with a full tank.
    bool LoadTuningFromOriginalGameRoot();
    // A fresh career craft of that type with that equipment: full tank, no damage.
    void ApplyCareerLoadout(int32 TypeIndex, int32 EquipmentMask, int32 TearGasRounds);
    void FitAirframeCollider();
    const std::string& GetLastModelSwitchStatus() const { return LastModelSwitchStatus; }
    bool IsUsingOriginalMesh() const { return bUsingOriginalMesh; }
    // The viewport layer the crosshair shares.
    static const FName CrosshairLayerName;

    // Section: controls (Controls/VertigyroHelicopterControls.cpp). Handlers only store input here
    // or call one operation; the flight step, camera, winch and spotlight read it later in the frame.
    void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
    void PossessedBy(AController* NewController) override;
    void UnPossessed() override;
    void Tick(float DeltaSeconds) override;
    float PitchAxisInput = 0.0f;
    float RollAxisInput = 0.0f;
    float YawAxisInput = 0.0f;
    float CollectiveAxisInput = 0.0f;
    float LookYawAxisInput = 0.0f;
    float LookPitchAxisInput = 0.0f;
    float MouseLookYawDelta = 0.0f;
    float MouseLookPitchDelta = 0.0f;
    float RopeAdjustAxisInput = 0.0f;
    float ControllerLeftX = 0.0f;
    float ControllerLeftY = 0.0f;
    float ControllerRightX = 0.0f;
    float ControllerRightY = 0.0f;
    float ControllerRightTrigger = 0.0f;
    // The right thumbstick: the camera modifier.
    bool bControllerModifierHeld = false;
    float ControllerLeftTrigger = 0.0f;
    bool bFaceBottomHeld = false;
    bool bFaceRightHeld = false;
    bool bDPadUpHeld = false;
    bool bDPadDownHeld = false;
    bool bDPadLeftHeld = false;
    bool bDPadRightHeld = false;
    bool bPadCollectiveUp = false;
    bool bPadCollectiveDown = false;
    // -1, 0 or +1 from the numeric keypad.
    float SpotlightKeyAimVertical = 0.0f;
    float SpotlightKeyAimHorizontal = 0.0f;
    bool bCollectiveUpKeyHeld = false;
    bool bCollectiveDownKeyHeld = false;
    int32 CameraDragHoldCount = 0;
    bool bCameraDragHeld = false;
    int32 CameraPanHoldCount = 0;
    bool bCameraPanHeld = false;
    bool bShowHelicopterDebugPanel = false;

    // The pad's part of the frame: collective flags, and zoom and pan in modifier mode.
    void TickGamepadControls(float DeltaSeconds);
    // Modifier mode counts outside the two wheels, the face buttons only with no menu open.
    FVertigyroGamepadFlightInput BuildCurrentGamepadFlightInput() const;
    bool IsGamepadModifierMode() const;
    // The held pad buttons and flags, the left trigger and the modifier.
    void ReleaseHeldPadInput();
    void CycleCameraMode();
    bool IsLeftShiftHeld() const;
    void ToggleHelicopterDebugPanel();
    void VyrToggleFlapCalibration();
    // Leaves only when landed and close enough to the ground.
    void TryExitHelicopter();
    // Pause from the pad: held inputs are dropped on the way in and read afresh on the way out.
    void ToggleGamepadPause();
    // Possession and unpossession start from a clean slate.
    void ClearInputState();
    // Refuels, repairs and stows everything in place, engine off, level, input released. (Helipads/)
    void ResetAircraft();

    // Section: console commands for testing (Controls/VertigyroHelicopterConsoleCommands.cpp). An
    // argument out of range (service, tool, tile, code) does nothing.
    void VyrCheckup();
    // 0 steps as 1 does.
    void VyrCycleHeli(int32 Delta);
    void VyrDispatch(int32 Service);
    void VyrDispatchChase(int32 Service);
    void VyrDispatchClear(int32 Service);
    // Straight to the traffic's stations, without chase and without a notice.
    void VyrDispatchTile(int32 Service, int32 TileX, int32 TileY);
    void VyrDumpAmbientVehicles();
    void VyrDumpDispatchState();
    void VyrDumpHeliState();
    void VyrForceCarFire();
    void VyrForceFire();
    // Onto the roof of the nearest building carrying that building code.
    void VyrGotoBuilding(int32 XbldId);
    void VyrGrantTool(int32 ToolIndex, int32 bGranted);
    // "next" (also none), "prev", "off", "on", a station number or a call sign; the outcome waits in
    // ToolNotice for the next status refresh.
    void VyrRadio(std::optional<std::string> Command);
    void VyrSelectTool(int32 ToolIndex);
    void VyrStartMission(int32 TypeMask);
    void VyrSwitchHeli(int32 TypeIndex);

    // Section: radial menus (Controls/VertigyroHelicopterRadialMenus.cpp)
    EVertigyroRadialMenuState RadialMenuState = EVertigyroRadialMenuState::None;
    // -1 for none.
    int32 RadialHighlightIndex = 0;
    std::vector<uint8> ToolWheelEntries;
    uint8 ToolAtWheelOpen = 0;
    // Into MissionPassengerSlots; -1 when no seat is selected.
    int32 SelectedPassengerIndex = -1;
    // 0 Drop, 1 Cancel.
    int32 PassengerActionIndex = 0;
    // 0 fire truck, 1 police, 2 ambulance.
    int32 SelectedDispatchUnit = 0;
    void UpdateRadialHighlight();
    void OpenDispatchWheel();
    void CommitDispatchWheel();
    void OpenToolWheel();
    void CommitToolWheel();
    void CloseRadialMenus();
    void ClampPassengerSelection();
    bool IsPassengerSelected(int32 Slot) const;
    bool IsValidPassengerSlot(int32 Slot) const;
    void CycleSelectedDispatchUnit(int32 Delta);
    // Ignores 7 and above; else the use flags are cleared and the status text refreshed.
    void SetSelectedTool(EVertigyroHelicopterTool Tool);
    EVertigyroHelicopterTool GetSelectedTool() const { return SelectedTool; }
    // The next selectable tool Delta steps away, availability not asked; 0 does nothing.
    void CycleSelectedTool(int32 Delta);
    void OnFaceButtonBottomPressed();
    void OnFaceButtonRightPressed();
    void OnFaceButtonLeftPressed();
    void OnFaceButtonTopPressed();
    void OnSpecialLeftPressed();
    void OnDPadPressed(int32 Direction);
    void StepSelectedPassenger(int32 Step);

    // Section: camera (Camera/)
    EVertigyroCameraMode CameraMode = EVertigyroCameraMode::Chase;
    float CameraYawOffsetDeg = 0.0f;
    float CameraPitchOffsetDeg = 0.0f;
    float CameraZoomAlpha = 0.05f;
    float CameraPanOffsetCm[VertigyroCameraModeCount] = {};
    FVertigyroCameraView CameraViews[VertigyroCameraModeCount];
    float ChaseCameraMinDistance = 720.0f;
    float ChaseCameraMaxDistance = 2200.0f;
    float ChaseCameraBasePitch = -14.0f;
    float ChaseCameraForwardPitchLiftDeg = 4.0f;
    float OrbitCameraMaxDistance = 2200.0f;
    float RescueCameraMaxDistance = 2400.0f;
    float ChaseCameraTargetHeightCm = -130.0f;
    float ChaseCameraSpeedTargetLiftCm = 20.0f;
    float RescueCameraPitch = -62.0f;
    float CameraYawSpeedDegPerSec = 135.0f;
    float CameraPitchSpeedDegPerSec = 90.0f;
    float ChaseSpeedPullbackCm = 120.0f;
    float CameraRecenterDelaySeconds = 1.0f;
    float CockpitAttitudeFollowStrength = 0.75f;
    float CockpitAttitudeLerpSpeed = 5.0f;
    float CockpitAttitudeMaxDeg = 35.0f;
    FVector CockpitCannonViewModelOffsetCm = FVector(26.0, 15.0, -34.0);
    float CockpitCannonRearExtensionCm = 100.0f;
    float CameraPanCmPerMouseUnit = 22.0f;
    float CameraPanMaxOffsetCm = 900.0f;
    float ControllerCameraZoomAlphaPerSecond = 0.65f;
    float FullyLoweredRopeZoomOutAlpha = 0.1f;
    float RopeAutoZoomLerpSpeed = 3.0f;
    float ControllerCameraPanCmPerSecond = 520.0f;
    float CameraPossessionBlendSeconds = 0.85f;
    float CameraViewPositionLerpSpeed = 4.5f;
    float CameraViewRotationLerpSpeed = 5.0f;
    float CameraGroundClearanceCm = 24.0f;
    float CameraGroundProbeUpCm = 2000.0f;
    float CameraGroundProbeDownCm = 6000.0f;
    float CameraObstructionPaddingCm = 40.0f;
    float CameraMinObstructedDistanceCm = 0.0f;
    float CameraAvoidanceMaxAngleDeg = 50.0f;
    float CameraAvoidanceSearchStepDeg = 5.0f;
    float CameraAvoidanceLerpSpeed = 2.25f;
    float CameraAvoidanceReturnLerpSpeed = 1.5f;
    float CameraGroundLiftHeightCm = 155.0f;
    float CameraGroundLiftProbeRangeCm = 430.0f;
    float CameraGroundLiftFullDistanceCm = 40.0f;
    float CameraGroundLiftLerpSpeed = 7.5f;
    float CameraObstructionReleaseLerpSpeed = 2.0f;
    float CameraObstructionPullInLerpSpeed = 4.0f;
    // The rope zoom-out added to the Chase zoom while the rope hangs fully lowered.
    float RopeZoomAlpha = 0.0f;
    float CameraRecenterTimer = 0.0f;
    float SmoothedCameraArmLengthCm = 0.0f;
    FVector SmoothedCameraTargetOffset = FVector::ZeroVector;
    FRotator SmoothedCameraRotation = FRotator::ZeroRotator;
    // Cleared by ResetCamera: the next update snaps instead of blending.
    bool bCameraViewInitialized = false;
    float CameraGroundLiftCm = 0.0f;
    float CameraHeightAboveGroundCm = 0.0f;
    bool bCameraGroundFound = false;
    float CameraPullInFraction = 1.0f;
    double CameraAvoidancePitchDeg = 0.0;
    double CameraAvoidanceYawDeg = 0.0;
    FRotator CockpitAttitude = FRotator::ZeroRotator;
    bool bCockpitAttitudeInitialized = false;
    // The user settings file's per-mode views, each key clamped or wrapped.
    void LoadCameraViewsFromConfig();
    void LoadCockpitViewFromConfig();
    void SetCameraMode(EVertigyroCameraMode NewMode);
    void ResetCamera();
    // Replay review: the view without the boom's own lag.
    void UpdateCameraAndClearFlags(float DeltaSeconds);
    void PlaceCameraAnchor();
    void UpdateCamera(float DeltaSeconds);
    void UpdateCrosshairVisibility();
    void UpdateCrosshairPosition();
    // Cockpit attitude and which model parts each mode shows.
    void UpdateModelParts(float DeltaSeconds);
    // Section: camera probes (Camera/VertigyroHelicopterCameraProbes.cpp)
    // How far to raise the camera whose arm ends below Target, before smoothing.
    float ProbeCameraGroundLift(const FVector& Target, float ArmLengthCm, const FRotator& Rotation);
    bool IsCameraPathClear(const FVector& Target, float ArmLengthCm, const FRotator& Rotation) const;
    // The pitch (and yaw, always 0) to add so the camera clears what blocks its path.
    FRotator ComputeCameraAvoidance(const FVector& Target, float ArmLengthCm, const FRotator& Rotation) const;
    // The share of the arm left in front of what blocks the line from Anchor to Camera.
    float ProbeCameraPullIn(const FVector& Anchor, const FVector& Camera) const;
    // Non-finite becomes 0; else wrapped into (-180, 180].
    static double NormalizeAngleDeg(double AngleDeg);
    // Moves by clamp(speed x dt, 0, 1) of the gap; jumps when the speed is not positive or the gap tiny.
    static float LerpTowards(float Current, float Target, float DeltaSeconds, float Speed);
    static double LerpTowards(double Current, double Target, double DeltaSeconds, double Speed);

    // Section: landing (filled in with the flight coupling)
    bool bIsLanded = false;
    float GroundClearanceCm = 0.0f;
    float GroundContactTolerance = 28.0f;

    // Section: operations the controls call, filled in with their own parts. Virtual so the controls
    // can be watched on their own.
    // Virtual so the controls can be watched without a world to leave into. (Helipads/)
    virtual void ExitHelicopter();
    // Sets the winch's pending command: the harness with the harness in hand, else the bucket.
    virtual void ToggleRopeFromDebugPanel();
    // Recomputes the winch hold direction from the D-pad.
    virtual void UpdateWinchHoldInput();
    // Start sets the held and pending flags unless already held; stop clears both.
    virtual void StartPrimaryToolUse();
    virtual void StopPrimaryToolUse();
    virtual void StartBucketDump();
    virtual void StopBucketDump();
    virtual void StartWaterCannon();
    virtual void StopWaterCannon();
    // Flips the light and its children, then applies the settings again.
    virtual void ToggleSearchLight();
    virtual void ResetSpotlightAim();
    // A unit of kind 0 fire truck, 1 police, 2 ambulance sent to or released at the spotlight's
    // tile; other kinds are ignored. (Passengers/)
    virtual void RequestDispatch(int32 UnitKind, bool bChase, bool bClearInstead);
    // Drops the passenger of that slot beside the craft; false for no such slot or no traffic.
    virtual bool UnloadPassenger(int32 Slot);
    virtual void ClearAllDispatchVehicles();
    // The controller overlay's wheels: kind 0 tool wheel, 1 dispatch wheel.
    virtual void RefreshWheels();
    virtual void SetWheelHighlight(int32 WheelKind, int32 Index);
    virtual void AdjustMapPanelZoom(int32 Delta);
    // The dashboard's seat well, laid out again. (UI/Cockpit)
    virtual void RebuildPassengerSeats();
    // Selects the message and the megaphone, whatever was selected, and broadcasts; false above 4.
    virtual bool SendMegaphoneMessage(int32 Message);
    // 0..4.
    int32 SelectedMegaphoneMessage = 0;
    // Above 4 or unchanged: ignored. The pilot on a gamepad sees the carousel turn.
    void SetSelectedMegaphoneMessage(int32 Message);
    int32 GetSelectedMegaphoneMessage() const { return SelectedMegaphoneMessage; }
    // Plays the message's next voice file, wrapping; silent without files.
    void PlayMegaphoneVoice(int32 Message);
    // The voice files of each message, scanned on first use and sorted.
    std::array<std::vector<std::string>, static_cast<size_t>(EVertigyroMegaphoneMessage::Count)> MegaphoneVoiceFiles;
    std::array<int32, static_cast<size_t>(EVertigyroMegaphoneMessage::Count)> MegaphoneVoiceCursors = {};
    bool bMegaphoneVoicesScanned = false;
    // The agents on the spiral of Size around the event's tile react; the count (0 off the grid).
    int32 ReactAgentsNearTile(const FVertigyroReactionEvent& Event, int32 Size);
    // The agents on the event's tile react; the count.
    int32 ReactAgentsOnTile(const FVertigyroReactionEvent& Event);
    // The craft's water came down: the mission system douses the cars there and the people react.
    void HandleWaterLanded(const FVertigyroWaterLanding& Landing);
    void CycleMegaphoneMessage(int32 Delta);

private:
    // The body box is asked for by every nearby person each frame; it only changes with the body's
    // mesh or its place on the pivot, both of which move the body's world bounds.
    struct FAirframeBoxCache
    {
        const USceneComponent* Body = nullptr;
        FTransform Relative;
        FBoxSphereBounds WorldBounds;
        FBox Box;
    };
    mutable FAirframeBoxCache AirframeBoxCache;
    TWeakObjectPtr<AVertigyroMissionSystemActor> WaterLandingMissionSystem;
    bool bHudHidden = false;
    void OnEquipmentChanged();
    void ApplyHelicopterMeshes(const FVertigyroHelicopterBuild& Build);
    void ApplyRotorMeshes(UProceduralMeshComponent* Component, const FMeshTriangleBuffers& Blades,
                          const FMeshTriangleBuffers& Disc, int32& OutDiscSectionIndex);
    void ApplyMeshSection(UProceduralMeshComponent* Component, int32 SectionIndex, const FMeshTriangleBuffers& Buffers,
                          UMaterialInterface* Material);
    UMaterialInterface* GetRotorDiscMaterial();
    void ApplyRotorDiscParameters();
    void ShowFallbackBody();
    void RecomputeMaxForwardSpeed();
    // The shown model's bounds in the pivot's frame.
    FBox GetLocalModelBounds() const;
    FBox OriginalBodyBoundsInPivot;
    mutable TWeakObjectPtr<AUrbanexCityActor> CachedCityActor;
    mutable TWeakObjectPtr<AVertigyroTrafficSystemActor> CachedTrafficSystem;
    mutable TWeakObjectPtr<AVertigyroMissionSystemActor> CachedMissionSystem;
    // Reused by every trace and built once, so the pawn's own queries allocate nothing per sub-step.
    mutable std::vector<FHitResult> TraceHitScratch;
    std::vector<FIntPoint> ReactionTileScratch;
    FCollisionQueryParams SpotlightMarchParams;
    int32 ReactAgentsOnTiles(const FVertigyroReactionEvent& Event, const std::vector<FIntPoint>& Tiles);
    FCollisionQueryParams SurfaceTraceParams;
    FCollisionQueryParams GroundProbeParams;
    FCollisionQueryParams ForwardProbeParams;
    FCollisionQueryParams RotorWashParams;
    FCollisionQueryParams CameraGroundProbeParams;
    FCollisionQueryParams CameraAvoidanceProbeParams;
    FCollisionQueryParams CameraPullInProbeParams;
    FCollisionQueryParams RopeSweepParams;
    void LayOutRope(const FVector& Anchor);
    // The sweep and the ground floor of one hanging point; true when it touches.
    bool KeepRopePointOutOfTheWorld(const FVector& From, FVector& InOutPoint) const;
    void FillBucketAtRopeEnd(const FVector& End);
    void DumpBucketStep(const FVector& End, const FVector& EndDirection);
    void StreamWaterCannon();
    void PlaceHangingItem(const FVector& Bottom, const FVector& Direction);
};

// The player's pawn when it is a helicopter; else the helicopter that owns it (the one the pilot on
// foot left) while that lives; else the world's helicopter first by name; null when there is none.
AVertigyroHelicopterPawn* FindPlayerHelicopter(const UObject* WorldContextObject);
// By object name, ASCII letters folded, other characters by code.
void SortHelicoptersByName(std::vector<AVertigyroHelicopterPawn*>& Helicopters);
