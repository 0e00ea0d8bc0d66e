/*
 * Turns a vertex and index list into an immutable triangle mesh together with the Bullet shape
 * that queries it. Both Create overloads first filter out triangles with bad indices, then Build
 * stores the data, copies it into Bullet's layout and builds the shape on top. When triangles were
 * dropped, a side table leads from the kept numbering back to the caller's.
 */
#include "Collision/CollisionTriangleMesh.h"

#include "Collision/CollisionBullet.h"

namespace
{
// Keeps the triangles whose three indices name vertices; SourceTriangles maps kept triangles back
// to the caller's numbering and stays empty when nothing was dropped.
template <typename IndexType>
void KeepValidTriangles(int64 NumVertices, const std::vector<IndexType>& InIndices, std::vector<int32>& OutIndices,
                        std::vector<int32>& OutSourceTriangles)
{
    // Whole triangles only: 8 indices give 2 triangles, and the last two indices are ignored.
    const int32 NumSourceTriangles = static_cast<int32>(InIndices.size() / 3);
    OutIndices.reserve(InIndices.size());
    bool bDropped = false;
    for (int32 Triangle = 0; Triangle < NumSourceTriangles; ++Triangle)
    {
        // Widening to 64 bits lets one range test serve both index types. A negative int32 stays
        // negative, and a uint32 above the int32 range stays large instead of turning negative.
        const int64 Corners[3] = {static_cast<int64>(InIndices[3 * Triangle]),
                                  static_cast<int64>(InIndices[3 * Triangle + 1]),
                                  static_cast<int64>(InIndices[3 * Triangle + 2])};
        bool bValid = true;
        for (const int64 Corner : Corners)
        {
            bValid = bValid && Corner >= 0 && Corner < NumVertices;
        }
        if (!bValid)
        {
            if (!bDropped)
            {
                bDropped = true;
                // The first drop ends the stretch in which both numberings agree, so the triangles
                // kept so far are entered as themselves. With four triangles and number 1 invalid,
                // the table becomes 0, 2, 3, and kept triangle 1 leads back to source triangle 2.
                for (int32 Kept = 0; Kept < Triangle; ++Kept)
                {
                    OutSourceTriangles.push_back(Kept);
                }
            }
            continue;
        }
        for (const int64 Corner : Corners)
        {
            OutIndices.push_back(static_cast<int32>(Corner));
        }
        if (bDropped)
        {
            OutSourceTriangles.push_back(Triangle);
        }
    }
}
} // namespace

FCollisionTriangleMesh::~FCollisionTriangleMesh() = default;

std::shared_ptr<const FCollisionTriangleMesh> FCollisionTriangleMesh::Create(std::vector<FVector> InVertices,
                                                                             const std::vector<uint32>& InIndices)
{
    std::vector<int32> Indices;
    std::vector<int32> SourceTriangles;
    KeepValidTriangles(static_cast<int64>(InVertices.size()), InIndices, Indices, SourceTriangles);
    return Build(std::move(InVertices), std::move(Indices), std::move(SourceTriangles));
}

std::shared_ptr<const FCollisionTriangleMesh> FCollisionTriangleMesh::Create(std::vector<FVector> InVertices,
                                                                             const std::vector<int32>& InIndices)
{
    std::vector<int32> Indices;
    std::vector<int32> SourceTriangles;
    KeepValidTriangles(static_cast<int64>(InVertices.size()), InIndices, Indices, SourceTriangles);
    return Build(std::move(InVertices), std::move(Indices), std::move(SourceTriangles));
}

std::shared_ptr<const FCollisionTriangleMesh> FCollisionTriangleMesh::Build(std::vector<FVector>&& InVertices,
                                                                            std::vector<int32>&& InIndices,
                                                                            std::vector<int32>&& InSourceTriangles)
{
    // Reached with an empty index list, with fewer than three indices, or when no triangle
    // survived the filter. Callers must be ready for null.
    if (InIndices.empty())
    {
        return nullptr;
    }
    std::shared_ptr<FCollisionTriangleMesh> Mesh(new FCollisionTriangleMesh());
    Mesh->Vertices = std::move(InVertices);
    Mesh->Indices = std::move(InIndices);
    Mesh->SourceTriangles = std::move(InSourceTriangles);
    // Taken from the whole vertex array, so vertices that no kept triangle uses enlarge the bounds
    // too.
    Mesh->Bounds = FBox(Mesh->Vertices);

    auto Bullet = std::make_unique<FCollisionTriangleMeshBullet>();
    Bullet->Vertices.reserve(Mesh->Vertices.size() * 3);
    for (const FVector& Vertex : Mesh->Vertices)
    {
        Bullet->Vertices.push_back(static_cast<btScalar>(Vertex.X));
        Bullet->Vertices.push_back(static_cast<btScalar>(Vertex.Y));
        Bullet->Vertices.push_back(static_cast<btScalar>(Vertex.Z));
    }
    Bullet->Indices.assign(Mesh->Indices.begin(), Mesh->Indices.end());
    // Bullet's vertex array keeps the raw pointers it is given and copies nothing. Both buffers
    // must be complete before this point and must not be resized or freed while the shape lives.
    Bullet->MeshInterface = std::make_unique<btTriangleIndexVertexArray>(
        Mesh->GetNumTriangles(), Bullet->Indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(Mesh->Vertices.size()), Bullet->Vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The shape in turn refers to the mesh interface. The two flags ask for quantized bounds and
    // for the bounding volume tree to be built right away.
    Bullet->Shape = std::make_unique<btBvhTriangleMeshShape>(Bullet->MeshInterface.get(), true, true);
    // Only the owning pointer moves; the buffers stay where they are, so the pointers held by
    // Bullet remain valid.
    Mesh->Bullet = std::move(Bullet);
    return Mesh;
}
