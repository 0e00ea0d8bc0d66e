/*
 * Turns mesh descriptions into render data: vertices, indices and sections for each level of
 * detail, plus bounds. BuildFromMeshDescriptions clears the old result, then runs BuildLOD on each
 * description in turn; BuildLOD drops degenerate triangles, sorts the rest by polygon group and
 * writes one section per group that still has triangles. Material slots are matched during the
 * build and stored in the sections as plain indices, so the slots should be in place beforehand
 * and keep their order afterwards.
 */
#include "Render/Mesh/StaticMesh.h"

#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/MeshDescription.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

IMPLEMENT_CLASS(UStaticMesh);

namespace
{
// A triangle whose edges span no area (sine of the corner angle squared below this) is degenerate.
constexpr double DegenerateSineSquared = 1e-12;

// The squared cross product equals both squared edge lengths times the squared sine of the angle
// at A, so the test is relative and ignores the triangle's size. A right triangle with legs of
// 0.001 gives 1e-12 against a limit of 1e-24 and is kept. Coincident corners give 0 on the left,
// which is why the comparison must include equality.
bool IsDegenerate(const FVector3f& A, const FVector3f& B, const FVector3f& C)
{
    const FVector E1 = FVector(B.X - A.X, B.Y - A.Y, B.Z - A.Z);
    const FVector E2 = FVector(C.X - A.X, C.Y - A.Y, C.Z - A.Z);
    const double CrossSquared = FVector::CrossProduct(E1, E2).SizeSquared();
    return CrossSquared <= DegenerateSineSquared * E1.SizeSquared() * E2.SizeSquared();
}

FStaticMeshLODResources BuildLOD(const FMeshDescription& Description, const std::vector<FStaticMaterial>& Materials)
{
    FStaticMeshLODResources LOD;
    LOD.NumTexCoords = Description.GetNumUVChannels();
    const std::vector<FVector3f>& Positions = Description.GetVertexPositions();
    const std::vector<FMeshDescription::FVertexInstance>& Instances = Description.GetVertexInstances();

    // Grouping first lets each group's indices be written as one unbroken run, which a section
    // needs since it stores just a start and a count.
    std::vector<std::vector<const FMeshDescription::FTriangle*>> TrianglesByGroup(
        static_cast<std::size_t>(Description.GetNumPolygonGroups()));
    for (const FMeshDescription::FTriangle& Triangle : Description.GetTriangles())
    {
        const FVector3f& A = Positions[Instances[Triangle.Corners[0].Value].Vertex.Value];
        const FVector3f& B = Positions[Instances[Triangle.Corners[1].Value].Vertex.Value];
        const FVector3f& C = Positions[Instances[Triangle.Corners[2].Value].Vertex.Value];
        if (!IsDegenerate(A, B, C))
        {
            TrianglesByGroup[Triangle.PolygonGroup.Value].push_back(&Triangle);
        }
    }

    // Shared by all groups, so an instance used in two groups gets a single render vertex and the
    // vertex ranges of two sections may overlap.
    std::unordered_map<int32, uint32> RenderIndexOfInstance;
    const int32 NumMaterials = static_cast<int32>(Materials.size());
    for (int32 Group = 0; Group < Description.GetNumPolygonGroups(); ++Group)
    {
        // A group left without triangles gets no section, so a section's position in the list can
        // differ from its group's number.
        if (TrianglesByGroup[Group].empty())
        {
            continue;
        }
        FStaticMeshSection Section;
        const FName SlotName = Description.GetPolygonGroupMaterialSlotName(FPolygonGroupID(Group));
        const auto Slot = std::find_if(Materials.begin(), Materials.end(),
                                       [SlotName](const FStaticMaterial& Material)
                                       { return !SlotName.IsNone() && Material.MaterialSlotName == SlotName; });
        // With two materials and no name match, group 1 takes slot 1 and group 5 falls back to
        // slot 0. With no materials the index is still 0, for which GetMaterial returns null.
        Section.MaterialIndex =
            Slot != Materials.end() ? static_cast<int32>(Slot - Materials.begin()) : (Group < NumMaterials ? Group : 0);
        Section.FirstIndex = static_cast<uint32>(LOD.Indices.size());
        Section.NumTriangles = static_cast<uint32>(TrianglesByGroup[Group].size());
        // Starts at the top so the first corner replaces it; the group is known to have at least
        // one triangle here.
        Section.MinVertexIndex = UINT32_MAX;
        for (const FMeshDescription::FTriangle* Triangle : TrianglesByGroup[Group])
        {
            for (const FVertexInstanceID Corner : Triangle->Corners)
            {
                // The candidate index is the vertex count before the append below, so it names the
                // vertex about to be added. Starting from an empty level, corners 7, 9, 8 and then
                // 7, 8, 4 give indices 0, 1, 2 and 0, 2, 3.
                const auto [Found, bAdded] =
                    RenderIndexOfInstance.try_emplace(Corner.Value, static_cast<uint32>(LOD.Vertices.size()));
                if (bAdded)
                {
                    const FMeshDescription::FVertexInstance& Instance = Instances[Corner.Value];
                    FStaticMeshVertex& Vertex = LOD.Vertices.emplace_back();
                    Vertex.Position = Positions[Instance.Vertex.Value];
                    Vertex.TangentX = Instance.Tangent;
                    Vertex.TangentZ = Instance.Normal;
                    Vertex.BinormalSign = Instance.BinormalSign;
                    Vertex.Color = Instance.Color.ToFColor(false);
                    // Relies on the description having no more channels than the UVs array holds,
                    // MaxStaticMeshUVChannels.
                    for (int32 Channel = 0; Channel < LOD.NumTexCoords; ++Channel)
                    {
                        Vertex.UVs[Channel] = Instance.UVs[Channel];
                    }
                }
                LOD.Indices.push_back(Found->second);
                Section.MinVertexIndex = std::min(Section.MinVertexIndex, Found->second);
                Section.MaxVertexIndex = std::max(Section.MaxVertexIndex, Found->second);
            }
        }
        LOD.Sections.push_back(Section);
    }
    return LOD;
}
} // namespace

