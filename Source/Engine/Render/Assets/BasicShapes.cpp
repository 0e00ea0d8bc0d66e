/*
 * Builds the cube, cylinder, sphere and plane in code and registers each under its fixed path.
 * Registering stores only a factory, so no geometry is made until a shape is loaded. The factory
 * then has one Build function fill a fresh FShapeBuilder, creates the mesh object, gives it the
 * basic shape material and builds it from the description. Winding is settled in AddQuad, except
 * for the cylinder's caps, which order their own triangles.
 */
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/Material.h"
#include "Render/Mesh/MeshDescription.h"
#include "Render/Mesh/StaticMesh.h"

#include <cmath>
#include <functional>
#include <numbers>

// The engine's unit shapes: 100 cm across, centred on the origin (the plane lies at Z = 0), one
// material slot with the basic shape material. Faces wind clockwise seen from outside, as every
// mesh of the engine does.

namespace
{
constexpr float HalfSize = 50.0f;
constexpr int32 RoundSegments = 32;
// A sphere quad spans 11.25 degrees both ways: 360 / 32 round and 180 / 16 from pole to pole.
constexpr int32 SphereRings = 16;

struct FShapeBuilder
{
    FMeshDescription Description;
    // Must stay below Description: members are initialised in declaration order, and this one
    // calls into it.
    FPolygonGroupID Group = Description.CreatePolygonGroup("Material");

    // Makes a new vertex on each call, so corners at the same position are not shared: the cube
    // has 24 vertices, four for each of its six faces.
    FVertexInstanceID AddCorner(const FVector3f& Position, const FVector3f& Normal, const FVector3f& Tangent,
                                const FVector2D& UV)
    {
        const FVertexInstanceID Instance = Description.CreateVertexInstance(Description.CreateVertex(Position));
        Description.SetVertexInstanceNormal(Instance, Normal);
        Description.SetVertexInstanceTangent(Instance, Tangent);
        Description.SetVertexInstanceUV(Instance, UV);
        return Instance;
    }

    // Corners clockwise seen from outside.
    void AddQuad(const FVertexInstanceID (&Corners)[4])
    {
        // Front faces wind so that the cross product of their first two edges points away from
        // the normal, the rule the game's own meshes follow.
        Description.CreateTriangle(Group, Corners[0], Corners[2], Corners[1]);
        Description.CreateTriangle(Group, Corners[0], Corners[3], Corners[2]);
    }
};

void BuildCube(FShapeBuilder& Builder)
{
    // Normal, then U and V with U x V = normal.
    const FVector3f Faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& Face : Faces)
    {
        // Named references, not structured bindings: clang refuses a lambda that captures a binding.
        const FVector3f& Normal = Face[0];
        const FVector3f& U = Face[1];
        const FVector3f& V = Face[2];
        const FVector3f Centre = Normal * HalfSize;
        const auto Corner = [&](float SignU, float SignV, const FVector2D& UV)
        { return Builder.AddCorner(Centre + U * (SignU * HalfSize) + V * (SignV * HalfSize), Normal, U, UV); };
        // For the +X face Centre is (50, 0, 0), so Corner(-1, -1) lands at (50, -50, -50) with UV
        // (0, 1). Texture V runs down while the V axis runs up.
        Builder.AddQuad({Corner(-1, -1, {0, 1}), Corner(1, -1, {1, 1}), Corner(1, 1, {1, 0}), Corner(-1, 1, {0, 0})});
    }
}

FVector3f RingDirection(int32 Segment)
{
    // Starting from 2.0 keeps the division in floating point. Segment 8 of 32 gives a quarter
    // turn, (0, 1, 0) up to rounding.
    const double Angle = 2.0 * std::numbers::pi * Segment / RoundSegments;
    return FVector3f(static_cast<float>(std::cos(Angle)), static_cast<float>(std::sin(Angle)), 0.0f);
}

// The direction turned 90 degrees about Z, so it points the way texture U increases; segment 0
// gives (0, 1, 0).
FVector3f RingTangent(int32 Segment)
{
    const FVector3f Direction = RingDirection(Segment);
    return FVector3f(-Direction.Y, Direction.X, 0.0f);
}

