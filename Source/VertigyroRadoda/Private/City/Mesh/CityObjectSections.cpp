/*
 * Sorts the faces of a mesh object into buffers keyed by material and writes their triangles. A
 * face that isn't skipped first gets a key, then a colour that depends on whether the key names a
 * texture, and last its shape: a sprite card, a crossed ribbon or a triangle fan. Vertex positions
 * are worked out once around the origin for the normals, and the placement is added as vertices
 * are written. Sections with page keys also need one UV1 entry per vertex, which has to be kept in
 * step with the other arrays.
 */
#include "City/Mesh/CityObjectSections.h"

#include "OriginalData/Mesh/MeshSectionArrays.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <cmath>

namespace
{
constexpr uint8 SpriteFaceKind = 2;
constexpr uint8 LightConeFaceKind = 11;
constexpr uint8 RoadSurfaceFaceKind = 15;
constexpr uint8 DeckMarkerFaceKind = 20;
constexpr uint8 DeckMarkerColor = 112;
// The one page cell that is never drawn.
constexpr uint8 HiddenPage = 2;
constexpr int32 PageCellCount = 64;
constexpr int32 PageCellsPerRow = 8;
constexpr float SmoothingAngleDegrees = 35.0f;
constexpr double NearlyZeroComponent = 1e-4;
constexpr double UnitLengthTolerance = 1e-8;
constexpr double LineWidthCm = 5.0;

bool IsTextureFaceKind(uint8 Kind)
{
    return Kind == SpriteFaceKind || Kind == FQuorlFaceKind::Textured || Kind == FQuorlFaceKind::TexturedExtended;
}

bool IsSkipped(const FQuorlMeshFace& Face, const FCityObjectSkipFlags& Skips)
{
    return (Skips.bSkipRoadSurfaceFaces && Face.Kind == RoadSurfaceFaceKind &&
            (Face.ColorIndex == 48 || Face.ColorIndex == 128)) ||
           (Skips.bSkipDeckMarkerFaces && Face.Kind == DeckMarkerFaceKind && Face.ColorIndex == DeckMarkerColor) ||
           (Skips.bSkipLightConeFaces && Face.Kind == LightConeFaceKind);
}

// Tries the prebuilt materials first, then a runtime texture, and falls back to the blur disc or
// vertex colours. A kind-18 face with ColorIndexHigh 3 and ColorIndex 10 gets 0x10003 if page 3
// has a material, otherwise 3 * 256 + 10 = 778 if that runtime texture exists, otherwise -1.
int32 ChooseSectionKey(const FQuorlMeshFace& Face, const FCityObjectTextureKeys& Textures)
{
    if (Textures.bTexturesUsable)
    {
        const bool bImageKind = Face.Kind == FQuorlFaceKind::Textured || Face.Kind == SpriteFaceKind;
        const bool bPageKind = Face.Kind == FQuorlFaceKind::TexturedExtended;
        // A page has 64 cells, so a higher ColorIndex can't pick one and the face goes on to the
        // runtime textures.
        if (bPageKind && Face.ColorIndex < PageCellCount && Textures.PagesWithMaterial.contains(Face.ColorIndexHigh))
        {
            return PageSectionKeyBit + Face.ColorIndexHigh;
        }
        if (bImageKind && Textures.ImagesWithMaterial.contains(Face.ColorIndex))
        {
            return ImageSectionKeyBit + Face.ColorIndex;
        }
        if (bImageKind || bPageKind)
        {
            const int32 Number = bPageKind ? Face.ColorIndexHigh * 256 + Face.ColorIndex : Face.ColorIndex;
            if (Textures.RuntimeTextureNumbers && Textures.RuntimeTextureNumbers->contains(Number))
            {
                return Number;
            }
        }
    }
    return Face.Kind == LightConeFaceKind ? BlurDiscSectionKey : VertexColorSectionKey;
}

// Page keys fill the range between the runtime texture numbers below and the image keys above. The
// blur disc's 0x40000 lies beyond both bounds, and only page sections carry UV1.
bool IsPageKey(int32 Key)
{
    return Key >= PageSectionKeyBit && Key < ImageSectionKeyBit;
}

FLinearColor FaceColor(const FQuorlMeshFace& Face, bool bTextured, const std::vector<FColor>* Palette,
                       const FLinearColor& FallbackColor)
{
    if (bTextured)
    {
        // White leaves the texture's own colours unchanged when the material multiplies by the
        // vertex colour.
        return FLinearColor::White;
    }
    // On these kinds ColorIndex is part of a texture number, so looking it up in the palette would
    // give an unrelated colour.
    if (IsTextureFaceKind(Face.Kind))
    {
        return FallbackColor;
    }
    if (Palette && Face.ColorIndex < Palette->size())
    {
        return FLinearColor::FromSRGBColor((*Palette)[Face.ColorIndex]);
    }
    return FLinearColor::White;
}

// A point given in stored units, placed like a vertex of the object.
FVector PlaceStoredPoint(double X, double Y, double Z, const FVector& PlacementPoint, float UnitsPerCentimeter,
                         float ObjectScale)
{
    // A zero or negative unit scale falls back to the default instead of dividing by it. At
    // 2621.44 units per centimetre and an object scale of 0.25, a stored Y of 262144 becomes 100
    // cm and then a height of 25 cm.
    const double CmPerUnit = UnitsPerCentimeter > 0.0f ? 1.0 / UnitsPerCentimeter : 1.0 / DefaultQuorlUnitsPerCm;
    const FVector Engine(Z * CmPerUnit, X * CmPerUnit, Y * CmPerUnit);
    return PlacementPoint + FVector(-Engine.X, -Engine.Y, Engine.Z) * static_cast<double>(ObjectScale);
}

FVector RelativePosition(const FIntVector& Vertex, float UnitsPerCentimeter, float ObjectScale)
{
    const FVector Engine = FQuorlMeshLibrary::ToUnrealVertex(Vertex, UnitsPerCentimeter);
    return FVector(-Engine.X, -Engine.Y, Engine.Z) * static_cast<double>(ObjectScale);
}

// Grows the five per-vertex arrays together. UV1 isn't among them, so a caller writing to a page
// section has to add its entry itself.
void AppendVertex(FCityMeshBuffer& Section, const FVector& Position, const FVector& Normal, const FVector2D& UV,
                  const FLinearColor& Color, const FVector& Tangent)
{
    Section.Positions.push_back(Position);
    Section.Normals.push_back(Normal);
    Section.UV0.push_back(UV);
    Section.Colors.push_back(Color);
    Section.Tangents.emplace_back(Tangent, false);
}
} // namespace