// Names are not checked for duplicates; a lookup by name finds the first slot that carries it.
int32 UStaticMesh::AddMaterial(UMaterialInterface* Material, FName SlotName)
{
    StaticMaterials.emplace_back(Material, SlotName);
    return static_cast<int32>(StaticMaterials.size()) - 1;
}

UMaterialInterface* UStaticMesh::GetMaterial(int32 MaterialIndex) const
{
    return MaterialIndex >= 0 && MaterialIndex < static_cast<int32>(StaticMaterials.size())
               ? StaticMaterials[MaterialIndex].MaterialInterface.Get()
               : nullptr;
}

int32 UStaticMesh::GetMaterialIndex(FName MaterialSlotName) const
{
    for (int32 Index = 0; Index < static_cast<int32>(StaticMaterials.size()); ++Index)
    {
        if (StaticMaterials[Index].MaterialSlotName == MaterialSlotName)
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

bool UStaticMesh::BuildFromMeshDescriptions(const std::vector<const FMeshDescription*>& MeshDescriptions,
                                            const FBuildMeshDescriptionsParams& Params)
{
    RenderData = FStaticMeshRenderData();
    // Moves even when the build then fails, since the old geometry is already gone by then.
    ++RenderRevision;
    CookedCollisionMesh.reset();
    for (const FMeshDescription* const Description : MeshDescriptions)
    {
        if (!Description)
        {
            // Stops instead of skipping, so the levels kept are an unbroken run from the first
            // description: if the third of four is null, two levels remain and the build still
            // succeeds.
            break;
        }
        FStaticMeshLODResources LOD = BuildLOD(*Description, StaticMaterials);
        if (LOD.Indices.empty())
        {
            break;
        }
        RenderData.LODResources.push_back(std::move(LOD));
    }
    if (RenderData.LODResources.empty())
    {
        return false;
    }
    FBox Box;
    for (const FStaticMeshVertex& Vertex : RenderData.LODResources[0].Vertices)
    {
        Box += FVector(Vertex.Position.X, Vertex.Position.Y, Vertex.Position.Z);
    }
    RenderData.BoundingBox = Box;
    RenderData.Bounds = FBoxSphereBounds(Box);
    double RadiusSquared = 0.0;
    for (const FStaticMeshVertex& Vertex : RenderData.LODResources[0].Vertices)
    {
        const FVector Position(Vertex.Position.X, Vertex.Position.Y, Vertex.Position.Z);
        RadiusSquared = std::max(RadiusSquared, (Position - RenderData.Bounds.Origin).SizeSquared());
    }
    // The radius reaches the farthest vertex from the box's centre, not the box's corner. For
    // vertices at 100 along each axis in both directions that is 100, where the corner lies about
    // 173 away.
    RenderData.Bounds.SphereRadius = std::sqrt(RadiusSquared);
    // A request is sticky: a later build without the flag does not withdraw it.
    bCollisionRequested = bCollisionRequested || Params.bBuildSimpleCollision;
    return true;
}

int32 UStaticMesh::GetNumVertices(int32 LODIndex) const
{
    return LODIndex >= 0 && LODIndex < GetNumLODs() ? RenderData.LODResources[LODIndex].GetNumVertices() : 0;
}

int32 UStaticMesh::GetNumTriangles(int32 LODIndex) const
{
    return LODIndex >= 0 && LODIndex < GetNumLODs() ? RenderData.LODResources[LODIndex].GetNumTriangles() : 0;
}

int32 UStaticMesh::GetNumSections(int32 LODIndex) const
{
    return LODIndex >= 0 && LODIndex < GetNumLODs()
               ? static_cast<int32>(RenderData.LODResources[LODIndex].Sections.size())
               : 0;
}
