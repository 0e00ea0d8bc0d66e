/*
 * Sorts the world's drawable components into a scene by kind, in a single pass over actors and
 * their components. Meshes and lights are collected in lists, while fog, sky, moon disc and star
 * field have one slot each. The scene holds pointers to the components, not copies of their data,
 * so it describes the world only while they live.
 */
#include "Render/Backend/RenderScene.h"

#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Sky/MoonDiscComponent.h"
#include "Render/Sky/SkyAtmosphereComponent.h"
#include "Render/Sky/StarFieldComponent.h"
#include "World/World.h"

namespace
{
bool ShouldDrawSceneComponent(const USceneComponent* Component, const AActor* Owner)
{
    // All conditions must hold, and a hidden actor hides every component it owns.
    return Component->IsRegistered() && Component->IsVisible() && !Component->IsBeingDestroyed() && !Owner->IsHidden();
}
} // namespace

FRenderScene GatherRenderScene(const UWorld* World)
{
    FRenderScene Scene;
    Scene.World = World;
    if (!World)
    {
        // A null world is a valid request: the caller gets an empty scene.
        return Scene;
    }
    for (const AActor* const Actor : World->GetActors())
    {
        if (!IsValid(Actor))
        {
            continue;
        }
        for (UActorComponent* const Component : Actor->GetComponents())
        {
            const USceneComponent* const SceneComponent = Cast<USceneComponent>(Component);
            // The cast gives null for components that are not scene components, so the test for
            // null has to come first.
            if (!SceneComponent || !ShouldDrawSceneComponent(SceneComponent, Actor))
            {
                continue;
            }
            // The first matching kind wins, so the instanced test stands before the static one: a
            // component that passes both would otherwise land in StaticMeshes.
            if (const auto* const Instanced = Cast<const UInstancedStaticMeshComponent>(SceneComponent))
            {
                Scene.InstancedStaticMeshes.push_back(Instanced);
            }
            else if (const auto* const Static = Cast<const UStaticMeshComponent>(SceneComponent))
            {
                Scene.StaticMeshes.push_back(Static);
            }
            else if (const auto* const Procedural = Cast<const UProceduralMeshComponent>(SceneComponent))
            {
                Scene.ProceduralMeshes.push_back(Procedural);
            }
            else if (const auto* const Directional = Cast<const UDirectionalLightComponent>(SceneComponent))
            {
                // A light switched off here is dropped; it is not tried against the kinds below.
                if (Directional->bAffectsWorld)
                {
                    Scene.DirectionalLights.push_back(Directional);
                }
            }
            else if (const auto* const Local = Cast<const ULocalLightComponent>(SceneComponent))
            {
                if (Local->bAffectsWorld)
                {
                    Scene.LocalLights.push_back(Local);
                }
            }
            else if (const auto* const Fog = Cast<const UExponentialHeightFogComponent>(SceneComponent))
            {
                // The first fog found is kept, in actor order and then component order; later ones
                // are ignored. The three slots below follow the same rule.
                if (!Scene.Fog)
                {
                    Scene.Fog = Fog;
                }
            }
            else if (const auto* const Sky = Cast<const USkyAtmosphereComponent>(SceneComponent))
            {
                Scene.Sky = Scene.Sky ? Scene.Sky : Sky;
            }
            else if (const auto* const Moon = Cast<const UMoonDiscComponent>(SceneComponent))
            {
                Scene.MoonDisc = Scene.MoonDisc ? Scene.MoonDisc : Moon;
            }
            else if (const auto* const Stars = Cast<const UStarFieldComponent>(SceneComponent))
            {
                Scene.StarField = Scene.StarField ? Scene.StarField : Stars;
            }
        }
    }
    return Scene;
}
