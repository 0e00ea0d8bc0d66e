#pragma once

#include "Core/CoreTypes.h"

#include <memory>

class FCollisionTriangleMesh;
class UInstancedStaticMeshComponent;
class UPrimitiveComponent;
class UStaticMesh;

// The collision elements of the engine's mesh components, made from their render data:
// procedural mesh sections created with collision (element key = section index), a static mesh
// (key 0), every instance of an instanced static mesh (key 2 x instance index). A static mesh
// whose body does not use its triangles as simple collision also gets its bounding box as the
// simple shape (key 1, or 2 x instance index + 1).

// Compares the component's data with its body's elements and rebuilds only what changed. False
// for a component that is not one of the mesh components.
bool RefreshMeshCollision(UPrimitiveComponent& Component);
// One instance after it was added or moved.
void RefreshInstanceCollision(UInstancedStaticMeshComponent& Component, int32 InstanceIndex);
// Drops the elements of every instance from FirstGoneInstance on, after the instances shrank.
void RemoveInstanceCollisionFrom(UInstancedStaticMeshComponent& Component, int32 FirstGoneInstance);
// The triangles of the mesh's first level, cooked once per build; null when the mesh has not
// asked for collision or has no triangles.
std::shared_ptr<const FCollisionTriangleMesh> GetStaticMeshCollision(const UStaticMesh& Mesh);
