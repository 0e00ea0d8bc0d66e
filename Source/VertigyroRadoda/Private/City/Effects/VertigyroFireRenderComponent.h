#pragma once

#include "City/Effects/OriginalEffectBursts.h"
#include "City/Effects/VertigyroFireCardRequest.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Box.h"
#include "Core/Math/Color.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Render/Mesh/ProcMeshTangent.h"
#include "World/Components/SceneComponent.h"

#include <span>
#include <string>
#include <vector>

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;
class UTexture2D;
struct FProcMeshSection;

// The view's axes in the mesh's space, for writing cards straight into it.
struct FFireCardFrame
{
    FTransform ToMesh;
    FVector MeshRight = FVector::ZeroVector;
    FVector MeshUp = FVector::ZeroVector;
    FVector Normal = FVector::ZeroVector;
    FProcMeshTangent Tangent;
};

// One point of the original flame object: where a burst of flickering selectors rises.
struct FVertigyroFirePoint
{
    // cm, relative to the foot of the fire; the lowest point stands at 0.
    FVector Location = FVector(0.0, 0.0, 0.0);
    uint8 BurstKind = 0;
};

// Draws the flames of every burning point as the original did: the points of its flame object each
// emit a burst of selectors. It does not tick: its owner builds it once and hands it the burning
// points every tick. The "FireCards" mesh holds what a rebuild from scratch would on each call,
// but a fire whose request, place in the list, view and 20 Hz tick stand keeps its cards and only
// moves their colour phases on.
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

    // What a fire's cards were drawn from, and where they lie in the mesh.
    struct FDrawnFire
    {
        FVertigyroFireCardRequest Request;
        uint32 FirstQuad = 0;
        uint32 QuadCount = 0;
        FBox Box;
    };
    // The fires and cards of the last update, in the mesh's order; the view and tick they were
    // drawn for.
    std::vector<FDrawnFire> DrawnFires;
    std::vector<FEffectSelectorCard> DrawnCards;
    FEffectBurstView DrawnView;
    uint32 DrawnTick20 = 0;

    void ClearCards();
    // Writes one fire's cards into Section from FirstQuad on; returns how many.
    uint32 DrawFire(FProcMeshSection& Section, const FVertigyroFireCardRequest& Request, const FFireCardFrame& Frame,
                    const FEffectBurstView& View, uint32 Tick20, uint32 FirstQuad, FBox& OutBox);
};
