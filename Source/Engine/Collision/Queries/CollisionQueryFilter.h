#pragma once

#include "Collision/CollisionChannels.h"
#include "Collision/CollisionResponseContainer.h"
#include "Collision/Queries/CollisionQueryParams.h"

class FBodyInstance;
class UPrimitiveComponent;
struct FCollisionElement;

// What a query asks of each primitive it meets: by channel (the pair's response is the smaller of
// the primitive's response to the channel and the query's response to the primitive's object
// type) or by object type (a primitive of a listed type blocks). Holds a reference to the
// caller's parameters for the length of one query.
struct FCollisionQueryFilter
{
    static FCollisionQueryFilter ByChannel(ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                           const FCollisionResponseParams& ResponseParams);
    static FCollisionQueryFilter ByObjectType(const FCollisionObjectQueryParams& ObjectParams,
                                              const FCollisionQueryParams& Params);
    // A component's own queries (its swept moves, its overlaps): its object type is the channel
    // and its responses the query's; it never meets itself.
    static FCollisionQueryFilter ForComponent(const UPrimitiveComponent& Component,
                                              const FCollisionQueryParams& Params);

    // The response of the pair, before looking at the element.
    ECollisionResponse GetResponse(const UPrimitiveComponent& Other, const FBodyInstance& OtherBody) const;
    // The same, and Ignore for an element this kind of query (simple or complex) does not see.
    ECollisionResponse GetResponse(const UPrimitiveComponent& Other, const FBodyInstance& OtherBody,
                                   const FCollisionElement& Element) const;

    const FCollisionQueryParams* Params = &FCollisionQueryParams::DefaultQueryParam;
    ECollisionChannel Channel = ECC_Visibility;
    FCollisionResponseContainer QueryResponses;
    int32 ObjectTypes = 0;
    bool bByObjectType = false;
    const UPrimitiveComponent* Self = nullptr;
    // When set, the query meets this component alone and it always blocks.
    const UPrimitiveComponent* Only = nullptr;
};
