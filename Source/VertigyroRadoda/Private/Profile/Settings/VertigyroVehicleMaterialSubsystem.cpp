/*
 * Holds one metallic value and one material instance for a world and keeps them in step. Start-up
 * loads the value, a change is clamped, saved and pushed to the instance, and the instance is made
 * only on the first request. Either may come first, because both paths apply the current value.
 */
#include "Profile/Settings/VertigyroVehicleMaterialSubsystem.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Math/MathUtility.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "World/Actor.h"
#include "World/World.h"

#include <cmath>

IMPLEMENT_CLASS(UVertigyroVehicleMaterialSubsystem);

namespace
{
bool HasSettingsFile()
{
    // Without a config or a file name the value still works, but lives only in memory.
    return GConfig && !GGameUserSettingsIni.empty();
}
} // namespace

void UVertigyroVehicleMaterialSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    float Stored = 0.0f;
    // A value that is not a number counts as missing.
    if (HasSettingsFile() && GConfig->GetFloat(ConfigSection, MetallicKey, Stored, GGameUserSettingsIni) &&
        std::isfinite(Stored))
    {
        Metallic = FMath::Clamp(Stored, 0.0f, 1.0f);
    }
}

void UVertigyroVehicleMaterialSubsystem::SetMetallic(float Value)
{
    // Infinity is refused too, not clamped to 1; the previous value stays.
    if (!std::isfinite(Value))
    {
        return;
    }
    Metallic = FMath::Clamp(Value, 0.0f, 1.0f);
    if (HasSettingsFile())
    {
        GConfig->SetFloat(ConfigSection, MetallicKey, Metallic, GGameUserSettingsIni);
        GConfig->Flush(false, GGameUserSettingsIni);
    }
    if (VehicleMaterial)
    {
        VehicleMaterial->SetScalarParameterValue(MetallicKey, Metallic);
    }
}

UMaterialInstanceDynamic* UVertigyroVehicleMaterialSubsystem::GetVehicleMaterial(UMaterialInterface* BaseMaterial)
{
    if (!BaseMaterial)
    {
        return nullptr;
    }
    if (!VehicleMaterial)
    {
        VehicleMaterial = UMaterialInstanceDynamic::Create(BaseMaterial, this);
        VehicleBaseMaterial = BaseMaterial;
        if (VehicleMaterial)
        {
            // Applies a value loaded or set before the instance existed.
            VehicleMaterial->SetScalarParameterValue(MetallicKey, Metallic);
        }
    }
    // If creation failed this is null for every base, and the next request tries again.
    return BaseMaterial == VehicleBaseMaterial ? VehicleMaterial : nullptr;
}

UVertigyroVehicleMaterialSubsystem* GetVehicleMaterialSubsystem(const AActor* Actor)
{
    return Actor ? UWorld::GetSubsystem<UVertigyroVehicleMaterialSubsystem>(Actor->GetWorld()) : nullptr;
}
