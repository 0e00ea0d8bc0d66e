/*
 * Reads a mesh file, picks one object by name and rebuilds it as a single coloured section of the
 * actor's component. Construction of the actor leads to RebuildMesh, which can also be called
 * again after the settings change. Each rebuild first empties the component and the result fields,
 * then resolves the path, reads the file, converts vertices, smooths normals and adds the faces
 * one by one. An early exit therefore leaves an empty component rather than the previous mesh.
 */
#include "OriginalAssets/QuorlMeshDebugActor.h"

#include "Core/Files/Paths.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/Mesh/MeshSectionArrays.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <vector>

IMPLEMENT_CLASS(AQuorlMeshDebugActor);

namespace
{
constexpr float SmoothingAngleLimitDegrees = 35.0f;
constexpr int32 TexturedFaceKinds[] = {13, 18};

UMaterialInterface* FindVertexColorMaterial()
{
    return LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::VertexColorMaterial);
}

// Kinds listed in TexturedFaceKinds take the fallback colour in FaceColor instead of a palette
// entry.
bool IsTexturedKind(uint8 Kind)
{
    for (const int32 Textured : TexturedFaceKinds)
    {
        if (Kind == Textured)
        {
            return true;
        }
    }
    return false;
}

// The kind is tested first, so the colour index of a textured face is never looked up. For other
// faces, an index at or past the palette's end gives white.
FLinearColor FaceColor(const FQuorlMeshFace& Face, const std::vector<FColor>& Palette, const FLinearColor& Fallback)
{
    if (IsTexturedKind(Face.Kind))
    {
        return Fallback;
    }
    if (Face.ColorIndex < Palette.size())
    {
        return FLinearColor(Palette[Face.ColorIndex]);
    }
    return FLinearColor::White;
}
} // namespace

AQuorlMeshDebugActor::AQuorlMeshDebugActor()
{
    // The mesh changes only in RebuildMesh, so there is nothing to do per frame.
    PrimaryActorTick.bCanEverTick = false;
    MeshComponent = CreateDefaultSubobject<UProceduralMeshComponent>("MeshComponent");
    RootComponent = MeshComponent;
    MeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // If the material does not load, VertexColorMaterial stays null and RebuildMesh leaves the
    // component's material alone.
    if (UMaterialInterface* const Material = FindVertexColorMaterial())
    {
        VertexColorMaterial = Material;
        MeshComponent->SetMaterial(0, Material);
    }
}

void AQuorlMeshDebugActor::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    RebuildMesh();
}

