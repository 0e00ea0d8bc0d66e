/*
 * Builds the filter for a scene query and decides from it whether a primitive blocks, overlaps or
 * is ignored. A factory fills in the channel or object-type side, and the GetResponse overloads
 * then judge a candidate, the one taking an element rejecting unseen geometry before the pair is
 * weighed.
 */
#include "Collision/Queries/CollisionQueryFilter.h"

#include "Collision/BodyInstance.h"
#include "World/Components/PrimitiveComponent.h"

#include <algorithm>

FCollisionQueryFilter FCollisionQueryFilter::ByChannel(ECollisionChannel TraceChannel,
                                                       const FCollisionQueryParams& Params,
                                                       const FCollisionResponseParams& ResponseParams)
{
    FCollisionQueryFilter Filter;
    Filter.Params = &Params;
    Filter.Channel = TraceChannel;
    Filter.QueryResponses = ResponseParams.CollisionResponse;
    return Filter;
}

FCollisionQueryFilter FCollisionQueryFilter::ByObjectType(const FCollisionObjectQueryParams& ObjectParams,
                                                          const FCollisionQueryParams& Params)
{
    FCollisionQueryFilter Filter;
    Filter.Params = &Params;
    Filter.ObjectTypes = ObjectParams.GetQueryBitfield();
    Filter.bByObjectType = true;
    return Filter;
}

FCollisionQueryFilter FCollisionQueryFilter::ForComponent(const UPrimitiveComponent& Component,
                                                          const FCollisionQueryParams& Params)
{
    // The responses are copied here, so changing the component's settings later does not alter a
    // filter already made.
    FCollisionQueryFilter Filter;
    Filter.Params = &Params;
    Filter.Channel = Component.BodyInstance.GetObjectType();
    Filter.QueryResponses = Component.BodyInstance.GetResponseToChannels();
    Filter.Self = &Component;
    return Filter;
}

ECollisionResponse FCollisionQueryFilter::GetResponse(const UPrimitiveComponent& Other,
                                                      const FBodyInstance& OtherBody) const
{
    // Tested before the ignore lists and the block/touch switches, so none of them can hide the
    // chosen component.
    if (Only)
    {
        return &Other == Only ? ECR_Block : ECR_Ignore;
    }
    if (&Other == Self || Params->IsIgnored(&Other, Other.GetOwner()))
    {
        return ECR_Ignore;
    }
    ECollisionResponse Response = ECR_Ignore;
    if (bByObjectType)
    {
        Response = (ObjectTypes & ECC_TO_BITFIELD(OtherBody.GetObjectType())) != 0 ? ECR_Block : ECR_Ignore;
    }
    else
    {
        // The weaker side wins: a body that blocks Channel, met by a query that only overlaps its
        // object type, gives ECR_Overlap.
        Response =
            std::min(OtherBody.GetResponseToChannel(Channel), QueryResponses.GetResponse(OtherBody.GetObjectType()));
    }
    // Applied to the combined response: with bIgnoreBlocks set, a block becomes Ignore and is not
    // lowered to an overlap.
    if ((Response == ECR_Block && Params->bIgnoreBlocks) || (Response == ECR_Overlap && Params->bIgnoreTouches))
    {
        return ECR_Ignore;
    }
    return Response;
}

ECollisionResponse FCollisionQueryFilter::GetResponse(const UPrimitiveComponent& Other, const FBodyInstance& OtherBody,
                                                      const FCollisionElement& Element) const
{
    if (!OtherBody.IsElementQueried(Element, Params->bTraceComplex))
    {
        return ECR_Ignore;
    }
    return GetResponse(Other, OtherBody);
}
