#pragma once

#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/VertigyroFireCardRequest.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "World/Components/SceneComponent.h"

#include <span>
#include <string>
#include <vector>

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;
class UTexture2D;

// One point of the original flame object: where a burst of flickering selectors rises.
struct FVertigyroFirePoint
{
    // cm, relative to the foot of the fire; the lowest point stands at 0.
    FVector Location = FVector(0.0, 0.0, 0.0);
    uint8 BurstKind = 0;
};

// Draws the flames of every burning point as the original did: the points of its flame object each
// emit a burst of selectors. It does not tick: its owner builds it once and hands it the burning
// points every tick; the "FireCards" mesh is rebuilt from scratch on each call.
class UVertigyroFireRenderComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroFireRenderComponent, USceneComponent)

    UVertigyroFireRenderComponent();

    UProceduralMeshComponent* MeshComponent = nullptr;
    UMaterialInterface* FlameMaterial = nullptr;
    // Its "Texture" is the atlas.
    UMaterialInstanceDynamic* FlameMaterialInstance = nullptr;
    UTexture2D* SelectorAtlas = nullptr;

    // Reads the flame object from the original game once; a success is never repeated.
    bool BuildFromOriginalGame(const std::string& OriginalGameRoot, UMaterialInterface* Material,
                               std::string& OutError);
    bool IsBuilt() const { return bBuilt; }
    const std::vector<FVertigyroFirePoint>& GetFirePoints() const { return FirePoints; }

    void UpdateFireCards(std::span<const FVertigyroFireCardRequest> Requests, double TimeSeconds,
                         const FVector& CameraLocation);

private:
    std::vector<FVertigyroFirePoint> FirePoints;
    std::vector<FColor> Palette;
    bool bBuilt = false;
    // Reused every update.
    FMeshSectionArrays Section;
};
