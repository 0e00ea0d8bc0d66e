/*
 * Gives slot types chainable setters for padding and alignment, stored in the slot for its panel
 * to read.
 */
#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Types/Attribute.h"
#include "Slate/Types/SlateEnums.h"

// Slot setters that return the slot itself, shared by the slot kinds that have them.
template <typename SlotType> struct TPaddingSlotMixin
{
    TAttribute<FMargin> SlotPadding;

    SlotType& Padding(TAttribute<FMargin> InPadding)
    {
        SlotPadding = std::move(InPadding);
        // Valid only when SlotType itself derives from this mixin, as in struct FSlot :
        // TPaddingSlotMixin<FSlot>.
        return static_cast<SlotType&>(*this);
    }
    // Replaces the whole attribute, including one set earlier through the other overload.
    SlotType& Padding(float Left, float Top, float Right, float Bottom)
    {
        SlotPadding = FMargin(Left, Top, Right, Bottom);
        return static_cast<SlotType&>(*this);
    }
};

template <typename SlotType> struct TAlignmentSlotMixin
{
    EHorizontalAlignment HAlignment = HAlign_Fill;
    EVerticalAlignment VAlignment = VAlign_Fill;

    SlotType& HAlign(EHorizontalAlignment InAlignment)
    {
        HAlignment = InAlignment;
        return static_cast<SlotType&>(*this);
    }
    SlotType& VAlign(EVerticalAlignment InAlignment)
    {
        VAlignment = InAlignment;
        return static_cast<SlotType&>(*this);
    }
};
