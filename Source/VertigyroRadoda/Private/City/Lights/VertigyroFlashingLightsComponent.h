#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "OriginalData/Mesh/VertigyroFlashingLight.h"
#include "World/Components/SceneComponent.h"

#include <vector>

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UPointLightComponent;
class UProceduralMeshComponent;

// Draws the blinking lights of the meshes its owner placed and lights the nearest ones. It does
// not tick: its owner hands it the lights and calls TickLights every frame with the world time.
class UVertigyroFlashingLightsComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroFlashingLightsComponent, USceneComponent)

    UVertigyroFlashingLightsComponent();

    // Scales the smallest card size.
    float CardSizeScale = 1.0f;
    bool bCastPointLights = true;
    // Most point lights at once; 0 or less: no limit.
    int32 MaxPointLights = 0;
    bool bPointLightsCastShadows = true;
    // Point light intensity before scaling (unitless).
    float PointLightIntensity = 12.0f;
    // Multiplies PointLightIntensity; replaced at registration by the player's setting.
    float PointLightIntensityScale = 0.02f;
    float PointLightAttenuationRadiusCm = 1200.0f;
    UProceduralMeshComponent* MeshComponent = nullptr;
    UMaterialInterface* CardMaterial = nullptr;
    // Carries "EmissiveNits".
    UMaterialInstanceDynamic* CardMaterialInstance = nullptr;
    // Grown on demand, reused, never destroyed.
    std::vector<UPointLightComponent*> PointLights;

    // Takes the lights over, leaving the caller's array empty. What is on screen stays until the
    // next update.
    void SetLights(std::vector<FVertigyroFlashingLight>&& InLights);
    void ClearLights();
    const std::vector<FVertigyroFlashingLight>& GetLights() const { return Lights; }

    // Reads the first player's view and redraws the cards when the phase or the view changed.
    void TickLights(double WorldTimeSeconds);

    // The step of the eight-step blink cycle at this world time.
    static int32 GetBlinkPhase(double WorldTimeSeconds);
    // The phase a light of this palette index shows in (5 for every unlisted index).
    static int32 GetBlinkGroup(uint8 PaletteIndex);

    // Keeps the player's light scale as "IntensityScale" of [Vertigyro.FlashingLights] in the user
    // settings file (a negative or non-finite scale as 0) and flushes it; no component changes.
    static void SetIntensityScale(float Scale);

    // How many times the cards were rebuilt; a still view within one phase adds none.
    int32 GetRebuildCount() const { return RebuildCount; }

protected:
    void OnRegister() override;

private:
    struct FPointLightCandidate
    {
        FVector Location;
        FLinearColor Color;
        float Depth = 0.0f;
        float DistanceSquared = 0.0f;
    };

    void UpdateCards(double WorldTimeSeconds, const FVector& CameraLocation, const FRotator& CameraRotation);
    bool HasViewChanged(const FVector& CameraLocation, const FRotator& CameraRotation) const;
    void RebuildCards(int32 Phase, const FVector& CameraLocation, const FRotator& CameraRotation);
    void UpdatePointLights(std::vector<FPointLightCandidate>& Candidates);
    void HidePointLightsFrom(std::size_t First);

    std::vector<FVertigyroFlashingLight> Lights;
    int32 LastPhase = -1;
    FVector LastCameraLocation = FVector::ZeroVector;
    FRotator LastCameraRotation = FRotator::ZeroRotator;
    FTransform LastComponentTransform = FTransform::Identity;
    float ViewportWidth = 560.0f;
    float CameraFovDegrees = 60.0f;
    bool bHasCardState = false;
    int32 RebuildCount = 0;
};
