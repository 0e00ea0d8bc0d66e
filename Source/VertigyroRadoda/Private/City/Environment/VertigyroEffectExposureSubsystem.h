#pragma once

#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"
#include "World/Subsystems/WorldSubsystem.h"

#include <memory>

class FVertigyroEffectExposureViewExtension;
class UDirectionalLightComponent;
class UMaterialInstanceDynamic;
class UWorld;

// The emissive luminance (nits) the world's unlit effect cards should have this frame, so fire,
// spray and smoke read right at noon, at dusk and at night: the key light's illuminance on white
// ground, never below the scene luminance the automatic exposure measured in the previous frame
// (up to what 120000 lux would give), and never below 1.5 nits. Computed at most once a frame.
class UVertigyroEffectExposureSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVertigyroEffectExposureSubsystem, UWorldSubsystem)

    static UVertigyroEffectExposureSubsystem* Get(const UWorld* World);
    // The world's value, or without the subsystem the larger of B x 38197.184 and 1.5 nits.
    static float GetEmissiveNitsFor(const UWorld* World);
    // Sets "EmissiveNits" on the material: the effect value for an unlit card, else the
    // luminance of white ground under the key light (120000 lux without the subsystem).
    static void ApplyEmissiveNits(UMaterialInstanceDynamic* Material, const UWorld* World, bool bUnlitCard);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    float GetEffectEmissiveNits();
    float GetKeyIlluminanceLux();
    float GetMeasuredSceneLuminanceNits();

private:
    UDirectionalLightComponent* FindKeyLight();

    std::shared_ptr<FVertigyroEffectExposureViewExtension> ViewExtension;
    TWeakObjectPtr<UDirectionalLightComponent> KeyLight;
    uint64 LastFrameNumber = 0;
    float KeyIlluminanceLux = 0.0f;
    float MeasuredSceneLuminanceNits = 0.0f;
    float EffectEmissiveNits = 0.0f;
    bool bCacheValid = false;
    double LastKeyLightSearchTime = -1.0;
};
