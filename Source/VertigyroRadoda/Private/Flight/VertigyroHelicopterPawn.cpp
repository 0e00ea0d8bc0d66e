#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Actor/VertigyroFlashingLightsComponent.h"
#include "Core/Math/MathUtility.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Game/VertigyroVehicleMaterialSubsystem.h"
#include "World/ActorIterator.h"
#include "World/SceneComponent.h"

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
    SceneRoot = CreateDefaultSubobject<USceneComponent>("SceneRoot");
    RootComponent = SceneRoot;
    FlashingLightsComponent = CreateDefaultSubobject<UVertigyroFlashingLightsComponent>("FlashingLights");
    FlashingLightsComponent->SetupAttachment(SceneRoot);
    FlashingLightsComponent->PointLightIntensity = 6.0f;
    FlashingLightsComponent->PointLightAttenuationRadiusCm = 600.0f;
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
