// The pawn's BeginPlay, EndPlay and possession.
#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Profile/Settings/VertigyroVehicleMaterialSubsystem.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "World/GameFramework/InputModes.h"
#include "World/GameFramework/PlayerController.h"

#include <algorithm>

namespace
{
// Zero-based row of the registry, used when the configured type name matches no entry.
constexpr int32 FallbackHelicopterRow = 4;
// Keeps the low five bits of the starting mask, so 0xFF becomes 0x1F.
constexpr int32 StartingEquipmentBits = 0x1F;
// The state's periods before the user settings file overrides them: 1/20 s, 1/60 s and 1/60 s raw.
constexpr int32 DefaultTurbulencePeriod = 3277;
constexpr int32 DefaultReferencePeriod = 1092;
constexpr int32 DefaultChasePeriod = 1092;
constexpr int32 DefaultRotorVisualMultiplier = 3 * FixedOne;

// A missing key, like one that is not a finite number, keeps the current value.
void ReadClampedSetting(const char* Section, const char* Key, float Min, float Max, float& InOutValue)
{
    float Value = 0.0f;
    if (GConfig->GetFloat(Section, Key, Value, GGameUserSettingsIni))
    {
        // A value out of range is pulled to the nearer bound, not rejected: an opacity of 1.4 is
        // read as 1.0.
        InOutValue = std::clamp(Value, Min, Max);
    }
}

// ReadClampedSetting uses GConfig without a check, so this must hold before it is called.
bool HasUserSettingsFile()
{
    return GConfig && !GGameUserSettingsIni.empty();
}
} // namespace

// The steps build on each other: the type must be resolved before its tuning section can be
// chosen, and the tuning is read before the flight state is seeded from the actor. Settings that
// override defaults are read after those defaults are set.
void AVertigyroHelicopterPawn::BeginPlay()
{
    Super::BeginPlay();
    if (UVertigyroSettings* Settings = GetVertigyroSettingsForObject(this))
    {
        // The handle is kept so that EndPlay can unhook exactly this listener.
        SettingsChangedHandle = Settings->OnHudScaleChanged.AddWeakLambda(this, [this](float) { RebuildHudWidgets(); });
    }
    if (UVertigyroVehicleMaterialSubsystem* Materials = GetVehicleMaterialSubsystem(this))
    {
        if (UMaterialInterface* Shared = Materials->GetVehicleMaterial(ModelVertexColorMaterial))
        {
            // Swapped before the mesh is loaded further down, so that the load finds the shared
            // material in place.
            ModelVertexColorMaterial = Shared;
        }
    }
    LoadCameraViewsFromConfig();
    LoadCockpitViewFromConfig();
    LoadUserViewSettings();

    // Set field by field, since LoadUserViewSettings has already written EasyModel into the same
    // state; resetting the whole struct here would lose the user's choice.
    FlightState.TurbPeriod = DefaultTurbulencePeriod;
    FlightState.ReferencePeriod = DefaultReferencePeriod;
    FlightState.ChasePeriod = DefaultChasePeriod;
    FlightState.RotorVisualMultiplier = DefaultRotorVisualMultiplier;
    LoadFlightModelSettings();

    ResolveStartingHelicopterType();
    ApplyStartingEquipment();

    bool bTuningLoaded = false;
    if (bLoadTuningOnBeginPlay)
    {
        LastTuningLoadError.clear();
        const FVertigyroHelicopterDefinition* Definition = GetCurrentHelicopterDefinition();
        // A type without a registry row falls back to its own name as the section to look up.
        const std::string Section = Definition ? Definition->TweakSection : HelicopterTypeName;
        bTuningLoaded = ReadHeliTweakTuning(Section, HelicopterTuning, LandingTuning, RopeTuning, DamageTuning,
                                            LastTuningLoadError);
    }
    if (bTuningLoaded)
    {
        RecomputeMaxForwardSpeed();
        ApplyTuningToFlightState();
        // Loaded tuning replaces whatever fuel was set on the craft. Without it, a positive preset
        // is kept and only an empty or negative one is filled from the tuning's defaults.
        CurrentFuelGallons = HelicopterTuning.FuelGallons;
    }
    else if (CurrentFuelGallons <= 0.0f)
    {
        CurrentFuelGallons = HelicopterTuning.FuelGallons;
    }
    if (bLoadHelicopterMeshOnBeginPlay)
    {
        LoadHelicopterMeshFromOriginalGameRoot();
    }
    FitAirframeCollider();
    PlaceCameraAnchor();

    const std::string Root = ResolveOriginalGameRoot();
    if (WaterFXComponent)
    {
        // Without the art the effects stay empty; the craft flies all the same.
        std::string Ignored;
        WaterFXComponent->InitializeFromOriginalGame(Root, Ignored);
    }
    if (TearGasPool)
    {
        TearGasPool->OriginalGameRoot = Root;
        // Both pools draw through the pawn's one effects component and do not create their own.
        TearGasPool->SetEffectsComponent(WaterFXComponent);
    }
    if (VuvedePool)
    {
        VuvedePool->OriginalGameRoot = Root;
        VuvedePool->SetEffects(WaterFXComponent);
    }

    // The cursor and HUD are set up only if a player already holds the craft at this point; a
    // bot's craft skips them.
    if (APlayerController* Player = GetController<APlayerController>())
    {
        Player->bShowMouseCursor = true;
        Player->SetInputMode(FInputModeGameAndUI());
        BuildHudWidgets();
    }
    RunGroundProbe();
    RunForwardProbe();
    // The zero time step brings rope and water up to date without letting any time pass for them.
    UpdateRopeAndWater(0.0f);
    if (SearchLightComponent)
    {
        SearchLightComponent->SetVisibility(bSearchLightStartsEnabled);
    }
    ApplySearchLightSettings();
    SeedFlightStateFromActor();
}

