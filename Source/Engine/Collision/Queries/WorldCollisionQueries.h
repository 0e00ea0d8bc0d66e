#pragma once

#include "Collision/CollisionChannels.h"
#include "Collision/CollisionShape.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "Collision/Queries/OverlapResult.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Vector.h"

#include <vector>

class FCollisionScene;
class UPrimitiveComponent;

// The collision queries of UWorld, which inherits them. Hits are sorted by time. Single queries
// report the first blocking hit; multi queries the overlapping hits before it and then it; both
// return true when something blocked. Object-type queries count every primitive of the listed
// types as blocking. Without a query scene (a world being torn down) nothing is hit.
class FWorldCollisionQueries
{
public:
    // Section: line traces
    bool LineTraceTestByChannel(
        const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceSingleByChannel(
        FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    // The impact point LineTraceSingleByChannel would give, for callers that need nothing else:
    // a vertical segment is answered without walking the broadphase. False when nothing blocks.
    bool LineTraceBlockingPointByChannel(
        FVector& OutImpactPoint, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceMultiByChannel(
        std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool
    LineTraceTestByObjectType(const FVector& Start, const FVector& End,
                              const FCollisionObjectQueryParams& ObjectQueryParams,
                              const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool
    LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                const FCollisionObjectQueryParams& ObjectQueryParams,
                                const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool
    LineTraceMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                               const FCollisionObjectQueryParams& ObjectQueryParams,
                               const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

    // Section: sweeps (a shape too small to sweep traces a line)
    bool SweepTestByChannel(
        const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel,
        const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepSingleByChannel(
        FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel,
        const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepMultiByChannel(
        std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rot,
        ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                 const FCollisionObjectQueryParams& ObjectQueryParams,
                                 const FCollisionShape& CollisionShape,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool SweepMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams,
                                const FCollisionShape& CollisionShape,
                                const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

    // Section: overlaps
    bool OverlapBlockingTestByChannel(
        const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapAnyTestByChannel(
        const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    // True when any of the overlaps blocks.
    bool OverlapMultiByChannel(
        std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
        const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool
    OverlapAnyTestByObjectType(const FVector& Pos, const FQuat& Rot,
                               const FCollisionObjectQueryParams& ObjectQueryParams,
                               const FCollisionShape& CollisionShape,
                               const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    // True when anything was found.
    bool OverlapMultiByObjectType(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                  const FCollisionObjectQueryParams& ObjectQueryParams,
                                  const FCollisionShape& CollisionShape,
                                  const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

    // Section: a component's geometry as the query shape (its object type and responses decide)
    // Sweeps the component's simple shapes as they would be at Start with rotation Rot.
    bool
    ComponentSweepMulti(std::vector<FHitResult>& OutHits, UPrimitiveComponent* PrimComp, const FVector& Start,
                        const FVector& End, const FQuat& Rot,
                        const FComponentQueryParams& Params = FComponentQueryParams::DefaultComponentQueryParams) const;

    // The query scene's revision of TraceChannel (FCollisionScene::GetChannelRevision); 0 without a
    // scene, which no answer may be kept under.
    uint64 GetTraceChannelRevision(ECollisionChannel TraceChannel) const;

protected:
    FWorldCollisionQueries() = default;
    ~FWorldCollisionQueries() = default;

private:
    FCollisionScene* GetCollisionScene() const;
};
