/*
 * Gathers the sections of a city model into one mesh description and builds a transient static
 * mesh from it. Index and position totals are checked first, then a usable section gets a polygon
 * group, a material slot, its vertices and its triangles. The mesh object is created after that,
 * once at least one triangle was made. The slot name ties a polygon group to its material, so both
 * are added in the same step.
 */
#include "City/Objects/CityRuntimeStaticMesh.h"

#include "Core/Strings/Printf.h"
#include "Object/ObjectGlobals.h"
#include "Render/Mesh/MeshDescription.h"
#include "Render/Mesh/StaticMesh.h"

namespace
{
constexpr int32 ModelUVChannels = 2;

// A section needs a vertex and one whole index triple; without them it gets no slot.
bool IsUsable(const FCityMeshBuffer& Buffer)
{
    return !Buffer.Positions.empty() && Buffer.Triangles.size() > 2;
}

FVector3f ToFloat(const FVector& V)
{
    return FVector3f(static_cast<float>(V.X), static_cast<float>(V.Y), static_cast<float>(V.Z));
}
} // namespace

UStaticMesh* BuildRuntimeStaticMesh(UObject* Outer, const std::vector<FCityModelSection>& Sections,
                                    bool bBuildCollision)
{
    std::size_t VertexTotal = 0;
    std::size_t TriangleTotal = 0;
    for (const FCityModelSection& Section : Sections)
    {
        VertexTotal += Section.Buffer.Positions.size();
        TriangleTotal += Section.Buffer.Triangles.size() / 3;
    }
    // Cheap early exit. The totals span all sections, so vertices in one and indices in another
    // still pass here and are caught by the later triangle count.
    if (VertexTotal == 0 || TriangleTotal == 0)
    {
        return nullptr;
    }

    FMeshDescription Description;
    Description.SetNumUVChannels(ModelUVChannels);
    std::vector<FStaticMaterial> Materials;
    int32 TrianglesMade = 0;
    for (const FCityModelSection& Section : Sections)
    {
        const FCityMeshBuffer& Buffer = Section.Buffer;
        if (!IsUsable(Buffer))
        {
            continue;
        }
        // The number counts slots made so far, not the place in the list. If the second of three
        // sections is skipped, the other two become Slot_0 and Slot_1.
        const FName SlotName(Printf("Slot_%d", static_cast<int32>(Materials.size())));
        const FPolygonGroupID Group = Description.CreatePolygonGroup(SlotName);
        Materials.emplace_back(Section.Material, SlotName);
        const int32 VertexCount = static_cast<int32>(Buffer.Positions.size());
        std::vector<FVertexInstanceID> Instances;
        Instances.reserve(Buffer.Positions.size());
        for (int32 J = 0; J < VertexCount; ++J)
        {
            // One vertex and one instance per position, so Instances[J] belongs to Positions[J]
            // and a triangle index can be used on it directly.
            const FVertexInstanceID Instance =
                Description.CreateVertexInstance(Description.CreateVertex(ToFloat(Buffer.Positions[J])));
            // The attribute arrays may be shorter than the positions; what is missing falls back
            // to a default.
            const bool bHasTangent = J < static_cast<int32>(Buffer.Tangents.size());
            Description.SetVertexInstanceNormal(Instance, J < static_cast<int32>(Buffer.Normals.size())
                                                              ? ToFloat(Buffer.Normals[J])
                                                              : FVector3f(0.0f, 0.0f, 1.0f));
            Description.SetVertexInstanceTangent(Instance, bHasTangent ? ToFloat(Buffer.Tangents[J].TangentX)
                                                                       : FVector3f(1.0f, 0.0f, 0.0f));
            Description.SetVertexInstanceBinormalSign(Instance,
                                                      bHasTangent && Buffer.Tangents[J].bFlipTangentY ? -1.0f : 1.0f);
            Description.SetVertexInstanceColor(
                Instance, J < static_cast<int32>(Buffer.Colors.size()) ? Buffer.Colors[J] : FLinearColor::White);
            Description.SetVertexInstanceUV(
                Instance, J < static_cast<int32>(Buffer.UV0.size()) ? Buffer.UV0[J] : FVector2D(0.0, 0.0), 0);
            Description.SetVertexInstanceUV(
                Instance, J < static_cast<int32>(Buffer.UV1.size()) ? Buffer.UV1[J] : FVector2D(0.0, 0.0), 1);
            Instances.push_back(Instance);
        }
        // A tail of one or two indices is ignored: 7 indices give two triangles.
        for (std::size_t Index = 0; Index + 2 < Buffer.Triangles.size(); Index += 3)
        {
            const int32 A = Buffer.Triangles[Index];
            const int32 B = Buffer.Triangles[Index + 1];
            const int32 C = Buffer.Triangles[Index + 2];
            // The range test has to come before the indices are used on Instances.
            const bool bInside = A >= 0 && B >= 0 && C >= 0 && A < VertexCount && B < VertexCount && C < VertexCount;
            if (!bInside || A == B || B == C || A == C)
            {
                continue;
            }
            if (Description.CreateTriangle(Group, Instances[A], Instances[B], Instances[C]).IsValid())
            {
                ++TrianglesMade;
            }
        }
    }
    // Usable sections can still lose all their triangles to the checks above.
    if (TrianglesMade == 0)
    {
        return nullptr;
    }

    UStaticMesh* const Mesh = NewObject<UStaticMesh>(Outer, {}, RF_Transient);
    if (!Mesh)
    {
        return nullptr;
    }
    Mesh->SetStaticMaterials(std::move(Materials));
    FBuildMeshDescriptionsParams Params;
    Params.bBuildSimpleCollision = bBuildCollision;
    if (!Mesh->BuildFromMeshDescriptions({&Description}, Params))
    {
        // The object already exists under Outer here, so a failed build has to discard it.
        Mesh->ConditionalBeginDestroy();
        return nullptr;
    }
    if (bBuildCollision)
    {
        // Set before the physics meshes are made, so that they are created under this setting.
        Mesh->bUseComplexAsSimpleCollision = true;
        Mesh->CreatePhysicsMeshes();
    }
    return Mesh;
}
