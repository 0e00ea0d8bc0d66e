#pragma once

#include "Collision/CollisionChannels.h"
#include "Collision/CollisionResponseContainer.h"
#include "Core/Strings/Name.h"

#include <string>
#include <vector>

class AActor;
class UPrimitiveComponent;

// A query's tag, as the engine spells it at call sites.
#define SCENE_QUERY_STAT(QueryName) FName(#QueryName)

// How a query sees the scene: its tag (for debugging), whether triangle meshes are traced as they
// are (complex) or only through shapes that stand for simple collision, and what it ignores.
struct FCollisionQueryParams
{
    FCollisionQueryParams() = default;
    explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false,
                                   const AActor* InIgnoreActor = nullptr);

    void AddIgnoredActor(const AActor* InIgnoreActor);
    void AddIgnoredActors(const std::vector<AActor*>& InIgnoreActors);
    void AddIgnoredActors(const std::vector<const AActor*>& InIgnoreActors);
    void AddIgnoredComponent(const UPrimitiveComponent* InIgnoreComponent);
    void AddIgnoredComponents(const std::vector<UPrimitiveComponent*>& InIgnoreComponents);
    void ClearIgnoredActors()
    {
        IgnoreActor = nullptr;
        MoreIgnoreActors.clear();
    }
    void ClearIgnoredComponents() { IgnoreComponents.clear(); }
    std::vector<const AActor*> GetIgnoredActors() const;
    const std::vector<const UPrimitiveComponent*>& GetIgnoredComponents() const { return IgnoreComponents; }

    bool IsIgnored(const UPrimitiveComponent* Component, const AActor* Owner) const;
    std::string ToString() const;

    FName TraceTag;
    FName OwnerTag;
    bool bTraceComplex = false;
    // Sweeps report what they start inside of (bStartPenetrating); off, such hits are dropped.
    bool bFindInitialOverlaps = true;
    bool bReturnFaceIndex = false;
    bool bReturnPhysicalMaterial = false;
    bool bIgnoreBlocks = false;
    bool bIgnoreTouches = false;

    static const FCollisionQueryParams DefaultQueryParam;

private:
    // Nearly every query ignores just its own actor: kept in place, so making one (a spawn makes
    // several) allocates nothing.
    const AActor* IgnoreActor = nullptr;
    std::vector<const AActor*> MoreIgnoreActors;
    std::vector<const UPrimitiveComponent*> IgnoreComponents;
};

// The parameters of queries made on behalf of a component (its moves and overlaps).
struct FComponentQueryParams : FCollisionQueryParams
{
    FComponentQueryParams() = default;
    explicit FComponentQueryParams(FName InTraceTag, const AActor* InIgnoreActor = nullptr)
        : FCollisionQueryParams(InTraceTag, false, InIgnoreActor)
    {
    }

    static const FComponentQueryParams DefaultComponentQueryParams;
};

// The query's own response to each object type; a hit needs both sides to agree, so the pair's
// response is the smaller of this and the hit primitive's response to the query channel.
struct FCollisionResponseParams
{
    explicit FCollisionResponseParams(ECollisionResponse DefaultResponse = ECR_Block)
        : CollisionResponse(DefaultResponse)
    {
    }
    explicit FCollisionResponseParams(const FCollisionResponseContainer& ResponseContainer)
        : CollisionResponse(ResponseContainer)
    {
    }

    FCollisionResponseContainer CollisionResponse;

    static const FCollisionResponseParams DefaultResponseParam;
};

// The object types an object-type query looks for; every primitive of those types counts as a
// blocking hit, whatever its responses.
struct FCollisionObjectQueryParams
{
    enum InitType
    {
        AllObjects,
        AllStaticObjects,
        AllDynamicObjects,
    };

    FCollisionObjectQueryParams() = default;
    explicit FCollisionObjectQueryParams(ECollisionChannel QueryChannel) { AddObjectTypesToQuery(QueryChannel); }
    explicit FCollisionObjectQueryParams(int32 InObjectTypesToQuery) : ObjectTypesToQuery(InObjectTypesToQuery) {}
    explicit FCollisionObjectQueryParams(InitType QueryType);
    explicit FCollisionObjectQueryParams(const std::vector<ECollisionChannel>& ObjectTypes);

    void AddObjectTypesToQuery(ECollisionChannel QueryChannel) { ObjectTypesToQuery |= ECC_TO_BITFIELD(QueryChannel); }
    void RemoveObjectTypesToQuery(ECollisionChannel QueryChannel)
    {
        ObjectTypesToQuery &= ~ECC_TO_BITFIELD(QueryChannel);
    }
    bool HasObjectType(ECollisionChannel Channel) const
    {
        return Channel < ECC_MAX && (ObjectTypesToQuery & ECC_TO_BITFIELD(Channel)) != 0;
    }
    bool IsValid() const { return ObjectTypesToQuery != 0; }
    int32 GetQueryBitfield() const { return ObjectTypesToQuery; }

    static const FCollisionObjectQueryParams DefaultObjectQueryParam;

    int32 ObjectTypesToQuery = 0;
};
