#pragma once

#include "Core/Math/Box.h"
#include "OriginalData/Mesh/MeshSectionArrays.h"

// The section arrays built from an original mesh object (FQuorlMeshObject::BuildTriangleBuffers).
struct FMeshTriangleBuffers : FMeshSectionArrays
{
    // UV0 is always (0, 0) from the builder.
    FBox Bounds; // grown by the corners of polygon faces only, not by line ribbons

    // Empties every array (keeping their storage for reuse) and makes the bounds invalid.
    void Reset();
};
