/*
 * Hands gathered vertex arrays to the procedural mesh component and turns stored mesh vertices
 * into city positions. Both section makers end in the same component call and differ in whether a
 * second UV set can go along.
 */
#include "City/Mesh/CityMeshBuffer.h"

#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

void CreateProceduralMeshSection(UProceduralMeshComponent* Component, int32 SectionIndex,
                                 const std::vector<FVector>& Positions, const std::vector<int32>& Triangles,
                                 const std::vector<FVector>& Normals, const std::vector<FVector2D>& UV0,
                                 const std::vector<FLinearColor>& Colors, const std::vector<FProcMeshTangent>& Tangents,
                                 bool bCreateCollision, bool bSRGBConversion)
{
    if (!Component)
    {
        return;
    }
    const std::vector<FVector2D> NoUVs;
    Component->CreateMeshSection_LinearColor(SectionIndex, Positions, Triangles, Normals, UV0, NoUVs, NoUVs, NoUVs,
                                             Colors, Tangents, bCreateCollision, bSRGBConversion);
}

void CreateSectionFromBuffer(UProceduralMeshComponent* Component, int32 SectionIndex, const FCityMeshBuffer& Buffer,
                             bool bCreateCollision)
{
    if (!Component)
    {
        return;
    }
    // Any other count, such as the 0 of a filled buffer that never used UV1, can't be matched to
    // the vertices, so the section is made without the second set.
    if (Buffer.UV1.size() != Buffer.Positions.size())
    {
        CreateProceduralMeshSection(Component, SectionIndex, Buffer.Positions, Buffer.Triangles, Buffer.Normals,
                                    Buffer.UV0, Buffer.Colors, Buffer.Tangents, bCreateCollision, false);
        return;
    }
    const std::vector<FVector2D> NoUVs;
    Component->CreateMeshSection_LinearColor(SectionIndex, Buffer.Positions, Buffer.Triangles, Buffer.Normals,
                                             Buffer.UV0, Buffer.UV1, NoUVs, NoUVs, Buffer.Colors, Buffer.Tangents,
                                             bCreateCollision, false);
}

FVector PlaceOriginalMeshVertex(const FIntVector& Vertex, const FVector& Origin, float UnitsPerCentimeter, float Scale)
{
    // Negating both X and Y is a half turn and not a mirroring, so triangles keep their winding.
    // An engine vertex (100, 40, 20) at scale 0.25 lands at Origin + (-25, -10, 5).
    const FVector Local = FQuorlMeshLibrary::ToUnrealVertex(Vertex, UnitsPerCentimeter);
    return Origin + FVector(-Local.X, -Local.Y, Local.Z) * static_cast<double>(Scale);
}
