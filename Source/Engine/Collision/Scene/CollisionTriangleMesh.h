#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Box.h"
#include "Core/Math/Vector.h"

#include <memory>
#include <vector>

struct FCollisionTriangleMeshBullet;
class FTriangleColumnGrid;

// A triangle mesh for collision, in its owner's space, immutable once made and shared by every
// body that uses it (all instances of an instanced mesh share one). The search tree is built when
// it is made, so a body using it collides at once. Vertices stay in double precision: line
// traces against it are exact to that precision; sweeps and overlaps go through the tree's single
// precision copy.
class FCollisionTriangleMesh
{
public:
    // Triangles whose indices fall outside the vertices are dropped (face indices still count
    // them). Null when no triangle is left.
    static std::shared_ptr<const FCollisionTriangleMesh> Create(std::vector<FVector> InVertices,
                                                                const std::vector<int32>& InIndices);
    static std::shared_ptr<const FCollisionTriangleMesh> Create(std::vector<FVector> InVertices,
                                                                const std::vector<uint32>& InIndices);

    ~FCollisionTriangleMesh();
    FCollisionTriangleMesh(const FCollisionTriangleMesh&) = delete;
    FCollisionTriangleMesh& operator=(const FCollisionTriangleMesh&) = delete;

    const std::vector<FVector>& GetVertices() const { return Vertices; }
    // Three per kept triangle.
    const std::vector<int32>& GetIndices() const { return Indices; }
    int32 GetNumTriangles() const { return static_cast<int32>(Indices.size() / 3); }
    // The caller's index of a kept triangle.
    int32 GetSourceTriangleIndex(int32 TriangleIndex) const
    {
        return SourceTriangles.empty() ? TriangleIndex : SourceTriangles[TriangleIndex];
    }
    const FBox& GetBounds() const { return Bounds; }

    // The collision layer's own view of the tree.
    FCollisionTriangleMeshBullet& GetBullet() const { return *Bullet; }
    // The triangles by where they stand on the X-Y plane, for vertical lines and small boxes; null
    // when the mesh does not suit it.
    const FTriangleColumnGrid* GetColumns() const { return Columns.get(); }

private:
    FCollisionTriangleMesh() = default;
    static std::shared_ptr<const FCollisionTriangleMesh>
    Build(std::vector<FVector>&& InVertices, std::vector<int32>&& InIndices, std::vector<int32>&& InSourceTriangles);

    std::vector<FVector> Vertices;
    std::vector<int32> Indices;
    std::vector<int32> SourceTriangles;
    FBox Bounds;
    std::unique_ptr<FCollisionTriangleMeshBullet> Bullet;
    std::unique_ptr<FTriangleColumnGrid> Columns;
};
