#pragma once

#include "Core/Math/Vector.h"

// The tangent of one procedural-mesh vertex. A plain value with no engine objects behind it, so
// the original-data readers can fill it without depending on the rest of rendering.
struct FProcMeshTangent
{
    FVector TangentX = FVector(1.0, 0.0, 0.0);
    bool bFlipTangentY = false;

    constexpr FProcMeshTangent() = default;
    constexpr FProcMeshTangent(const FVector& InTangentX, bool bInFlipTangentY)
        : TangentX(InTangentX), bFlipTangentY(bInFlipTangentY)
    {
    }
    constexpr explicit FProcMeshTangent(const FVector& InTangentX) : TangentX(InTangentX) {}
    constexpr FProcMeshTangent(double X, double Y, double Z) : TangentX(X, Y, Z) {}
};