void AVertigyroHelicopterPawn::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // Unhooked before the widgets go, so that a change of HUD scale cannot rebuild them on a pawn
    // that is ending.
    if (UVertigyroSettings* Settings = GetVertigyroSettingsForObject(this))
    {
        Settings->OnHudScaleChanged.Remove(SettingsChangedHandle);
    }
    SettingsChangedHandle.Reset();
    RemoveHudWidgets();
    Super::EndPlay(EndPlayReason);
}

void AVertigyroHelicopterPawn::LoadUserViewSettings()
{
    if (!HasUserSettingsFile())
    {
        return;
    }
    ReadClampedSetting("Vertigyro.RotorDisc", "Opacity", 0.0f, 1.0f, RotorDiscOpacity);
    ReadClampedSetting("Vertigyro.RotorDisc", "ColorR", 0.0f, 1.0f, RotorDiscColor.R);
    ReadClampedSetting("Vertigyro.RotorDisc", "ColorG", 0.0f, 1.0f, RotorDiscColor.G);
    ReadClampedSetting("Vertigyro.RotorDisc", "ColorB", 0.0f, 1.0f, RotorDiscColor.B);
    // The alpha is fixed because the disc's transparency has its own setting, the opacity read
    // above.
    RotorDiscColor.A = 1.0f;
    ApplyRotorDiscParameters();
    ReadClampedSetting("Vertigyro.CameraGroundLift", "HeightCm", 0.0f, 4000.0f, CameraGroundLiftHeightCm);
    ReadClampedSetting("Vertigyro.CameraGroundLift", "ProbeRangeCm", 1.0f, 20000.0f, CameraGroundLiftProbeRangeCm);
    ReadClampedSetting("Vertigyro.CameraGroundLift", "FullDistanceCm", 0.0f, 20000.0f, CameraGroundLiftFullDistanceCm);
    GConfig->GetBool("Vertigyro.FlightModel", "EasyModel", FlightState.EasyModel, GGameUserSettingsIni);
}

void AVertigyroHelicopterPawn::ResolveStartingHelicopterType()
{
    const std::vector<FVertigyroHelicopterDefinition>& Registry = GetHelicopterRegistry();
    const FVertigyroHelicopterDefinition* Row = FindHelicopterDefinitionByName(HelicopterTypeName);
    if (!Row)
    {
        Row = GetHelicopterDefinitionByIndex(FallbackHelicopterRow);
    }
    // Reached when the fallback row is missing too; the index and name then stay as they were.
    if (!Row)
    {
        return;
    }
    // The subtraction is valid only while both lookups return pointers into this same registry
    // vector, not copies. A pointer to its third element gives index 2.
    ActiveHelicopterTypeIndex = static_cast<int32>(Row - Registry.data());
    // Written back so that later lookups by name find the resolved row even when the fallback was
    // taken.
    HelicopterTypeName = Row->DisplayName;
}

void AVertigyroHelicopterPawn::ApplyStartingEquipment()
{
    EquipmentState.CareerEquipmentMask = StartingCareerEquipmentMask & StartingEquipmentBits;
    EquipmentState.CareerTearGasRounds = std::clamp(StartingTearGasRounds, 0, TearGasLauncherRounds);
    EquipmentState.DebugGrantedEquipmentMask = 0;
    EquipmentState.DebugTearGasRounds = 0;
    if (bWaterCannonInstalled)
    {
        // The flag is first read as a request that adds the cannon to the mask, then overwritten
        // below with whether the tool is really available. The mask must be complete before that
        // query.
        EquipmentState.CareerEquipmentMask |=
            GetEquipmentMask(static_cast<uint8>(EVertigyroHelicopterTool::WaterCannon));
    }
    bWaterCannonInstalled = IsToolAvailable(EVertigyroHelicopterTool::WaterCannon);
    UpdateToolFallbackNotice();
}

void AVertigyroHelicopterPawn::PossessedBy(AController* NewController)
{
    Super::PossessedBy(NewController);
    APlayerController* Player = Cast<APlayerController>(NewController);
    if (Player)
    {
        // Keys held during the change of pawn would otherwise carry over as held input; the flush
        // clears the controller's side and ClearInputState the pawn's.
        Player->FlushPressedKeys();
    }
    ClearInputState();
    TakeoffPromptTimer = 0.0f;
    bTakeoffPromptSuppressed = false;
    // Only a request: the next UpdateTakeoffPrompt settles it from the landing state of that
    // frame, so a craft taken over in the air shows no prompt.
    bTakeoffPromptResetPending = true;
    if (Player)
    {
        if (UVertigyroRadioSubsystem* Radio = UVertigyroRadioSubsystem::Get(this))
        {
            Radio->SetPowered(true);
        }
    }
    RestoreGameViewportFocus();
}

void AVertigyroHelicopterPawn::UnPossessed()
{
    // Fetched first, with the base call left to the end, because that call ends the possession and
    // the controller is still needed here for the keys and the radio.
    APlayerController* Player = GetController<APlayerController>();
    if (Player)
    {
        Player->FlushPressedKeys();
    }
    ClearInputState();
    if (Player)
    {
        if (UVertigyroRadioSubsystem* Radio = UVertigyroRadioSubsystem::Get(this))
        {
            Radio->SetPowered(false);
        }
    }
    Super::UnPossessed();
}
