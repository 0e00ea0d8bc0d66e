/*
 * Holds the metallic value within 0..1 and hands out no shared material, so
 * AVertigyroGroundAgent::BeginPlay keeps the vertex colour material it already has.
 */
#include "Game/VertigyroVehicleMaterialSubsystem.h"

#include "Core/Math/MathUtility.h"
#include "World/Actor.h"
#include "World/World.h"

IMPLEMENT_CLASS(UVertigyroVehicleMaterialSubsystem);

void UVertigyroVehicleMaterialSubsystem::SetMetallic(float Value)
{
    Metallic = FMath::Clamp(Value, 0.0f, 1.0f);
}

UMaterialInstanceDynamic* UVertigyroVehicleMaterialSubsystem::GetVehicleMaterial(UMaterialInterface* BaseMaterial)
{
    (void)BaseMaterial;
    return nullptr;
}

UVertigyroVehicleMaterialSubsystem* GetVehicleMaterialSubsystem(const AActor* Actor)
{
    return Actor ? UWorld::GetSubsystem<UVertigyroVehicleMaterialSubsystem>(Actor->GetWorld()) : nullptr;
}
