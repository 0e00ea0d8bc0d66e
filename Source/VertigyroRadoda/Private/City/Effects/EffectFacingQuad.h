#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "OriginalData/Mesh/MeshSectionArrays.h"

// One camera-facing quad: corners centre -a R -b U, +a R -b U, +a R +b U, -a R +b U taken through
// ToMesh (scale, rotation, translation); UVs (From.u, To.v), (To.u, To.v), (To.u, From.v),
// (From.u, From.v); the normal and, as tangent, Right turned by the rotation alone; triangles
// (n, n+1, n+2) and (n, n+2, n+3).
void AppendFacingQuad(const FTransform& ToMesh, FMeshSectionArrays& Section, const FVector& Center,
                      const FVector& Right, const FVector& Up, double HalfWidth, double HalfHeight,
                      const FVector2D& UVFrom, const FVector2D& UVTo, const FLinearColor& Color, const FVector& Normal);
