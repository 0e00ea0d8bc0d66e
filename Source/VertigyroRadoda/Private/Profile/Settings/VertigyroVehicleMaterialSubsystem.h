#pragma once

#include "Core/CoreTypes.h"
#include "World/Subsystems/WorldSubsystem.h"

class AActor;
class UMaterialInstanceDynamic;
class UMaterialInterface;

// The one material instance shared by every vehicle drawn with the original vertex-coloured meshes,
// so one "Metallic" value, kept in the user settings file, tunes them all.
class UVertigyroVehicleMaterialSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVertigyroVehicleMaterialSubsystem, UWorldSubsystem)

    static constexpr float DefaultMetallic = 0.84f;
    static constexpr const char* ConfigSection = "Vertigyro.VehicleMaterial";
    static constexpr const char* MetallicKey = "Metallic";

    // Null until the first vehicle asks; made from VehicleBaseMaterial.
    UMaterialInstanceDynamic* VehicleMaterial = nullptr;
    UMaterialInterface* VehicleBaseMaterial = nullptr;
    // 0..1.
    float Metallic = DefaultMetallic;

    // Reads the saved value, when there is one.
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // Limited to 0..1, written to the file at once and shown on the shared instance.
    void SetMetallic(float Value);
    // The shared instance when BaseMaterial is the one it was made from; the first base material
    // asked for in a world makes it. Null for any other base (that caller keeps its own material).
    UMaterialInstanceDynamic* GetVehicleMaterial(UMaterialInterface* BaseMaterial);
};

// The subsystem of the actor's world; null without actor or world.
UVertigyroVehicleMaterialSubsystem* GetVehicleMaterialSubsystem(const AActor* Actor);