void AppendSpriteCard(FCityMeshBuffer& Section, const FVector& PlacementPoint, const FIntVector& CentreVertex,
                      double HalfWidth, double HalfHeight, const FVector2D& UvMin, const FVector2D& UvMax,
                      const FLinearColor& Color, float UnitsPerCentimeter, float ObjectScale,
                      int32& InOutTotalTriangles, int32& InOutTexturedTriangles, bool bTextured)
{
    const double X0 = CentreVertex.X;
    const double Y0 = CentreVertex.Y;
    const double Z0 = CentreVertex.Z;
    const double A = HalfWidth;
    const double B = HalfHeight;
    // The first quad spans the stored X axis and the second the stored Z axis. Both run from Y0 -
    // B to Y0 + B, and stored Y is the height, so the card stands upright.
    const double Quads[2][4][3] = {
        {{X0 - A, Y0 - B, Z0}, {X0 + A, Y0 - B, Z0}, {X0 + A, Y0 + B, Z0}, {X0 - A, Y0 + B, Z0}},
        {{X0, Y0 - B, Z0 - A}, {X0, Y0 - B, Z0 + A}, {X0, Y0 + B, Z0 + A}, {X0, Y0 + B, Z0 - A}},
    };
    const FVector2D Uvs[4] = {{UvMin.X, UvMin.Y}, {UvMax.X, UvMin.Y}, {UvMax.X, UvMax.Y}, {UvMin.X, UvMax.Y}};
    for (const auto& Quad : Quads)
    {
        FVector Corners[4];
        for (int32 Corner = 0; Corner < 4; ++Corner)
        {
            Corners[Corner] = PlaceStoredPoint(Quad[Corner][0], Quad[Corner][1], Quad[Corner][2], PlacementPoint,
                                               UnitsPerCentimeter, ObjectScale);
        }
        const FVector Edge = Corners[1] - Corners[0];
        // A card without width has no edge to take a normal from, so it gets the up vector.
        // Otherwise the edge is horizontal and its cross product with up gives a level normal.
        const bool bDegenerate = Edge.IsNearlyZero(NearlyZeroComponent);
        const FVector Normal =
            bDegenerate ? FVector(0.0, 0.0, 1.0) : (Edge ^ FVector(0.0, 0.0, 1.0)).GetSafeNormal(UnitLengthTolerance);
        const FVector Tangent = Edge.GetSafeNormal(UnitLengthTolerance);
        const int32 First = static_cast<int32>(Section.Positions.size());
        for (int32 Corner = 0; Corner < 4; ++Corner)
        {
            AppendVertex(Section, Corners[Corner], Normal, Uvs[Corner], Color, Tangent);
        }
        AppendDoubleSidedQuadTriangles(Section.Triangles, First);
        Section.TriangleCount += 4;
        InOutTotalTriangles += 4;
        InOutTexturedTriangles += bTextured ? 4 : 0;
    }
}

