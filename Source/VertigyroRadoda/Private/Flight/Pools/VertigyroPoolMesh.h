#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

#include <memory>
#include <string>

class UMaterialInterface;
class UProceduralMeshComponent;
class USceneComponent;
struct FMeshTriangleBuffers;

// The meshes the projectile pools draw their shots with.

// Registered (when the pool has an actor), attached to the pool, without shadow or collision.
UProceduralMeshComponent* MakePoolMesh(USceneComponent& Pool, const std::string& Name);

// A pool mesh placed in world space, holding the triangles as its one section, hidden until used.
UProceduralMeshComponent* MakePoolObjectMesh(USceneComponent& Pool, const std::string& Name,
                                             const FMeshTriangleBuffers& Triangles, UMaterialInterface* Material);

// Where a shot's original object comes from and what to say when it cannot be had.
struct FPoolObjectSource
{
    std::string Root;
    int32 GeoId = 0;
    float UnitsPerCm = 1.0f;
    float Scale = 1.0f;
    FLinearColor DefaultColor;
    // The object as the messages name it, mid-sentence.
    const char* ObjectName = "";
    const char* EmptyMessage = "";
};

// The object's triangles from the shared mesh library; null with OutError set when the library,
// the object or at least one triangle is missing.
std::shared_ptr<const FMeshTriangleBuffers> LoadPoolObjectTriangles(const FPoolObjectSource& Source,
                                                                    std::string& OutError);
