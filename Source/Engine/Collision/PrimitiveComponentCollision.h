#pragma once

#include "Collision/BodyInstance.h"
#include "Collision/CollisionChannels.h"
#include "Collision/CollisionDelegates.h"
#include "Collision/CollisionShape.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "Collision/Queries/OverlapResult.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/Name.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "World/EngineTypes.h"

#include <vector>

class AActor;
class FCollisionScene;
class UPrimitiveComponent;

// The collision half of UPrimitiveComponent, which inherits it: the settings and geometry in
// BodyInstance, the engine's collision setters and getters, the component's own queries, its
// overlaps and their events, and the swept move. Only ever a base of UPrimitiveComponent.
class FPrimitiveComponentCollision
{
public:
    FBodyInstance BodyInstance;

    FComponentBeginOverlapSignature OnComponentBeginOverlap;
    FComponentEndOverlapSignature OnComponentEndOverlap;
    // A swept move of this component, or of another into it, stopped at a blocking hit.
    FComponentHitSignature OnComponentHit;

    // Section: settings. Each setter keeps the query scene and the overlaps in step.
    void SetCollisionEnabled(ECollisionEnabled::Type NewType);
    // NoCollision while the owner's collision is switched off.
    ECollisionEnabled::Type GetCollisionEnabled() const;
    bool IsCollisionEnabled() const { return GetCollisionEnabled() != ECollisionEnabled::NoCollision; }
    bool IsQueryCollisionEnabled() const { return CollisionEnabledHasQuery(GetCollisionEnabled()); }
    bool IsPhysicsCollisionEnabled() const { return CollisionEnabledHasPhysics(GetCollisionEnabled()); }
    void SetCollisionObjectType(ECollisionChannel Channel);
    ECollisionChannel GetCollisionObjectType() const { return BodyInstance.GetObjectType(); }
    void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
    void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
    void SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses);
    ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const
    {
        return BodyInstance.GetResponseToChannel(Channel);
    }
    const FCollisionResponseContainer& GetCollisionResponseToChannels() const
    {
        return BodyInstance.GetResponseToChannels();
    }
    // Applies a named preset (UCollisionProfile); an unknown name changes nothing.
    void SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps = true);
    FName GetCollisionProfileName() const { return BodyInstance.GetCollisionProfileName(); }
    void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents);
    bool GetGenerateOverlapEvents() const { return BodyInstance.GetGenerateOverlapEvents(); }

    // Section: the component's own queries (its geometry alone, whatever its responses; query
    // collision must be on).
    bool LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End,
                            const FCollisionQueryParams& Params);
    bool SweepComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FQuat& ShapeWorldRotation,
                        const FCollisionShape& CollisionShape, bool bTraceComplex = false);
    // The shape of a box, sphere or capsule component (scaled, grown by Inflation); the bounds'
    // box for anything else.
    FCollisionShape GetCollisionShape(float Inflation = 0.0f) const;

    // Section: overlaps
    // Recomputes this component's overlaps now and raises the events of what changed.
    void UpdateOverlaps();
    void GetOverlappingComponents(std::vector<UPrimitiveComponent*>& OutOverlappingComponents) const;
    void GetOverlappingActors(std::vector<AActor*>& OutOverlappingActors,
                              TSubclassOf<AActor> ClassFilter = nullptr) const;
    bool IsOverlappingComponent(const UPrimitiveComponent* OtherComp) const;
    bool IsOverlappingActor(const AActor* Other) const;
    std::vector<FOverlapInfo> GetOverlapInfos() const;

    // Section: swept moves
    void IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore);
    void IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore);
    void ClearMoveIgnoreActors() { MoveIgnoreActors.clear(); }
    void ClearMoveIgnoreComponents() { MoveIgnoreComponents.clear(); }
    std::vector<AActor*> GetMoveIgnoreActors() const;

    // Called by AActor when its collision is switched on or off.
    void OnOwnerCollisionChanged();
    // Rebuilds the elements from the component's own data (shape size, mesh sections, static
    // mesh, instances) where it changed; the mesh components call it when their data changes.
    void RefreshCollisionGeometry();

protected:
    FPrimitiveComponentCollision() = default;
    ~FPrimitiveComponentCollision() = default;
    FPrimitiveComponentCollision(const FPrimitiveComponentCollision&) = delete;
    FPrimitiveComponentCollision& operator=(const FPrimitiveComponentCollision&) = delete;

    // UPrimitiveComponent's registration and transform hooks call these.
    void RegisterCollision();
    void UnregisterCollision();
    void UpdateCollisionTransform();
    // A move UpdateCollisionTransform may leave for later, and the note that it was left.
    bool CanDeferCollisionTransform() const;
    void NoteCollisionTransformDeferred();
    // The swept move: stops at the first blocking hit (a hit that starts inside something only
    // stops a move that goes further in), reports it and raises overlap events afterwards.
    bool MoveComponentWithCollision(const FVector& NewWorldLocation, const FQuat& NewWorldRotation, bool bSweep,
                                    FHitResult* OutHit, ETeleportType Teleport);

private:
    UPrimitiveComponent& AsPrimitive();
    const UPrimitiveComponent& AsPrimitive() const;
    FCollisionScene* GetScene() const { return BodyInstance.Scene; }
    // Box, sphere and capsule components describe their shape to the body here.
    void RefreshShapeElement();
    // Brings a mesh body's deferred elements up to date once its collision is on again.
    void CatchUpDeferredGeometry();
    void OnSettingsChanged(bool bFilterChanged, bool bUpdateOverlaps = true);
    // Before a settings change: a move left for later is made now.
    void CatchUpDeferredTransform();

    std::vector<TWeakObjectPtr<AActor>> MoveIgnoreActors;
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> MoveIgnoreComponents;
};
