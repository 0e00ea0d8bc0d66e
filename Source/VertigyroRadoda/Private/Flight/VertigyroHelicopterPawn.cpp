/*
 * Assembles the helicopter pawn and answers for its type, tools and equipment. The constructor
 * hangs the components under one collision capsule, then seeds the camera views, the fuel and the
 * flight state from the default tuning. Career and debug equipment live in separate masks and
 * round counts in EquipmentState; the two setters change them and finish in OnEquipmentChanged,
 * which brings the derived cannon flag and the status text back in step. Landed water is passed on
 * to the mission system and to the people on the tile. The remaining accessors forward panel
 * settings to the lights, the vehicle materials and the city.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Flight/Helipads/VertigyroOnFootPilot.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Profile/Settings/VertigyroVehicleMaterialSubsystem.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/SplineMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/Components/ShapeComponent.h"
#include "World/Components/WidgetComponent.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameplayStatics.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVertigyroHelicopterPawn);

namespace
{
constexpr float DefaultWaterTextureFramesPerSecond = 4.0f;

// Rounds come from saves and console commands: the sums are taken wide so no value wraps.
int32 RoundsToReach(int64 Target, int64 Held)
{
    // A held count of MIN_int32 with a target of 0 needs 2147483648, one more than int32 can hold,
    // so the result is pinned to MAX_int32.
    return static_cast<int32>(std::clamp<int64>(Target - Held, MIN_int32, MAX_int32));
}

void SetMaskBits(int32& Mask, int32 Bits, bool bSet)
{
    // Other bits survive either way: setting 2 in mask 5 gives 7, and clearing 2 from 7 gives 5
    // again.
    Mask = bSet ? (Mask | Bits) : (Mask & ~Bits);
}
} // namespace

const FName AVertigyroHelicopterPawn::CrosshairLayerName("VertigyroCrosshairLayer");

AVertigyroHelicopterPawn::AVertigyroHelicopterPawn()
{
    PrimaryActorTick.bCanEverTick = true;
    // Each query has its own trace tag and names this pawn as the actor to ignore; without that,
    // probes starting inside the capsule could report the craft itself.
    SurfaceTraceParams = FCollisionQueryParams(FName("VertigyroFlightSurface"), false, this);
    GroundProbeParams = FCollisionQueryParams(FName("VertigyroGroundProbe"), false, this);
    ForwardProbeParams = FCollisionQueryParams(FName("VertigyroForwardProbe"), false, this);
    RotorWashParams = FCollisionQueryParams(FName("VertigyroRotorWash"), false, this);
    CameraGroundProbeParams = FCollisionQueryParams(FName("VertigyroCameraGroundProbe"), false, this);
    CameraAvoidanceProbeParams = FCollisionQueryParams(FName("VertigyroCameraAvoidanceProbe"), false, this);
    CameraPullInProbeParams = FCollisionQueryParams(FName("VertigyroCameraPullInProbe"), false, this);
    SpotlightMarchParams = FCollisionQueryParams(FName("VertigyroSpotlightMarch"), false, this);
    RopeSweepParams = FCollisionQueryParams(FName("VertigyroRope"), false, this);
    UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, BuiltInAssetPaths::CubeMesh);
    UStaticMesh* Cylinder = LoadObject<UStaticMesh>(nullptr, BuiltInAssetPaths::CylinderMesh);
    UMaterialInterface* BlackUnlit = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::BlackUnlitMaterial);

    CollisionComponent = CreateDefaultSubobject<UCapsuleComponent>("CollisionComponent");
    // A half height equal to the radius leaves no straight section, so the capsule starts out as a
    // sphere of 95 cm.
    CollisionComponent->InitCapsuleSize(95.0f, 95.0f);
    CollisionComponent->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    CollisionComponent->SetCollisionObjectType(ECC_Pawn);
    // The blanket response has to come first, because it overwrites every channel; the camera and
    // pawn exceptions below would be lost if it ran after them.
    CollisionComponent->SetCollisionResponseToAllChannels(ECR_Block);
    CollisionComponent->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    CollisionComponent->SetCollisionResponseToChannel(ECC_Pawn, ECR_Overlap);
    RootComponent = CollisionComponent;
    ModelPivot = CreateDefaultSubobject<USceneComponent>("ModelPivot");
    ModelPivot->SetupAttachment(CollisionComponent);
    CameraAnchor = CreateDefaultSubobject<USceneComponent>("CameraAnchor");
    CameraAnchor->SetupAttachment(ModelPivot);
    // Places the anchor at the top of the capsule, 95 cm above its centre with the size set above.
    CameraAnchor->SetRelativeLocation(FVector(0.0, 0.0, CollisionComponent->GetUnscaledCapsuleHalfHeight()));

    // Parts made here have collision switched off, which leaves contact with the world to the
    // capsule.
    const auto MakeStaticMesh = [this](const char* Name, USceneComponent* Parent, UStaticMesh* Mesh)
    {
        UStaticMeshComponent* Component = CreateDefaultSubobject<UStaticMeshComponent>(Name);
        Component->SetupAttachment(Parent);
        Component->SetStaticMesh(Mesh);
        Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        return Component;
    };
    BodyMeshComponent = MakeStaticMesh("BodyMesh", ModelPivot, Cube);
    BodyMeshComponent->SetRelativeScale3D(FVector(2.1, 0.62, 0.38));
    MainRotorMeshComponent = MakeStaticMesh("MainRotor", BodyMeshComponent, Cube);
    // The rotors are children of the scaled body, so their offsets and sizes are multiplied by its
    // scale: the height of 74 becomes 74 x 0.38, about 28 cm, and the blade's 5.2 becomes 5.2 x
    // 2.1 = 10.92. Changing the body's scale moves and resizes both rotors.
    MainRotorMeshComponent->SetRelativeLocation(FVector(5.0, 0.0, 74.0));
    MainRotorMeshComponent->SetRelativeScale3D(FVector(5.2, 0.045, 0.018));
    TailRotorMeshComponent = MakeStaticMesh("TailRotor", BodyMeshComponent, Cube);
    TailRotorMeshComponent->SetRelativeLocation(FVector(-176.0, 0.0, 25.0));
    TailRotorMeshComponent->SetRelativeScale3D(FVector(0.035, 0.92, 0.035));

    // Parts passed with bHidden true start invisible, so the built-in body is what shows at first.
    const auto MakeModelMesh = [this](const char* Name, USceneComponent* Parent, bool bHidden)
    {
        UProceduralMeshComponent* Mesh = CreateDefaultSubobject<UProceduralMeshComponent>(Name);
        Mesh->SetupAttachment(Parent);
        Mesh->SetVisibility(!bHidden);
        Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        return Mesh;
    };
    HeliBodyMeshComponent = MakeModelMesh("HeliBodyMesh", ModelPivot, true);
    HeliMainRotorMeshComponent = MakeModelMesh("HeliMainRotor", HeliBodyMeshComponent, false);
    HeliTailRotorMeshComponent = MakeModelMesh("HeliTailRotor", HeliBodyMeshComponent, false);
    FlashingLightsComponent = CreateDefaultSubobject<UVertigyroFlashingLightsComponent>("FlashingLights");
    FlashingLightsComponent->SetupAttachment(HeliBodyMeshComponent);
    FlashingLightsComponent->PointLightIntensity = 6.0f;
    FlashingLightsComponent->PointLightAttenuationRadiusCm = 600.0f;
    HeliCannonMeshComponent = MakeModelMesh("HeliCannon", HeliBodyMeshComponent, true);
    HeliBracketMeshComponent = MakeModelMesh("HeliBracketMesh", HeliBodyMeshComponent, true);
    HeliBracketMeshComponent->SetCastShadow(true);
    // Its parent, the camera, comes later in the order; it is attached once that exists.
    CockpitCannonMeshComponent = CreateDefaultSubobject<UProceduralMeshComponent>("CockpitCannon");
    // The cannon takes its position from the camera but not its rotation, which has to be set in
    // world space.
    CockpitCannonMeshComponent->SetUsingAbsoluteRotation(true);
    CockpitCannonMeshComponent->SetCastShadow(false);
    CockpitCannonMeshComponent->SetVisibility(false);
    CockpitCannonMeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    RopeMeshComponent = MakeStaticMesh("Rope", CollisionComponent, Cylinder);
    RopeMeshComponent->SetMaterial(0, BlackUnlit);
    RopeMeshComponent->SetVisibility(false);
    RopeSegmentComponents.reserve(RopeSegmentCount);
    for (int32 Segment = 0; Segment < RopeSegmentCount; ++Segment)
    {
        // Subobject names must differ within one owner; the index gives RopeSegment00 to
        // RopeSegment18 for the 19 segments.
        USplineMeshComponent* Component =
            CreateDefaultSubobject<USplineMeshComponent>(Printf("RopeSegment%02d", Segment));
        Component->SetupAttachment(CollisionComponent);
        Component->SetStaticMesh(Cylinder);
        Component->SetMaterial(0, BlackUnlit);
        Component->SetMobility(EComponentMobility::Movable);
        Component->SetCastShadow(false);
        Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Component->SetVisibility(false);
        Component->SetHiddenInGame(true);
        RopeSegmentComponents.push_back(Component);
    }
    BucketMeshComponent = MakeStaticMesh("Bucket", CollisionComponent, Cube);
    BucketMeshComponent->SetRelativeScale3D(FVector(0.3, 0.34, 0.36));
    OriginalBucketMeshComponent = MakeModelMesh("OriginalBucket", CollisionComponent, true);
    OriginalBucketMeshComponent->SetCastShadow(true);
    OriginalHarnessMeshComponent = MakeModelMesh("OriginalHarness", CollisionComponent, true);
    OriginalHarnessMeshComponent->SetCastShadow(true);
    WaterFXComponent = CreateDefaultSubobject<UVertigyroParticleFXComponent>("WaterFX");
    WaterFXComponent->SetupAttachment(CollisionComponent);
    // From here each landing the water effect reports runs HandleWaterLanded on this pawn.
    WaterFXComponent->OnWaterLanded.AddUObject(this, &AVertigyroHelicopterPawn::HandleWaterLanded);
    TearGasPool = CreateDefaultSubobject<UVertigyroTearGasPoolComponent>("TearGasPool");
    TearGasPool->SetupAttachment(CollisionComponent);
    VuvedePool = CreateDefaultSubobject<UVertigyroVuvedePoolComponent>("VuvedePool");
    VuvedePool->SetupAttachment(CollisionComponent);

    SearchLightComponent = CreateDefaultSubobject<USpotLightComponent>("SearchLight");
    SearchLightComponent->SetupAttachment(ModelPivot);
    SearchLightComponent->SetRelativeLocationAndRotation(FVector(95.0, 0.0, -35.0), FRotator(-35.0, 0.0, 0.0));
    SearchLightComponent->SetVisibility(bSearchLightStartsEnabled);
    // The call needs SearchLightComponent to exist, so it cannot move above its creation.
    ApplySearchLightSettings();
    // BeginPlay sizes the cone from the beam.
    SearchLightComponent->SetInnerConeAngle(8.0f);
    SearchLightComponent->SetOuterConeAngle(20.0f);

    CameraBoom = CreateDefaultSubobject<USpringArmComponent>("CameraBoom");
    CameraBoom->SetupAttachment(CameraAnchor);
    // The boom follows the anchor's position only; with inherited rotation the view would pitch
    // and roll along with the model pivot.
    CameraBoom->SetUsingAbsoluteRotation(true);
    CameraBoom->TargetArmLength = 900.0f;
    CameraBoom->SocketOffset = FVector::ZeroVector;
    // The arm's own collision test stays off because the pawn probes for obstructions itself,
    // through ProbeCameraPullIn and ComputeCameraAvoidance; running both would shorten the arm
    // twice.
    CameraBoom->bDoCollisionTest = false;
    CameraBoom->ProbeSize = 18.0f;
    CameraBoom->ProbeChannel = ECC_Camera;
    CameraBoom->bEnableCameraLag = true;
    CameraBoom->CameraLagSpeed = 9.5f;
    CameraBoom->bEnableCameraRotationLag = true;
    CameraBoom->CameraRotationLagSpeed = 8.0f;
    CameraBoom->SetRelativeRotation(FRotator(-16.0, 0.0, 0.0));
    CameraComponent = CreateDefaultSubobject<UCameraComponent>("Camera");
    CameraComponent->SetupAttachment(CameraBoom, USpringArmComponent::SocketName);
    CameraComponent->SetFieldOfView(78.0f);
    CockpitCannonMeshComponent->SetupAttachment(CameraComponent);

    CrosshairComponent = CreateDefaultSubobject<UWidgetComponent>("Crosshair");
    CrosshairComponent->SetupAttachment(CollisionComponent);
    // An absolute location lets the crosshair be placed at a world point instead of being carried
    // along at a fixed offset from the capsule.
    CrosshairComponent->SetUsingAbsoluteLocation(true);
    CrosshairComponent->SetWidgetSpace(EWidgetSpace::Screen);
    CrosshairComponent->SetDrawAtDesiredSize(true);
    CrosshairComponent->SetPivot(FVector2D(0.5, 0.5));
    CrosshairComponent->SharedLayerName = CrosshairLayerName;
    CrosshairComponent->LayerZOrder = 10;
    CrosshairComponent->bCastShadow = false;
    CrosshairComponent->SetVisibility(false);

    ModelVertexColorMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);
    RotorDiscMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::RotorDiscMaterial);

    // Fills every mode's slot, so a view is present even when no user setting replaces it.
    for (int32 Mode = 0; Mode < VertigyroCameraModeCount; ++Mode)
    {
        CameraViews[Mode] = GetDefaultCameraView(static_cast<EVertigyroCameraMode>(Mode));
    }
    ExitPawnClass = UClass::FindClass(DefaultOnFootPilotClassName);
    // Starts with the full tank of the default tuning. The flight state is installed last, after
    // the members it copies from have their values.
    CurrentFuelGallons = HelicopterTuning.FuelGallons;
    RecomputeMaxForwardSpeed();
    ApplyTuningToFlightState();
}

void AVertigyroHelicopterPawn::HandleWaterLanded(const FVertigyroWaterLanding& Landing)
{
    // Only water flagged as dousing reaches the cars, while the reaction event below is sent for
    // every landing.
    if (Landing.Hit.bDouse)
    {
        // The weak pointer spares a world search per landing. It is looked up again once the actor
        // has gone, and a world without a mission system just skips the dousing.
        if (!WaterLandingMissionSystem.IsValid())
        {
            WaterLandingMissionSystem = static_cast<AVertigyroMissionSystemActor*>(
                UGameplayStatics::GetActorOfClass(this, AVertigyroMissionSystemActor::StaticClass()));
        }
        if (AVertigyroMissionSystemActor* const Missions = WaterLandingMissionSystem.Get())
        {
            Missions->DouseCarsAt(Landing.Point, Landing.Hit.Strength);
        }
    }
    FVertigyroReactionEvent Event;
    Event.Mode = EVertigyroReactionMode::LandingWater;
    Event.Source = this;
    Event.TileX = Landing.Tile.X;
    Event.TileY = Landing.Tile.Y;
    Event.Location = Landing.Point;
    Event.Value = 0;
    Event.SourceSlot = -1;
    // Strength arrives as 16.16 fixed point, so 65536 becomes 1.0 and 32768 becomes 0.5. The
    // dousing call above takes the raw integer instead.
    Event.Strength = static_cast<float>(Landing.Hit.Strength) / 65536.0f;
    ReactAgentsOnTile(Event);
}

// Each case changes only what differs from a default-constructed view, and a mode outside the four
// cases gets that default unchanged. The cockpit keeps its default rotation and turns off the
// vertical framing that goes with zoom.
FVertigyroCameraView AVertigyroHelicopterPawn::GetDefaultCameraView(EVertigyroCameraMode Mode)
{
    FVertigyroCameraView View;
    switch (Mode)
    {
    case EVertigyroCameraMode::Chase:
        View.Translation = FVector(197.0, 0.0, -126.0);
        View.Rotation.Pitch = -6.0;
        break;
    case EVertigyroCameraMode::Orbit:
        View.Translation = FVector(124.0, 0.0, -234.0);
        View.Rotation.Pitch = 3.5;
        break;
    case EVertigyroCameraMode::Rescue:
        View.Translation = FVector(-59.0, 0.0, -440.0);
        View.Rotation.Pitch = -24.5;
        break;
    case EVertigyroCameraMode::Cockpit:
        View.Translation = FVector(10.0, 0.0, -45.0);
        View.ZoomVerticalFramingStrength = 0.0f;
        break;
    }
    return View;
}

// Copies the current values into the flight state, so a later edit of a tuning struct has no
// effect there until this runs again. When no registry row is found, the seats and tail rotor keep
// the defaults of FVertigyroFlightTuning.
void AVertigyroHelicopterPawn::ApplyTuningToFlightState()
{
    FVertigyroFlightTuning Tuning;
    Tuning.Helicopter = HelicopterTuning;
    Tuning.Landing = LandingTuning;
    Tuning.Damage = DamageTuning;
    Tuning.TweakSpeedToCmPerSec = TweakSpeedToCmPerSec;
    Tuning.TweakClimbToCmPerSec = TweakClimbToCmPerSec;
    Tuning.TweakAltitudeToCm = TweakAltitudeToCm;
    if (const FVertigyroHelicopterDefinition* Definition = GetCurrentHelicopterDefinition())
    {
        Tuning.PassengerSeats = Definition->PassengerSeats;
        Tuning.bNoTailRotor = Definition->bNoTailRotor;
    }
    FlightState.InstallParams(MakeFlightParams(Tuning));
}

const FVertigyroHelicopterDefinition* AVertigyroHelicopterPawn::GetCurrentHelicopterDefinition() const
{
    // The index wins even when HelicopterTypeName names another row, so changing the name alone
    // has no effect while the index is valid.
    if (const FVertigyroHelicopterDefinition* ByIndex = GetHelicopterDefinitionByIndex(ActiveHelicopterTypeIndex))
    {
        return ByIndex;
    }
    return FindHelicopterDefinitionByName(HelicopterTypeName);
}

bool AVertigyroHelicopterPawn::IsVuvedeHelicopter() const
{
    const FVertigyroHelicopterDefinition* Definition = GetCurrentHelicopterDefinition();
    return Definition && Definition->bVuvedeArmament;
}

EVertigyroToolAvailability AVertigyroHelicopterPawn::GetToolAvailability(EVertigyroHelicopterTool Tool) const
{
    const bool bWeapon =
        Tool == EVertigyroHelicopterTool::VuvedeMissile || Tool == EVertigyroHelicopterTool::VuvedeMachineGun;
    // Only a weapon needs the current row; the other tools skip the name lookup.
    return GetToolAvailabilityFor(EquipmentState, bWeapon && IsVuvedeHelicopter(), Tool);
}

bool AVertigyroHelicopterPawn::IsToolAvailable(EVertigyroHelicopterTool Tool) const
{
    return GetToolAvailability(Tool) != EVertigyroToolAvailability::Unavailable;
}

// Selectable is wider than available: a tool that is neither owned nor granted can still be
// selected, and IsToolAvailable answers the other question. The number test relies on the ordinary
// tools coming first in the enum, up to TearGas.
bool AVertigyroHelicopterPawn::IsToolSelectable(EVertigyroHelicopterTool Tool) const
{
    const uint8 Number = static_cast<uint8>(Tool);
    if (Number <= static_cast<uint8>(EVertigyroHelicopterTool::TearGas))
    {
        return true;
    }
    if (Tool == EVertigyroHelicopterTool::VuvedeMissile || Tool == EVertigyroHelicopterTool::VuvedeMachineGun)
    {
        return IsVuvedeHelicopter();
    }
    return false;
}

void AVertigyroHelicopterPawn::SetCareerEquipmentOwned(EVertigyroHelicopterTool Tool, bool bOwned)
{
    const int32 Bit = GetEquipmentMask(static_cast<uint8>(Tool));
    // A tool without an equipment bit leaves the masks, the rounds and the status text untouched.
    if (Bit == 0)
    {
        return;
    }
    SetMaskBits(EquipmentState.CareerEquipmentMask, Bit, bOwned);
    if (Tool == EVertigyroHelicopterTool::TearGas)
    {
        // The career count is replaced, not added to, so setting ownership again refills a partly
        // used launcher. Debug rounds are counted apart and stay as they were.
        EquipmentState.CareerTearGasRounds = bOwned ? TearGasLauncherRounds : 0;
    }
    OnEquipmentChanged();
}

void AVertigyroHelicopterPawn::SetDebugToolGrant(EVertigyroHelicopterTool Tool, bool bGranted)
{
    const int32 Bit = GetEquipmentMask(static_cast<uint8>(Tool));
    if (Bit == 0)
    {
        return;
    }
    SetMaskBits(EquipmentState.DebugGrantedEquipmentMask, Bit, bGranted);
    // Career and debug rounds count together, so a grant adds nothing while either pool leaves at
    // least one round in the sum.
    const int64 Rounds = static_cast<int64>(EquipmentState.CareerTearGasRounds) + EquipmentState.DebugTearGasRounds;
    if (bGranted && Tool == EVertigyroHelicopterTool::TearGas && Rounds < 1)
    {
        // The debug pool is set to the gap left by the career pool. A career count of -2 therefore
        // gives the launcher's size plus 2, and the two still add up to a full launcher.
        EquipmentState.DebugTearGasRounds = RoundsToReach(TearGasLauncherRounds, EquipmentState.CareerTearGasRounds);
    }
    OnEquipmentChanged();
}

void AVertigyroHelicopterPawn::DebugRefillTearGas()
{
    const int64 Rounds = static_cast<int64>(EquipmentState.CareerTearGasRounds) + EquipmentState.DebugTearGasRounds;
    // A full or overfull launcher is left alone, so a refill never takes rounds away. Otherwise 2
    // career rounds mean the debug pool becomes the launcher's size minus 2, whatever it held
    // before.
    if (Rounds < TearGasLauncherRounds)
    {
        EquipmentState.DebugTearGasRounds = RoundsToReach(TearGasLauncherRounds, EquipmentState.CareerTearGasRounds);
    }
}

void AVertigyroHelicopterPawn::OnEquipmentChanged()
{
    // The availability check reads the masks, so this has to run after SetMaskBits. A new way of
    // changing the masks must end here too, or the cannon flag goes stale.
    bWaterCannonInstalled = IsToolAvailable(EVertigyroHelicopterTool::WaterCannon);
    RefreshToolStatus();
}

float AVertigyroHelicopterPawn::GetFlashingLightIntensityScale() const
{
    return FlashingLightsComponent ? FlashingLightsComponent->PointLightIntensityScale : 1.0f;
}

void AVertigyroHelicopterPawn::SetFlashingLightIntensityScale(float Scale)
{
    // Positive infinity would pass the comparison with 0, so the finite test is what catches it.
    // Infinity, NaN and -2 all become 0, while 1.5 passes unchanged.
    const float Clamped = std::isfinite(Scale) && Scale > 0.0f ? Scale : 0.0f;
    if (FlashingLightsComponent)
    {
        FlashingLightsComponent->PointLightIntensityScale = Clamped;
    }
    if (AUrbanexCityActor* City = FindCityActor())
    {
        City->SetFlashingLightsIntensityScale(Clamped);
    }
    // Runs whether or not the component and the city were found, so the shared setting is updated
    // even when there is no city to light.
    UVertigyroFlashingLightsComponent::SetIntensityScale(Clamped);
}

float AVertigyroHelicopterPawn::GetVehicleMetallic() const
{
    const UVertigyroVehicleMaterialSubsystem* Materials = GetVehicleMaterialSubsystem(this);
    return Materials ? Materials->Metallic : 0.0f;
}

void AVertigyroHelicopterPawn::SetVehicleMetallic(float Metallic)
{
    // Without the subsystem the value is dropped, and GetVehicleMetallic goes on returning 0.
    if (UVertigyroVehicleMaterialSubsystem* Materials = GetVehicleMaterialSubsystem(this))
    {
        Materials->SetMetallic(Metallic);
    }
}

float AVertigyroHelicopterPawn::GetWaterTextureFramesPerSecond() const
{
    const AUrbanexCityActor* City = FindCityActor();
    // The city actor owns the rate. Without one the fallback of 4 is reported, and a value given
    // to the setter is not remembered for a city that appears later.
    return City ? City->WaterTextureFramesPerSecond : DefaultWaterTextureFramesPerSecond;
}

void AVertigyroHelicopterPawn::SetWaterTextureFramesPerSecond(float FramesPerSecond)
{
    if (AUrbanexCityActor* City = FindCityActor())
    {
        City->SetWaterTextureFramesPerSecond(FramesPerSecond);
    }
}
