#pragma once

#include "Core/CoreTypes.h"

#include <vector>

class UWorld;
class UMeshComponent;
class UProceduralMeshComponent;
class UStaticMeshComponent;
class UInstancedStaticMeshComponent;
class ULocalLightComponent;
class UDirectionalLightComponent;
class UExponentialHeightFogComponent;
class USkyAtmosphereComponent;
class UMoonDiscComponent;
class UStarFieldComponent;

// What one frame of a world draws, gathered from its actors in spawn order: registered, visible
// components of actors that are not hidden. A back end walks this and reads the components'
// own data; the lists are valid until the world changes.
struct FRenderScene
{
    // The world gathered from, for what a frame reads beyond components (world time, the
    // material parameter collections); null for an empty scene.
    const UWorld* World = nullptr;
    std::vector<const UProceduralMeshComponent*> ProceduralMeshes;
    // Without the instanced ones, which have their own list.
    std::vector<const UStaticMeshComponent*> StaticMeshes;
    std::vector<const UInstancedStaticMeshComponent*> InstancedStaticMeshes;
    // Point and spot lights (every local light) that affect the world.
    std::vector<const ULocalLightComponent*> LocalLights;
    std::vector<const UDirectionalLightComponent*> DirectionalLights;
    // The first visible fog; null without one.
    const UExponentialHeightFogComponent* Fog = nullptr;
    // The first visible sky, moon disc and star field; null without one (the back end's own sky).
    const USkyAtmosphereComponent* Sky = nullptr;
    const UMoonDiscComponent* MoonDisc = nullptr;
    const UStarFieldComponent* StarField = nullptr;

    int32 GetNumPrimitives() const
    {
        return static_cast<int32>(ProceduralMeshes.size() + StaticMeshes.size() + InstancedStaticMeshes.size());
    }
};

FRenderScene GatherRenderScene(const UWorld* World);
