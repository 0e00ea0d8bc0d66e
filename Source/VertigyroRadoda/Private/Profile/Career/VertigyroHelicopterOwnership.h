#pragma once

#include "Core/CoreTypes.h"

// The career's owned helicopter models and their prices, as the hangar store on the floor of the
// widgets asks for them; the career subsystem of the game flow implements it.
class IVertigyroHelicopterOwnership
{
public:
    virtual ~IVertigyroHelicopterOwnership() = default;
    // 0 for a type without a price.
    virtual int32 GetHelicopterPrice(int32 TypeIndex) const = 0;
    virtual int32 GetHelicopterSaleValue(int32 TypeIndex) const = 0;
    virtual int32 CountOwnedHelicopters() const = 0;
    virtual bool IsHelicopterOwned(int32 TypeIndex) const = 0;
    // Clearing also drops the type's depreciation.
    virtual void SetHelicopterOwned(int32 TypeIndex, bool bOwned) = 0;
};
