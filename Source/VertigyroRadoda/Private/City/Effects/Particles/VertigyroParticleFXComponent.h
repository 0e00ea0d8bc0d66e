#pragma once

#include "Core/Math/Vector.h"
#include "World/SceneComponent.h"

#include <string>

// The pool of typed particle effects of the helicopter, the ambient vehicles and the missions.
class UVertigyroParticleFXComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroParticleFXComponent, USceneComponent)

    // Prepares the effect art from the original game; false with the reason when it cannot.
    bool InitializeFromOriginalGame(const std::string& OriginalGameRoot, std::string& OutError);

    // A rising puff of one burst kind.
    bool SpawnCategory8Effect(const FVector& Location, int32 BurstKind, int32 TileX, int32 TileY)
    {
        return (void)Location, (void)BurstKind, (void)TileX, (void)TileY, false;
    }
    // A flash releasing sparks.
    bool SpawnCategory7Effect(const FVector& Location, int32 SizeStep, int32 TileX, int32 TileY, bool bLowered)
    {
        return (void)Location, (void)SizeStep, (void)TileX, (void)TileY, (void)bLowered, false;
    }
    // An explosion: a puff, flaming debris and a flash.
    void SpawnPointEffect(const FVector& Location, int32 TileX, int32 TileY)
    {
        (void)Location, (void)TileX, (void)TileY;
    }
};
