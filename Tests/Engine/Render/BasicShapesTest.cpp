#include "Render/Assets/AssetRegistry.h"
#include "Render/Mesh/StaticMesh.h"

#include <gtest/gtest.h>

// Every triangle of a basic shape faces outwards by the engine's front-face rule: the cross
// product of its first two edges points away from the surface normal.
TEST(BasicShapesTest, EveryTriangleFacesOutwards)
{
    for (const char* Path : {"/Engine/BasicShapes/Cube.Cube", "/Engine/BasicShapes/Cylinder.Cylinder",
                             "/Engine/BasicShapes/Sphere.Sphere", "/Engine/BasicShapes/Plane.Plane"})
    {
        SCOPED_TRACE(Path);
        const UStaticMesh* const Mesh = LoadObject<UStaticMesh>(nullptr, Path);
        ASSERT_NE(Mesh, nullptr);
        const FStaticMeshLODResources& Lod = Mesh->GetRenderData()->LODResources.at(0);
        ASSERT_FALSE(Lod.Indices.empty());
        for (std::size_t First = 0; First + 2 < Lod.Indices.size(); First += 3)
        {
            const FStaticMeshVertex& A = Lod.Vertices[Lod.Indices[First]];
            const FStaticMeshVertex& B = Lod.Vertices[Lod.Indices[First + 1]];
            const FStaticMeshVertex& C = Lod.Vertices[Lod.Indices[First + 2]];
            const FVector3f Winding = (B.Position - A.Position) ^ (C.Position - A.Position);
            const FVector3f Normal = A.TangentZ + B.TangentZ + C.TangentZ;
            EXPECT_LT(Winding | Normal, 0.0f) << "triangle " << First / 3;
        }
    }
}
