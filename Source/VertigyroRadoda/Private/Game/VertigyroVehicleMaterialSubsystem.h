#pragma once

#include "Core/CoreTypes.h"
#include "World/WorldSubsystem.h"

class AActor;
class UMaterialInstanceDynamic;
class UMaterialInterface;

// The one material instance shared by every vehicle drawn with the original vertex-coloured meshes,
// so one "Metallic" value tunes them all. The shared instance itself is not made yet.
class UVertigyroVehicleMaterialSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVertigyroVehicleMaterialSubsystem, UWorldSubsystem)

    static constexpr float DefaultMetallic = 0.84f;

    // 0..1.
    float Metallic = DefaultMetallic;

    // Limited to 0..1.
    void SetMetallic(float Value);
    // Null for now: every caller keeps its own material.
    UMaterialInstanceDynamic* GetVehicleMaterial(UMaterialInterface* BaseMaterial);
};

// The subsystem of the actor's world; null without actor or world.
UVertigyroVehicleMaterialSubsystem* GetVehicleMaterialSubsystem(const AActor* Actor);
