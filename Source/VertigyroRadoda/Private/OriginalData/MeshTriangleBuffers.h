#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Box.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Render/Mesh/ProcMeshTangent.h"

#include <vector>

// The arrays of one procedural mesh section. Every per-vertex array has one entry per position.
struct FMeshSectionArrays
{
    std::vector<FVector> Positions; // engine space, centimetres
    std::vector<int32> Triangles;   // three indices into Positions per triangle
    std::vector<FVector> Normals;
    std::vector<FVector2D> UV0;
    std::vector<FLinearColor> Colors;
    std::vector<FProcMeshTangent> Tangents;

    // Empties every array, keeping their storage for reuse.
    void Reset();
};

// The section arrays built from an original mesh object (FQuorlMeshObject::BuildTriangleBuffers).
struct FMeshTriangleBuffers : FMeshSectionArrays
{
    // UV0 is always (0, 0) from the builder.
    FBox Bounds; // grown by the corners of polygon faces only, not by line ribbons

    // Empties every array (keeping their storage for reuse) and makes the bounds invalid.
    void Reset();
};
