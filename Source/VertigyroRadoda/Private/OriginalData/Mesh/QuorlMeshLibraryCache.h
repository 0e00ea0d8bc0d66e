#pragma once

#include "OriginalData/Mesh/MeshTriangleBuffers.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <memory>
#include <string>

// The GEO library of a root, read once for the process: every ground vehicle would otherwise parse
// the three files again. Keyed by the absolute root. A failed root keeps its message and is not
// read again until restart.
std::shared_ptr<const FQuorlMeshLibrary> LoadSharedQuorlMeshLibrary(const std::string& Root, std::string& OutError);

// The triangles of an object of a shared library (FQuorlMeshObject::BuildTriangleBuffers), built
// once per set of arguments: vehicles of one model share them, and the copy into each one's mesh
// is what is left of a build.
std::shared_ptr<const FMeshTriangleBuffers> GetSharedTriangleBuffers(const FQuorlMeshObject& Object,
                                                                     const std::vector<FColor>* Palette,
                                                                     float UnitsPerCm, float Scale, bool bTwoSided,
                                                                     const FLinearColor& FallbackColor);
