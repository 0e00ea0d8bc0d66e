#pragma once

#include "City/Effects/EffectFacingQuad.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "OriginalData/Mesh/VertigyroSmokeMarker.h"
#include "World/Components/SceneComponent.h"

#include <span>
#include <string>
#include <vector>

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UPointLightComponent;
class UProceduralMeshComponent;
class UTexture2D;

// Puts the original chimney smoke on the city's buildings, with a light tinted like the smoke at
// each building's top marker. It does not tick: the city actor calls Update every frame while it
// holds markers.
class UVertigyroSmokeStacksComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroSmokeStacksComponent, USceneComponent)

    UVertigyroSmokeStacksComponent();

    // Set from the city's smoke-stack setting at each rebuild: draw the cards and light the lights.
    bool bEnabled = true;
    bool bCastPointLights = true;
    // Tint each light with the average colour of its marker's burst kind.
    bool bUsePaletteLightColor = true;
    FColor PointLightColor = FColor(255, 196, 140, 255);
    float PointLightIntensity = 4000.0f;
    float PointLightAttenuationRadiusCm = 2400.0f;
    bool bPointLightsCastShadows = false;
    // The share of the light intensity kept at full day.
    float DaytimeIntensityScale = 0.15f;
    UProceduralMeshComponent* MeshComponent = nullptr;
    UMaterialInterface* CardMaterial = nullptr;
    UMaterialInstanceDynamic* CardMaterialInstance = nullptr;
    UTexture2D* SelectorAtlas = nullptr;
    std::vector<UPointLightComponent*> PointLights;

    // Once: the palette, the atlas and the card material. False with the reason otherwise.
    bool InitializeFromPalette(std::span<const FColor> Palette, UMaterialInterface* Material, std::string& OutError);
    bool IsInitialized() const { return bInitialized; }

    // Takes the markers over, leaving the caller's array empty, and rebuilds the lights.
    void SetSmokeMarkers(std::vector<FVertigyroSmokeMarker>&& Markers);
    const std::vector<FVertigyroSmokeMarker>& GetSmokeMarkers() const { return SmokeMarkers; }

    // The smoke at this world time, seen from the first player's camera.
    void Update(double WorldTimeSeconds);
    void UpdateSmokeCards(double WorldTimeSeconds, const FVector& ViewLocation);

    // The scale last given to the lights; -1 before any.
    float GetLastLightScale() const { return LastLightScale; }

private:
    void RebuildPointLights();
    void UpdateLightIntensity();
    FLinearColor GetLightColor(uint8 BurstKind) const;

    std::vector<FVertigyroSmokeMarker> SmokeMarkers;
    std::vector<FColor> Palette;
    bool bInitialized = false;
    float LastLightScale = -1.0f;
    // Reused every frame.
    FMeshSectionArrays Section;
};
