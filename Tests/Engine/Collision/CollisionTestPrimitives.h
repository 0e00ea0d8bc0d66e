#pragma once

#include "Collision/CollisionProfile.h"
#include "Collision/Scene/CollisionTriangleMesh.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/MeshDescription.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "World/Actor.h"
#include "World/Components/PrimitiveComponent.h"
#include "World/Components/ShapeComponent.h"

#include <functional>
#include <memory>
#include <vector>

// A primitive whose geometry the test sets element by element, as the mesh components do.
class UCollisionTestMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UCollisionTestMeshComponent, UPrimitiveComponent)
};

// A static actor with one test mesh as its root.
class ACollisionTestMeshActor : public AActor
{
    DECLARE_CLASS(ACollisionTestMeshActor, AActor)
    ACollisionTestMeshActor()
    {
        Mesh = CreateDefaultSubobject<UCollisionTestMeshComponent>("Mesh");
        RootComponent = Mesh;
    }
    UCollisionTestMeshComponent* Mesh = nullptr;
};

// A procedural mesh actor, as the city's terrain is made.
class ACollisionTestProceduralActor : public AActor
{
    DECLARE_CLASS(ACollisionTestProceduralActor, AActor)
    ACollisionTestProceduralActor()
    {
        Mesh = CreateDefaultSubobject<UProceduralMeshComponent>("Mesh");
        RootComponent = Mesh;
    }
    UProceduralMeshComponent* Mesh = nullptr;
};

// An instanced static mesh actor whose removals swap the last instance in.
class ACollisionTestInstancedActor : public AActor
{
    DECLARE_CLASS(ACollisionTestInstancedActor, AActor)
    ACollisionTestInstancedActor()
    {
        Instances = CreateDefaultSubobject<UInstancedStaticMeshComponent>("Instances");
        Instances->bSupportRemoveAtSwap = true;
        RootComponent = Instances;
    }
    UInstancedStaticMeshComponent* Instances = nullptr;
};

// A box actor (the root box component's extent set by the test).
class ACollisionTestBoxActor : public AActor
{
    DECLARE_CLASS(ACollisionTestBoxActor, AActor)
    ACollisionTestBoxActor()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Box");
        RootComponent = Box;
    }
    UBoxComponent* Box = nullptr;
};

// A walking figure: a capsule of object type Pawn that blocks everything but the camera.
class ACollisionTestPawnActor : public AActor
{
    DECLARE_CLASS(ACollisionTestPawnActor, AActor)
    ACollisionTestPawnActor()
    {
        Capsule = CreateDefaultSubobject<UCapsuleComponent>("Capsule");
        Capsule->InitCapsuleSize(20.0f, 50.0f);
        Capsule->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
        Capsule->SetCollisionResponseToAllChannels(ECR_Block);
        Capsule->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
        RootComponent = Capsule;
    }
    UCapsuleComponent* Capsule = nullptr;
};

// Vertices and triangle indices of a height grid, for a procedural section.
inline void MakeCollisionTestGridArrays(int32 NumX, int32 NumY, double TileSize, const FVector& Origin,
                                        const std::function<double(int32, int32)>& HeightAt,
                                        std::vector<FVector>& OutVertices, std::vector<int32>& OutTriangles)
{
    OutVertices.clear();
    OutTriangles.clear();
    for (int32 Y = 0; Y <= NumY; ++Y)
    {
        for (int32 X = 0; X <= NumX; ++X)
        {
            OutVertices.push_back(Origin + FVector(X * TileSize, Y * TileSize, HeightAt(X, Y)));
        }
    }
    const auto Corner = [NumX](int32 X, int32 Y) { return Y * (NumX + 1) + X; };
    for (int32 Y = 0; Y < NumY; ++Y)
    {
        for (int32 X = 0; X < NumX; ++X)
        {
            OutTriangles.insert(OutTriangles.end(), {Corner(X, Y), Corner(X + 1, Y), Corner(X + 1, Y + 1)});
            OutTriangles.insert(OutTriangles.end(), {Corner(X, Y), Corner(X + 1, Y + 1), Corner(X, Y + 1)});
        }
    }
}

// The same grid as a collision triangle mesh.
inline std::shared_ptr<const FCollisionTriangleMesh>
MakeCollisionTestGrid(int32 NumX, int32 NumY, double TileSize, const FVector& Origin,
                      const std::function<double(int32, int32)>& HeightAt)
{
    std::vector<FVector> Vertices;
    std::vector<int32> Triangles;
    MakeCollisionTestGridArrays(NumX, NumY, TileSize, Origin, HeightAt, Vertices, Triangles);
    return FCollisionTriangleMesh::Create(std::move(Vertices), Triangles);
}

// The twelve triangles of an axis-aligned box around the origin.
inline std::shared_ptr<const FCollisionTriangleMesh> MakeCollisionTestBoxMesh(const FVector& Extent)
{
    std::vector<FVector> Vertices;
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        Vertices.push_back(FVector((Corner & 1) ? Extent.X : -Extent.X, (Corner & 2) ? Extent.Y : -Extent.Y,
                                   (Corner & 4) ? Extent.Z : -Extent.Z));
    }
    const std::vector<int32> Indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return FCollisionTriangleMesh::Create(std::move(Vertices), Indices);
}

// A static mesh of a box around the origin that asks for collision and uses its triangles as
// simple collision, as the city's runtime meshes do.
inline UStaticMesh* MakeCollisionTestBoxStaticMesh(UObject* Outer, const FVector& Extent)
{
    const std::shared_ptr<const FCollisionTriangleMesh> Box = MakeCollisionTestBoxMesh(Extent);
    FMeshDescription Description;
    const FPolygonGroupID Group = Description.CreatePolygonGroup("Box");
    std::vector<FVertexInstanceID> Corners;
    for (const FVector& Position : Box->GetVertices())
    {
        Corners.push_back(Description.CreateVertexInstance(Description.CreateVertex(FVector3f(Position))));
    }
    const std::vector<int32>& Indices = Box->GetIndices();
    for (std::size_t Index = 0; Index + 2 < Indices.size(); Index += 3)
    {
        Description.CreateTriangle(Group, Corners[Indices[Index]], Corners[Indices[Index + 1]],
                                   Corners[Indices[Index + 2]]);
    }
    UStaticMesh* Mesh = NewObject<UStaticMesh>(Outer);
    FBuildMeshDescriptionsParams Params;
    Params.bBuildSimpleCollision = true;
    Mesh->BuildFromMeshDescriptions({&Description}, Params);
    Mesh->bUseComplexAsSimpleCollision = true;
    return Mesh;
}
