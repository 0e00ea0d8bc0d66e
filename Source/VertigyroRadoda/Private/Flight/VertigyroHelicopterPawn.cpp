#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "Core/Math/MathUtility.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Game/Settings/VertigyroVehicleMaterialSubsystem.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/ActorIterator.h"
#include "World/SceneComponent.h"
#include "World/ShapeComponent.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVertigyroHelicopterPawn);

namespace
{
constexpr float DefaultWaterTextureFramesPerSecond = 4.0f;

// Rounds come from saves and console commands: the sums are taken wide so no value wraps.
int32 RoundsToReach(int64 Target, int64 Held)
{
    return static_cast<int32>(std::clamp<int64>(Target - Held, MIN_int32, MAX_int32));
}

void SetMaskBits(int32& Mask, int32 Bits, bool bSet)
{
    Mask = bSet ? (Mask | Bits) : (Mask & ~Bits);
}
} // namespace

AVertigyroHelicopterPawn::AVertigyroHelicopterPawn()
{
    CollisionComponent = CreateDefaultSubobject<UCapsuleComponent>("CollisionComponent");
    CollisionComponent->InitCapsuleSize(95.0f, 95.0f);
    RootComponent = CollisionComponent;
    ModelPivot = CreateDefaultSubobject<USceneComponent>("ModelPivot");
    ModelPivot->SetupAttachment(CollisionComponent);

    UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube");
    BodyMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("BodyMesh");
    BodyMeshComponent->SetupAttachment(ModelPivot);
    BodyMeshComponent->SetStaticMesh(Cube);
    BodyMeshComponent->SetRelativeScale3D(FVector(2.1, 0.62, 0.38));

    const auto MakeModelMesh = [this](const char* Name, USceneComponent* Parent, bool bHidden)
    {
        UProceduralMeshComponent* Mesh = CreateDefaultSubobject<UProceduralMeshComponent>(Name);
        Mesh->SetupAttachment(Parent);
        Mesh->SetVisibility(!bHidden);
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
    OriginalBucketMeshComponent = MakeModelMesh("OriginalBucket", CollisionComponent, true);
    OriginalHarnessMeshComponent = MakeModelMesh("OriginalHarness", CollisionComponent, true);

    SearchLightComponent = CreateDefaultSubobject<USpotLightComponent>("SearchLight");
    SearchLightComponent->SetupAttachment(ModelPivot);
    SearchLightComponent->SetRelativeLocationAndRotation(FVector(95.0, 0.0, -35.0), FRotator(-35.0, 0.0, 0.0));
    SearchLightComponent->SetInnerConeAngle(8.0f);
    SearchLightComponent->SetOuterConeAngle(20.0f);

    ModelVertexColorMaterial =
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VertigyroLitVertexColor.M_VertigyroLitVertexColor");
    RotorDiscMaterial =
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VertigyroRotorDisc.M_VertigyroRotorDisc");

    CurrentFuelGallons = HelicopterTuning.FuelGallons;
    RecomputeMaxForwardSpeed();
    ApplyTuningToFlightState();
}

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
    if (Bit == 0)
    {
        return;
    }
    SetMaskBits(EquipmentState.CareerEquipmentMask, Bit, bOwned);
    if (Tool == EVertigyroHelicopterTool::TearGas)
    {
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
    const int64 Rounds = static_cast<int64>(EquipmentState.CareerTearGasRounds) + EquipmentState.DebugTearGasRounds;
    if (bGranted && Tool == EVertigyroHelicopterTool::TearGas && Rounds < 1)
    {
        EquipmentState.DebugTearGasRounds = RoundsToReach(TearGasLauncherRounds, EquipmentState.CareerTearGasRounds);
    }
    OnEquipmentChanged();
}

void AVertigyroHelicopterPawn::DebugRefillTearGas()
{
    const int64 Rounds = static_cast<int64>(EquipmentState.CareerTearGasRounds) + EquipmentState.DebugTearGasRounds;
    if (Rounds < TearGasLauncherRounds)
    {
        EquipmentState.DebugTearGasRounds = RoundsToReach(TearGasLauncherRounds, EquipmentState.CareerTearGasRounds);
    }
}

void AVertigyroHelicopterPawn::OnEquipmentChanged()
{
    bWaterCannonInstalled = IsToolAvailable(EVertigyroHelicopterTool::WaterCannon);
    RefreshToolStatus();
}

float AVertigyroHelicopterPawn::GetFlashingLightIntensityScale() const
{
    return FlashingLightsComponent ? FlashingLightsComponent->PointLightIntensityScale : 1.0f;
}

void AVertigyroHelicopterPawn::SetFlashingLightIntensityScale(float Scale)
{
    const float Clamped = std::isfinite(Scale) && Scale > 0.0f ? Scale : 0.0f;
    if (FlashingLightsComponent)
    {
        FlashingLightsComponent->PointLightIntensityScale = Clamped;
    }
    if (AUrbanexCityActor* City = FindCityActor())
    {
        City->SetFlashingLightsIntensityScale(Clamped);
    }
    UVertigyroFlashingLightsComponent::SetIntensityScale(Clamped);
}

float AVertigyroHelicopterPawn::GetVehicleMetallic() const
{
    const UVertigyroVehicleMaterialSubsystem* Materials = GetVehicleMaterialSubsystem(this);
    return Materials ? Materials->Metallic : 0.0f;
}

void AVertigyroHelicopterPawn::SetVehicleMetallic(float Metallic)
{
    if (UVertigyroVehicleMaterialSubsystem* Materials = GetVehicleMaterialSubsystem(this))
    {
        Materials->SetMetallic(Metallic);
    }
}

float AVertigyroHelicopterPawn::GetWaterTextureFramesPerSecond() const
{
    const AUrbanexCityActor* City = FindCityActor();
    return City ? City->WaterTextureFramesPerSecond : DefaultWaterTextureFramesPerSecond;
}

void AVertigyroHelicopterPawn::SetWaterTextureFramesPerSecond(float FramesPerSecond)
{
    if (AUrbanexCityActor* City = FindCityActor())
    {
        City->SetWaterTextureFramesPerSecond(FramesPerSecond);
    }
}

AUrbanexCityActor* AVertigyroHelicopterPawn::FindCityActor() const
{
    const TActorIterator<AUrbanexCityActor> City(GetWorld());
    return City ? *City : nullptr;
}
