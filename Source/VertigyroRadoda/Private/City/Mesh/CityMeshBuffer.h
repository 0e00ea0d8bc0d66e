#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntVector.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "OriginalData/Mesh/MeshSectionArrays.h"
#include "Render/Mesh/ProcMeshTangent.h"

#include <vector>

class UProceduralMeshComponent;

// The arrays of one procedural mesh section, gathered by appending whole quads or fans (their
// vertices, then their triangles), so the per-vertex arrays always have equal lengths. Positions
// are centimetres in the city actor's space.
struct FCityMeshBuffer : FMeshSectionArrays
{
    // Becomes the section's second UV set only with exactly one entry per vertex.
    std::vector<FVector2D> UV1;
    int32 TriangleCount = 0;
};

// The one way a procedural section is made, without a second UV set. Nothing for a null component.
void CreateProceduralMeshSection(UProceduralMeshComponent* Component, int32 SectionIndex,
                                 const std::vector<FVector>& Positions, const std::vector<int32>& Triangles,
                                 const std::vector<FVector>& Normals, const std::vector<FVector2D>& UV0,
                                 const std::vector<FLinearColor>& Colors, const std::vector<FProcMeshTangent>& Tangents,
                                 bool bCreateCollision, bool bSRGBConversion);

// The whole buffer as section SectionIndex, colours taken as linear. Nothing for a null component.
void CreateSectionFromBuffer(UProceduralMeshComponent* Component, int32 SectionIndex, const FCityMeshBuffer& Buffer,
                             bool bCreateCollision);

// A stored vertex of the original mesh files placed at Origin in the city actor's space: turned
// by 180 degrees about the vertical axis and scaled.
FVector PlaceOriginalMeshVertex(const FIntVector& Vertex, const FVector& Origin, float UnitsPerCentimeter, float Scale);
