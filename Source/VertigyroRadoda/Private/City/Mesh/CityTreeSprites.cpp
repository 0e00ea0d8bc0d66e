/*
 * Splits a natural object into single-card templates and finds where each card meets the ground.
 * MakeNaturalTemplateParts picks out the usable sprite faces and makes each a part of its own.
 * When the bitmap yields an image for the face, it passes that image with the card's position and
 * half sizes to CollectSpriteGroundingPoints, which scans for the lowest row that is not fully
 * transparent.
 */
#include "City/Mesh/CityTreeSprites.h"

#include "OriginalData/Images/QuorlCompositeBitmap.h"
#include "OriginalData/Images/QuorlImage.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <cmath>

namespace
{
constexpr uint8 SpriteFaceKind = 2;
constexpr int32 TemplateKeyBase = 0x100000;
constexpr int32 FacesPerNaturalId = 32;
} // namespace

std::vector<FVector> CollectSpriteGroundingPoints(const FQuorlImage& Image, const FVector& Origin, double HalfWidth,
                                                  double HalfHeight)
{
    std::vector<FVector> Points;
    const int32 W = Image.Width;
    const int32 H = Image.Height;
    if (W <= 0 || H <= 0 || Image.Pixels.size() != static_cast<std::size_t>(W) * static_cast<std::size_t>(H))
    {
        return Points;
    }
    // Row 0 is the bottom row, as it maps to Origin.Z - HalfHeight. Points is tested only between
    // rows, so the first row with an opaque pixel is finished before the scan stops.
    for (int32 Row = 0; Row < H && Points.empty(); ++Row)
    {
        const double Z = (2.0 * Row / H - 1.0) * HalfHeight + Origin.Z;
        for (int32 Column = 0; Column < W; ++Column)
        {
            if (Image.Pixels[static_cast<std::size_t>(Row) * W + Column].A == 0)
            {
                continue;
            }
            // Offsets run from positive to negative: with W 4 and HalfWidth 2, column 0 gives 1.5
            // and column 3 gives -1.5.
            const double E = (1.0 - (2.0 * Column + 1.0) / W) * HalfWidth;
            Points.emplace_back(Origin.X + E, Origin.Y, Z);
            Points.emplace_back(Origin.X, Origin.Y + E, Z);
        }
    }
    return Points;
}

std::vector<FCityNaturalTemplatePart> MakeNaturalTemplateParts(const FQuorlMeshObject& Object, int32 NaturalId,
                                                               const FQuorlCompositeBitmap* Bitmap,
                                                               float UnitsPerCentimeter, float ObjectScale)
{
    std::vector<FCityNaturalTemplatePart> Parts;
    const std::size_t VertexCount = Object.Vertices.size();
    const double U = UnitsPerCentimeter > 0.0f ? UnitsPerCentimeter : DefaultQuorlUnitsPerCm;
    const double S = ObjectScale;
    for (std::size_t FaceIndex = 0; FaceIndex < Object.Faces.size(); ++FaceIndex)
    {
        const FQuorlMeshFace& Face = Object.Faces[FaceIndex];
        if (Face.Kind != SpriteFaceKind || Face.VertexIndices.size() != 2 || Face.VertexIndices[0] >= VertexCount ||
            Face.VertexIndices[1] >= VertexCount)
        {
            continue;
        }
        FCityNaturalTemplatePart Part;
        // The vertices are copied whole so that the face's indices still point at the right ones.
        Part.Object = Object;
        Part.Object.Faces = {Face};
        Part.Object.FaceCount = 1;
        // Face 5 of id 3 gets 5 + 96 + 1048576 = 1048677. Keys of different ids stay apart only
        // for face indices below 32.
        Part.Key = static_cast<int32>(FaceIndex) + NaturalId * FacesPerNaturalId + TemplateKeyBase;
        const FQuorlImage* const Image = Bitmap ? Bitmap->GetImage(Face.ColorIndex) : nullptr;
        if (Image)
        {
            const FIntVector& A = Object.Vertices[Face.VertexIndices[0]];
            const FIntVector& B = Object.Vertices[Face.VertexIndices[1]];
            const FVector Engine = FQuorlMeshLibrary::ToUnrealVertex(A, UnitsPerCentimeter);
            const FVector Origin(-S * Engine.X, -S * Engine.Y, S * Engine.Z);
            // Pixels spread to both sides of Origin, so the full distance between the two vertices
            // serves as the half size, x for the width and y for the height.
            Part.GroundingPoints =
                CollectSpriteGroundingPoints(*Image, Origin, std::abs(static_cast<double>(A.X) - B.X) / U * S,
                                             std::abs(static_cast<double>(A.Y) - B.Y) / U * S);
        }
        Parts.push_back(std::move(Part));
    }
    return Parts;
}