void AQuorlMeshDebugActor::RebuildMesh()
{
    LastLoadError.clear();
    LastLoadedMeshName.clear();
    if (!MeshComponent)
    {
        return;
    }
    MeshComponent->ClearAllMeshSections();
    // Set on every rebuild, since bCreateCollision may have changed since the last one.
    MeshComponent->SetCollisionEnabled(bCreateCollision ? ECollisionEnabled::QueryAndPhysics
                                                        : ECollisionEnabled::NoCollision);

    const std::string& Configured = MeshFile.FilePath;
    if (Configured.empty())
    {
        LastLoadError = "No Quorl mesh file is configured.";
        return;
    }
    // Only a relative path is joined to the project folder; both forms end up as full paths, which
    // the not-found message then shows.
    const std::string FullPath =
        FPaths::IsRelative(Configured)
            ? FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectDir(), Configured))
            : FPaths::ConvertRelativePathToFull(Configured);
    FQuorlMeshFile File;
    if (!FQuorlMeshFile::Read(FullPath, File, LastLoadError))
    {
        return;
    }
    const FQuorlMeshObject* const Object = File.FindObjectByName(MeshName);
    if (!Object)
    {
        LastLoadError = Printf("Mesh '%s' was not found in '%s'.", MeshName.c_str(), FullPath.c_str());
        return;
    }
    // Drops any text the reader may have left despite succeeding. The name is set only from here
    // on, so it stays empty after every failure.
    LastLoadError.clear();
    LastLoadedMeshName = Object->Name;

    // Converted with the same scale as the other vertices, so subtracting it puts vertex 0 exactly
    // at zero. An object without vertices uses a zero origin.
    const FVector Origin = bCenterOnObjectOrigin && !Object->Vertices.empty()
                               ? FQuorlMeshLibrary::ToUnrealVertex(Object->Vertices[0], MeshUnitsPerCentimeter)
                               : FVector(0.0, 0.0, 0.0);
    std::vector<FVector> Converted;
    Converted.reserve(Object->Vertices.size());
    for (const FIntVector& Vertex : Object->Vertices)
    {
        Converted.push_back(FQuorlMeshLibrary::ToUnrealVertex(Vertex, MeshUnitsPerCentimeter) - Origin);
    }
    std::vector<std::vector<FVector>> SmoothedNormals;
    // Works on the converted positions, so the normals match the space of the drawn mesh. The
    // result is indexed by face and then by corner.
    FQuorlMeshObject::ComputeSmoothedNormals(*Object, Converted, false, SmoothingAngleLimitDegrees, SmoothedNormals);

    FMeshSectionArrays Section;
    // These names refer to the arrays inside Section, so TruncateVertices below shortens the same
    // data. Bindings follow the order of the struct's members.
    auto& [Positions, Triangles, Normals, UV0, Colors, Tangents] = Section;
    for (std::size_t FaceIndex = 0; FaceIndex < Object->Faces.size(); ++FaceIndex)
    {
        const FQuorlMeshFace& Face = Object->Faces[FaceIndex];
        if (Face.VertexIndices.size() <= 2)
        {
            continue; // lines are not shown
        }
        const FLinearColor Color = FaceColor(Face, File.Palette, TexturedFaceFallbackColor);
        const std::vector<FVector>* const FaceNormals =
            FaceIndex < SmoothedNormals.size() ? &SmoothedNormals[FaceIndex] : nullptr;
        // Each face adds its own vertices rather than sharing them, so neighbouring faces can
        // differ in colour and normal.
        const int32 Base = static_cast<int32>(Positions.size());
        for (std::size_t Corner = 0; Corner < Face.VertexIndices.size(); ++Corner)
        {
            const uint16 VertexIndex = Face.VertexIndices[Corner];
            // A corner with a bad index is left out, but Corner still counts it, so later corners
            // keep their own UVs and normals.
            if (VertexIndex >= Converted.size())
            {
                continue;
            }
            Positions.push_back(Converted[VertexIndex]);
            UV0.push_back(Corner < Face.TexCoords.size()
                              ? FixedUvToVector2D(Face.TexCoords[Corner].U, Face.TexCoords[Corner].V)
                              : FVector2D(0.0, 0.0));
            Colors.push_back(Color);
            Tangents.push_back(FProcMeshTangent(1.0, 0.0, 0.0));
            Normals.push_back(FaceNormals && Corner < FaceNormals->size() ? (*FaceNormals)[Corner]
                                                                          : FVector(0.0, 0.0, 1.0));
        }
        const int32 Added = static_cast<int32>(Positions.size()) - Base;
        // A quad with one bad index still makes a triangle. A triangle with one keeps 2 corners,
        // and these are removed again so that no unused vertices stay behind.
        if (Added < 3)
        {
            Section.TruncateVertices(static_cast<std::size_t>(Base));
            continue;
        }
        AppendFanTriangles(Triangles, Base, Added, bRenderBackfaces);
    }
    MeshComponent->CreateMeshSection_LinearColor(0, Positions, Triangles, Normals, UV0, Colors, Tangents,
                                                 bCreateCollision, false);
    // Applied again so that a material put into the field since construction takes effect.
    if (VertexColorMaterial)
    {
        MeshComponent->SetMaterial(0, VertexColorMaterial);
    }
}