void BuildCylinder(FShapeBuilder& Builder)
{
    for (int32 Segment = 0; Segment < RoundSegments; ++Segment)
    {
        const FVector3f A = RingDirection(Segment);
        const FVector3f B = RingDirection(Segment + 1);
        const double U0 = static_cast<double>(Segment) / RoundSegments;
        // Segment + 1 is not wrapped: the last strip needs U to run from 31/32 to 1, and a wrap to
        // 0 would squeeze the whole texture, mirrored, into it.
        const double U1 = static_cast<double>(Segment + 1) / RoundSegments;
        const FVector3f Up(0, 0, HalfSize);
        Builder.AddQuad({Builder.AddCorner(A * HalfSize - Up, A, RingTangent(Segment), {U0, 1}),
                         Builder.AddCorner(B * HalfSize - Up, B, RingTangent(Segment + 1), {U1, 1}),
                         Builder.AddCorner(B * HalfSize + Up, B, RingTangent(Segment + 1), {U1, 0}),
                         Builder.AddCorner(A * HalfSize + Up, A, RingTangent(Segment), {U0, 0})});
        // The caps need corners of their own because their normals point along Z while the side's
        // point outwards.
        for (const float Side : {1.0f, -1.0f})
        {
            const FVector3f Normal(0, 0, Side);
            // Fits the unit circle into the texture square: +X goes to (1, 0.5) and +Y to (0.5,
            // 0).
            const auto CapUV = [](const FVector3f& Direction)
            { return FVector2D(0.5 + 0.5 * Direction.X, 0.5 - 0.5 * Direction.Y); };
            const FVertexInstanceID Centre = Builder.AddCorner(Up * Side, Normal, {1, 0, 0}, {0.5, 0.5});
            const FVertexInstanceID RimA = Builder.AddCorner(A * HalfSize + Up * Side, Normal, {1, 0, 0}, CapUV(A));
            const FVertexInstanceID RimB = Builder.AddCorner(B * HalfSize + Up * Side, Normal, {1, 0, 0}, CapUV(B));
            // Centre, A, B turns the same way about Z at both ends, so the top cap swaps its rim
            // corners to keep the cross product pointing away from its normal.
            if (Side > 0)
            {
                Builder.Description.CreateTriangle(Builder.Group, Centre, RimB, RimA);
            }
            else
            {
                Builder.Description.CreateTriangle(Builder.Group, Centre, RimA, RimB);
            }
        }
    }
}

void BuildSphere(FShapeBuilder& Builder)
{
    // A unit vector, used both as the normal and, times HalfSize, as the position. Ring 0 is the
    // +Z pole, ring 8 the equator and ring 16 the -Z pole.
    const auto Point = [](int32 Segment, int32 Ring)
    {
        const double Polar = std::numbers::pi * Ring / SphereRings;
        const FVector3f Around = RingDirection(Segment);
        return FVector3f(Around.X * static_cast<float>(std::sin(Polar)), Around.Y * static_cast<float>(std::sin(Polar)),
                         static_cast<float>(std::cos(Polar)));
    };
    for (int32 Ring = 0; Ring < SphereRings; ++Ring)
    {
        for (int32 Segment = 0; Segment < RoundSegments; ++Segment)
        {
            const auto Corner = [&](int32 S, int32 R)
            {
                const FVector3f Normal = Point(S, R);
                // The tangent depends on the segment alone, so it keeps its length at the poles,
                // where the ring shrinks to a point.
                return Builder.AddCorner(
                    Normal * HalfSize, Normal, RingTangent(S),
                    {static_cast<double>(S) / RoundSegments, static_cast<double>(R) / SphereRings});
            };
            // The triangles at the poles that collapse to a point are dropped by the build.
            Builder.AddQuad({Corner(Segment, Ring + 1), Corner(Segment + 1, Ring + 1), Corner(Segment + 1, Ring),
                             Corner(Segment, Ring)});
        }
    }
}

void BuildPlane(FShapeBuilder& Builder)
{
    const FVector3f Normal(0, 0, 1);
    const FVector3f Tangent(1, 0, 0);
    Builder.AddQuad({Builder.AddCorner({-HalfSize, -HalfSize, 0}, Normal, Tangent, {0, 1}),
                     Builder.AddCorner({HalfSize, -HalfSize, 0}, Normal, Tangent, {1, 1}),
                     Builder.AddCorner({HalfSize, HalfSize, 0}, Normal, Tangent, {1, 0}),
                     Builder.AddCorner({-HalfSize, HalfSize, 0}, Normal, Tangent, {0, 0})});
}

void RegisterShape(FAssetRegistry& Registry, const char* Path, void (*Build)(FShapeBuilder&))
{
    // Build is captured by value because the factory runs after this function has returned. The
    // return type is spelled out since nullptr and Mesh would deduce to different types.
    Registry.RegisterAsset(Path, UStaticMesh::StaticClass(),
                           [Build](UObject* Package, std::string_view ObjectName) -> UObject*
                           {
                               FShapeBuilder Builder;
                               Build(Builder);
                               UStaticMesh* const Mesh = NewObject<UStaticMesh>(Package, ObjectName);
                               if (!Mesh)
                               {
                                   return nullptr;
                               }
                               // Goes back into the registry during this load, so the material has
                               // to be registered by the first load of a shape, not before
                               // RegisterBasicShapes runs.
                               Mesh->AddMaterial(
                                   LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::BasicShapeMaterial),
                                   "Material");
                               if (!Mesh->BuildFromMeshDescriptions({&Builder.Description}))
                               {
                                   // The mesh object already exists in Package, so it is destroyed
                                   // before null reports the failure.
                                   Mesh->ConditionalBeginDestroy();
                                   return nullptr;
                               }
                               return Mesh;
                           });
}
} // namespace

void RegisterBasicShapes(FAssetRegistry& Registry)
{
    RegisterShape(Registry, BuiltInAssetPaths::CubeMesh, BuildCube);
    RegisterShape(Registry, BuiltInAssetPaths::CylinderMesh, BuildCylinder);
    RegisterShape(Registry, BuiltInAssetPaths::SphereMesh, BuildSphere);
    RegisterShape(Registry, BuiltInAssetPaths::PlaneMesh, BuildPlane);
}
