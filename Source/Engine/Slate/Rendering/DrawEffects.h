/*
 * Two small paint helpers: one turns an enabled flag into a draw effect, the other multiplies
 * colours channel by channel, alpha included.
 */
#pragma once

#include "Slate/Rendering/DrawElements.h"

inline ESlateDrawEffect GetDrawEffects(bool bEnabled)
{
    return bEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
}

inline FLinearColor MultiplyColors(const FLinearColor& A, const FLinearColor& B)
{
    return FLinearColor(A.R * B.R, A.G * B.G, A.B * B.B, A.A * B.A);
}
