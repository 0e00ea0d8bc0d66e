#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"

#include <cstdlib>

// Visits the border tiles of the square rings 0 to Rings - 1 round Centre, each ring's rows from
// -y to +y and each row from -x to +x, until Visit returns true; whether one did.
template <typename FVisit> bool VisitAmbientRingTiles(const FIntPoint& Centre, int32 Rings, FVisit&& Visit)
{
    for (int32 Ring = 0; Ring < Rings; ++Ring)
    {
        for (int32 Dy = -Ring; Dy <= Ring; ++Dy)
        {
            for (int32 Dx = -Ring; Dx <= Ring; ++Dx)
            {
                if ((std::abs(Dx) == Ring || std::abs(Dy) == Ring) && Visit(FIntPoint(Centre.X + Dx, Centre.Y + Dy)))
                {
                    return true;
                }
            }
        }
    }
    return false;
}
