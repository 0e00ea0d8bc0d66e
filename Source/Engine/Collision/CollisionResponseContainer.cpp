/*
 * Edits and combines tables that hold one response per channel. The setters return true only when
 * an entry really changed and turn down responses outside the enum, so a caller can use the result
 * to decide whether dependent state needs an update.
 */
#include "Collision/CollisionResponseContainer.h"

#include <algorithm>

bool FCollisionResponseContainer::SetResponse(ECollisionChannel Channel, ECollisionResponse NewResponse)
{
    // The range test on Channel must stay ahead of the comparison, which uses Channel as an array
    // index.
    if (Channel >= ECC_MAX || NewResponse >= ECR_MAX || EnumArray[Channel] == NewResponse)
    {
        return false;
    }
    EnumArray[Channel] = NewResponse;
    return true;
}

bool FCollisionResponseContainer::SetAllChannels(ECollisionResponse NewResponse)
{
    bool bChanged = false;
    for (ECollisionResponse& Response : EnumArray)
    {
        if (NewResponse < ECR_MAX && Response != NewResponse)
        {
            Response = NewResponse;
            bChanged = true;
        }
    }
    return bChanged;
}

bool FCollisionResponseContainer::ReplaceChannels(ECollisionResponse OldResponse, ECollisionResponse NewResponse)
{
    bool bChanged = false;
    for (ECollisionResponse& Response : EnumArray)
    {
        if (NewResponse < ECR_MAX && Response == OldResponse && Response != NewResponse)
        {
            Response = NewResponse;
            bChanged = true;
        }
    }
    return bChanged;
}

FCollisionResponseContainer FCollisionResponseContainer::CreateMinContainer(const FCollisionResponseContainer& A,
                                                                            const FCollisionResponseContainer& B)
{
    FCollisionResponseContainer Result;
    for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
    {
        // The lower enum value wins, so the result depends on the numeric order of
        // ECollisionResponse.
        Result.EnumArray[Channel] = std::min(A.EnumArray[Channel], B.EnumArray[Channel]);
    }
    return Result;
}

const FCollisionResponseContainer& FCollisionResponseContainer::GetDefaultResponseContainer()
{
    // Created on first use and shared by all callers, hence handed out as const.
    static const FCollisionResponseContainer Default(ECR_Block);
    return Default;
}