void AppendRibbon(FCityMeshBuffer& Section, const FVector& Start, const FVector& End, const FLinearColor& Color,
                  double Width, bool bWithUV1, int32& InOutTotalTriangles)
{
    const std::size_t FirstVertex = Section.Positions.size();
    const int32 Appended = AppendCrossedRibbons(Section, Start, End, Width * 0.5, Color);
    if (bWithUV1)
    {
        // Zero entries for just the vertices added here keep UV1 as long as Positions. One missing
        // entry would make CreateSectionFromBuffer drop the second UV set of the whole section. A
        // segment without length adds none.
        Section.UV1.insert(Section.UV1.end(), Section.Positions.size() - FirstVertex, FVector2D(0.0, 0.0));
    }
    Section.TriangleCount += Appended;
    InOutTotalTriangles += Appended;
}

int32 AppendObjectToSections(const FQuorlMeshObject& Object, const std::vector<FColor>* Palette,
                             const FVector& PlacementPoint, const FCityObjectAppendSettings& Settings,
                             const FCityObjectTextureKeys& Textures, FCitySectionMap& Sections,
                             int32& InOutTexturedTriangles)
{
    if (Object.Faces.empty())
    {
        return 0;
    }
    const float U = Settings.UnitsPerCentimeter;
    const float S = Settings.ObjectScale;
    std::vector<FVector> Relative;
    Relative.reserve(Object.Vertices.size());
    for (const FIntVector& Vertex : Object.Vertices)
    {
        Relative.push_back(RelativePosition(Vertex, U, S));
    }
    std::vector<std::vector<FVector>> Normals;
    // The result is read by face and then by corner, so a vertex shared by several faces can have
    // a different normal in each.
    FQuorlMeshObject::ComputeSmoothedNormals(Object, Relative, true, SmoothingAngleDegrees, Normals);

    const std::size_t VertexCount = Object.Vertices.size();
    int32 Added = 0;
    for (std::size_t FaceIndex = 0; FaceIndex < Object.Faces.size(); ++FaceIndex)
    {
        const FQuorlMeshFace& Face = Object.Faces[FaceIndex];
        const std::size_t CornerCount = Face.VertexIndices.size();
        if (CornerCount < 2 || IsSkipped(Face, Settings.Skips))
        {
            continue;
        }
        // Tested before the section lookup below, so a hidden face doesn't create a buffer.
        if (Face.Kind == FQuorlFaceKind::TexturedExtended && Face.ColorIndexHigh == HiddenPage && Face.ColorIndex == 0)
        {
            continue;
        }
        const int32 Key = ChooseSectionKey(Face, Textures);
        const bool bTextured = Key != VertexColorSectionKey && Key != BlurDiscSectionKey;
        const bool bPageKey = IsPageKey(Key);
        // The lookup creates the buffer even if the face then adds nothing, for example a line
        // while bDrawLines is off, so a section in the map can be empty.
        FCityMeshBuffer& Section = Sections[Key];
        const FLinearColor Color = FaceColor(Face, bTextured, Palette, Settings.FallbackColor);

        if (CornerCount == 2)
        {
            const uint16 First = Face.VertexIndices[0];
            const uint16 Second = Face.VertexIndices[1];
            const bool bValid = First < VertexCount && Second < VertexCount;
            if (Face.Kind == SpriteFaceKind)
            {
                if (bValid)
                {
                    // The first vertex is the centre and its distances to the second are the half
                    // sizes; their Z difference isn't used. A at (0, 100000, 0) and B at (30000,
                    // 160000, 0) give a card from Y 40000 to 160000. Subtracting in double keeps
                    // far-apart coordinates from overflowing an integer. A sprite never gets a
                    // page key, so no UV1 is due.
                    const FIntVector& A = Object.Vertices[First];
                    const FIntVector& B = Object.Vertices[Second];
                    int32 Textured = 0;
                    AppendSpriteCard(Section, PlacementPoint, A, std::abs(static_cast<double>(A.X) - B.X),
                                     std::abs(static_cast<double>(A.Y) - B.Y), FVector2D(0.0, 0.0), FVector2D(1.0, 1.0),
                                     Color, U, S, Added, Textured, bTextured);
                    InOutTexturedTriangles += Textured;
                }
            }
            else if (Settings.bDrawLines && bValid)
            {
                AppendRibbon(Section, PlacementPoint + Relative[First], PlacementPoint + Relative[Second], Color,
                             LineWidthCm, bPageKey, Added);
            }
            continue;
        }

        const std::size_t Base = Section.Positions.size();
        const std::vector<FVector>* FaceNormals = FaceIndex < Normals.size() ? &Normals[FaceIndex] : nullptr;
        // Column and row of the cell, with rows counted from the other end: ColorIndex 10 gives
        // column 2 and row 7 - 1 = 6. The row stays within 0 to 7 for page keys because their
        // ColorIndex is below 64.
        const FVector2D CellUv(Face.ColorIndex % PageCellsPerRow, 7 - Face.ColorIndex / PageCellsPerRow);
        for (std::size_t Corner = 0; Corner < CornerCount; ++Corner)
        {
            const uint16 VertexIndex = Face.VertexIndices[Corner];
            // A bad corner is dropped but the rest of the face is kept. Texture coordinates and
            // normals are looked up by Corner and not by the number of vertices written, so they
            // still match the corners after the gap.
            if (VertexIndex >= VertexCount)
            {
                continue;
            }
            const FVector2D Uv = Corner < Face.TexCoords.size()
                                     ? FixedUvToVector2D(Face.TexCoords[Corner].U, Face.TexCoords[Corner].V)
                                     : FVector2D(0.0, 0.0);
            const FVector Normal =
                FaceNormals && Corner < FaceNormals->size() ? (*FaceNormals)[Corner] : FVector(0.0, 0.0, 1.0);
            AppendVertex(Section, PlacementPoint + Relative[VertexIndex], Normal, Uv, Color, FVector(1.0, 0.0, 0.0));
            if (bPageKey)
            {
                Section.UV1.push_back(CellUv);
            }
        }
        const int32 Appended = static_cast<int32>(Section.Positions.size() - Base);
        // Too few corners survived for a triangle, so the vertices written since Base are taken
        // back. UV1 belongs to FCityMeshBuffer and not to the base arrays, so it is cut
        // separately; in a page section its length before this face was also Base.
        if (Appended < 3)
        {
            Section.TruncateVertices(Base);
            if (bPageKey)
            {
                Section.UV1.resize(Base);
            }
            continue;
        }
        const bool bReverse = Settings.bTwoSided && Key != BlurDiscSectionKey;
        const int32 Triangles = AppendFanTriangles(Section.Triangles, static_cast<int32>(Base), Appended, bReverse);
        Section.TriangleCount += Triangles;
        Added += Triangles;
        InOutTexturedTriangles += bTextured ? Triangles : 0;
    }
    return Added;
}
