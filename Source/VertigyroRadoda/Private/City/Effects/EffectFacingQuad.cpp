/*
 * Appends one quad to a mesh section, building its corners in world space and moving them through
 * ToMesh. The vertex arrays grow in step, four entries each, so a section can collect many quads.
 */
#include "City/Effects/EffectFacingQuad.h"

void AppendFacingQuad(const FTransform& ToMesh, FMeshSectionArrays& Section, const FVector& Center,
                      const FVector& Right, const FVector& Up, double HalfWidth, double HalfHeight,
                      const FVector2D& UVFrom, const FVector2D& UVTo, const FLinearColor& Color, const FVector& Normal)
{
    // Taken before the corners are added: with four vertices already there, the triangles become
    // 4, 5, 6 and 4, 6, 7.
    const int32 First = static_cast<int32>(Section.Positions.size());
    const FVector Across = Right * HalfWidth;
    const FVector Along = Up * HalfHeight;
    Section.Positions.push_back(ToMesh.TransformPosition(Center - Across - Along));
    Section.Positions.push_back(ToMesh.TransformPosition(Center + Across - Along));
    Section.Positions.push_back(ToMesh.TransformPosition(Center + Across + Along));
    Section.Positions.push_back(ToMesh.TransformPosition(Center - Across + Along));
    // The lower corners take UVTo.Y, so v grows downwards on the card.
    Section.UV0.emplace_back(UVFrom.X, UVTo.Y);
    Section.UV0.emplace_back(UVTo.X, UVTo.Y);
    Section.UV0.emplace_back(UVTo.X, UVFrom.Y);
    Section.UV0.emplace_back(UVFrom.X, UVFrom.Y);
    // Leaving out the scale keeps a unit normal at unit length.
    const FVector MeshNormal = ToMesh.TransformVectorNoScale(Normal);
    const FProcMeshTangent Tangent(ToMesh.TransformVectorNoScale(Right), false);
    for (int32 Corner = 0; Corner < 4; ++Corner)
    {
        Section.Normals.push_back(MeshNormal);
        Section.Tangents.push_back(Tangent);
        Section.Colors.push_back(Color);
    }
    for (const int32 Offset : {0, 1, 2, 0, 2, 3})
    {
        Section.Triangles.push_back(First + Offset);
    }
}
