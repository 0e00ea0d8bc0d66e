#pragma once

#include "City/Mesh/CityMeshBuffer.h"
#include "Core/CoreTypes.h"

#include <vector>

class UMaterialInterface;
class UObject;
class UStaticMesh;

// One section of a runtime model with the material it is drawn with.
struct FCityModelSection
{
    FCityMeshBuffer Buffer;
    UMaterialInterface* Material = nullptr;
};

// A transient static mesh owned by Outer with one material slot per usable section, "Slot_0",
// "Slot_1", ... in list order. Index triples that leave the section or repeat an index are
// dropped. With bBuildCollision the mesh's own triangles are its collision. Null when nothing
// is left to draw or the build fails.
UStaticMesh* BuildRuntimeStaticMesh(UObject* Outer, const std::vector<FCityModelSection>& Sections,
                                    bool bBuildCollision);
