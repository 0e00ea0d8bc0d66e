/*
 * Turns a mesh object's faces into vertex and triangle arrays with smoothed normals.
 * BuildTriangleBuffersWithSecondary scales the vertices, has ComputeSmoothedNormalsFlat work out a
 * normal for each face corner, and passes faces with their slice of those normals to AppendFace,
 * which makes ribbons of lines and fans of polygons. Smoothing works vertex by vertex: faces that
 * meet there along shallow edges are grouped and share a normal. Faces do not share output
 * vertices, so two faces can keep different normals at the same point.
 */
#include "OriginalData/Mesh/MeshTriangleBuffers.h"

#include "Core/Math/MathUtility.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <span>

// Sections: [BUFFERS] [SMOOTHING] [FACES] [BUILDING]

namespace
{
constexpr float BuilderSmoothingAngleDegrees = 35.0f;
constexpr double UnitLengthTolerance = 1.e-8; // on the squared length
constexpr double NearlyZeroComponent = 1.e-4; // a direction with no larger component is no direction
constexpr double OrientUpwardMinAbsZ = 0.85;  // faces this close to horizontal face up with the flag
constexpr float LineHalfWidthCm = 2.5f;       // of each crossed ribbon, before the caller's scale
constexpr uint32 EdgeKeyVertexStride = 65536; // vertex indices are 16-bit

const FVector UpDirection(0.0, 0.0, 1.0);

// Unit length unless the squared length is exactly 1 or below the tolerance; then unchanged.
FVector NormalizeOrKeep(const FVector& Vector)
{
    const double SquaredLength = Vector.SizeSquared();
    if (SquaredLength == 1.0 || SquaredLength < UnitLengthTolerance)
    {
        return Vector;
    }
    return Vector * FMath::InvSqrt(SquaredLength);
}

FVector ScaledPosition(const FIntVector& Vertex, float UnitsPerCm, float Scale)
{
    return FQuorlMeshLibrary::ToUnrealVertex(Vertex, UnitsPerCm) * static_cast<double>(Scale);
}

// The smaller index goes first, so both directions of an edge give one key: (7, 3) and (3, 7) both
// become 3 * 65536 + 7 = 196615. The largest 16-bit pair still fits in 32 bits, and division and
// remainder by the stride give the two vertices back.
uint32 MakeEdgeKey(uint16 A, uint16 B)
{
    const uint32 Smaller = A < B ? A : B;
    const uint32 Larger = A < B ? B : A;
    return Smaller * EdgeKeyVertexStride + Larger;
}

// What the smoothing keeps of a face. Normal decides whether two faces join, Raw weighs a face
// within its group by area, and bValid stays false for a face with fewer than three usable
// corners.
struct FFaceNormalRecord
{
    FVector Normal = UpDirection; // unit, oriented
    FVector Raw = UpDirection;    // Newell sum: twice the polygon's area, oriented like Normal
    bool bValid = false;
};

// Union-find over the faces around one vertex. A root is its own parent, and two slots are in one
// group when Find gives the same root for both. Reset starts a new vertex and reuses the storage.
struct FDisjointSets
{
    std::vector<int32> Parents;

    void Reset(std::size_t Count)
    {
        Parents.resize(Count);
        for (std::size_t Index = 0; Index < Count; ++Index)
        {
            Parents[Index] = static_cast<int32>(Index);
        }
    }
    int32 Find(int32 Index)
    {
        // Shortens the chain while walking it, by pointing entries at their grandparent. With 3 ->
        // 2 -> 1 -> 0, Find(3) links 2's child 3 straight to 1, goes on from 1 and returns 0.
        while (Parents[static_cast<std::size_t>(Index)] != Index)
        {
            int32& Parent = Parents[static_cast<std::size_t>(Index)];
            Parent = Parents[static_cast<std::size_t>(Parent)];
            Index = Parent;
        }
        return Index;
    }
    void Join(int32 A, int32 B)
    {
        const int32 RootA = Find(A);
        const int32 RootB = Find(B);
        if (RootA != RootB)
        {
            Parents[static_cast<std::size_t>(RootB)] = RootA;
        }
    }
};

// Lists grouped by a key in two flat arrays: the items of key k are Items[Starts[k] .. Starts[k + 1])
// in the order they were given. A counting sort keeps that order.
template <typename ItemType> struct FGroupedLists
{
    std::vector<uint32> Starts;
    std::vector<ItemType> Items;

    // Counts the items of key k in Starts[k + 1], sums the counts into start positions, then
    // places the items. Keys 0, 2, 0 with KeyCount 3 give counts 0, 2, 0, 1 and starts 0, 2, 2, 3,
    // so key 1 has an empty range. Keys must be below KeyCount; nothing here tests it.
    void Build(std::size_t KeyCount, const std::vector<std::pair<uint32, ItemType>>& Pairs)
    {
        Starts.assign(KeyCount + 1, 0);
        for (const auto& Pair : Pairs)
        {
            ++Starts[Pair.first + 1];
        }
        for (std::size_t Key = 0; Key < KeyCount; ++Key)
        {
            Starts[Key + 1] += Starts[Key];
        }
        Items.resize(Pairs.size());
        // Placing moves a key's position forward, so it works on a copy; Of still needs the
        // original starts. The final entry is an end mark and has no items to place.
        std::vector<uint32> Cursor(Starts.begin(), Starts.end() - 1);
        for (const auto& Pair : Pairs)
        {
            Items[Cursor[Pair.first]++] = Pair.second;
        }
    }
    std::span<const ItemType> Of(std::size_t Key) const
    {
        return std::span<const ItemType>(Items.data() + Starts[Key], Starts[Key + 1] - Starts[Key]);
    }
};

// The smoothing with every corner normal in one array: face f owns the entries from FaceStarts[f],
// one per VertexIndices entry. The scratch lists are flat, so a call allocates a handful of times
// however many faces and vertices the object has.
void ComputeSmoothedNormalsFlat(const FQuorlMeshObject& Object, std::span<const FVector> Positions, bool bOrientUpward,
                                float AngleLimitDegrees, std::vector<FVector>& OutNormals,
                                std::vector<uint32>& OutFaceStarts)
{
    const std::size_t FaceCount = Object.Faces.size();
    const std::size_t VertexCount = Positions.size();
    // One entry more than there are faces, so that the last face has an end too: faces of 3 and 4
    // corners give 0, 3, 7.
    OutFaceStarts.resize(FaceCount + 1);
    OutFaceStarts[0] = 0;
    for (std::size_t FaceIndex = 0; FaceIndex < FaceCount; ++FaceIndex)
    {
        OutFaceStarts[FaceIndex + 1] =
            OutFaceStarts[FaceIndex] + static_cast<uint32>(Object.Faces[FaceIndex].VertexIndices.size());
    }
    // Faces skipped below, such as lines, keep this upward normal.
    OutNormals.assign(OutFaceStarts[FaceCount], UpDirection);

    // The mean of the vertices serves as the inside of the object when faces are turned outward
    // below.
    FVector ObjectCentre(0.0, 0.0, 0.0);
    for (const FVector& Position : Positions)
    {
        ObjectCentre += Position;
    }
    if (VertexCount > 0)
    {
        ObjectCentre /= static_cast<double>(VertexCount);
    }

    std::vector<FFaceNormalRecord> FaceNormals(FaceCount);
    std::vector<std::pair<uint32, int32>> VertexFacePairs; // (vertex, face), once per face and vertex
    std::vector<std::pair<uint32, int32>> EdgeFacePairs;   // (edge key, face)
    // Remembers the last face that listed a vertex. Since the faces are visited one after another,
    // a single entry per vertex is enough to spot a repeat within a face.
    std::vector<int32> LastFaceOfVertex(VertexCount, INDEX_NONE);
    std::vector<const FVector*> Corners;

    for (std::size_t FaceIndex = 0; FaceIndex < FaceCount; ++FaceIndex)
    {
        const std::vector<uint16>& Indices = Object.Faces[FaceIndex].VertexIndices;
        if (Indices.size() <= 2)
        {
            continue;
        }
        const int32 Face = static_cast<int32>(FaceIndex);
        Corners.clear();
        for (const uint16 VertexIndex : Indices)
        {
            // An index past the vertices is left out of the geometry, but its corner keeps its
            // place in OutNormals.
            if (VertexIndex < VertexCount)
            {
                Corners.push_back(&Positions[VertexIndex]);
                if (LastFaceOfVertex[VertexIndex] != Face)
                {
                    LastFaceOfVertex[VertexIndex] = Face;
                    VertexFacePairs.emplace_back(VertexIndex, Face);
                }
            }
        }
        // Such a face may already stand in VertexFacePairs. Without edge pairs it joins no other
        // face, and its default record yields the upward normal it already has.
        if (Corners.size() <= 2)
        {
            continue;
        }

        FVector Raw(0.0, 0.0, 0.0);
        FVector FaceCentre(0.0, 0.0, 0.0);
        for (std::size_t Corner = 0; Corner < Corners.size(); ++Corner)
        {
            const FVector& A = *Corners[Corner];
            const FVector& B = *Corners[(Corner + 1) % Corners.size()];
            // Newell's method uses all the corners, so it needs no choice of three that are not in
            // line and copes with slightly bent polygons. A unit square in the XY plane, taken
            // counter-clockwise from the origin, sums to (0, 0, 2), twice its area.
            Raw += FVector((A.Y - B.Y) * (A.Z + B.Z), (A.Z - B.Z) * (A.X + B.X), (A.X - B.X) * (A.Y + B.Y));
            FaceCentre += A;
        }
        FaceCentre /= static_cast<double>(Corners.size());

        FVector Normal = NormalizeOrKeep(Raw);
        // A sum too short to normalise comes back unchanged and is caught here. Raw is replaced as
        // well, so a face without area still has a direction to add to its group.
        if (Normal.IsNearlyZero(NearlyZeroComponent))
        {
            Normal = UpDirection;
            Raw = UpDirection;
        }
        // With the flag, faces within about 32 degrees of horizontal (cosine 0.85) turn upward.
        // The others turn away from the object's centre, and a face whose plane passes through
        // that centre keeps the direction of its winding.
        const bool bFlip = (bOrientUpward && std::fabs(Normal.Z) > OrientUpwardMinAbsZ)
                               ? Normal.Z < 0.0
                               : ((FaceCentre - ObjectCentre) | Normal) < 0.0;
        FFaceNormalRecord& Record = FaceNormals[FaceIndex];
        // Both vectors flip together; a Raw left behind would subtract from its group's sum
        // instead of adding to it.
        Record.Normal = bFlip ? -Normal : Normal;
        Record.Raw = bFlip ? -Raw : Raw;
        Record.bValid = true;
        std::fill(OutNormals.begin() + OutFaceStarts[FaceIndex], OutNormals.begin() + OutFaceStarts[FaceIndex + 1],
                  Record.Normal);

        // Walks the face's own index list rather than Corners, so that leaving out a bad index
        // does not create an edge between its two neighbours. A repeated vertex forms no edge
        // either.
        for (std::size_t Corner = 0; Corner < Indices.size(); ++Corner)
        {
            const uint16 A = Indices[Corner];
            const uint16 B = Indices[(Corner + 1) % Indices.size()];
            if (A != B && A < VertexCount && B < VertexCount)
            {
                EdgeFacePairs.emplace_back(MakeEdgeKey(A, B), Face);
            }
        }
    }

    // Equal keys come together in face order; a face listed twice on one edge counts once.
    std::sort(EdgeFacePairs.begin(), EdgeFacePairs.end());
    EdgeFacePairs.erase(std::unique(EdgeFacePairs.begin(), EdgeFacePairs.end()), EdgeFacePairs.end());

    // Pairs of faces that meet at a shallow enough angle, kept under both ends of their shared edge.
    const double JoinLimit = std::cos(FMath::DegreesToRadians(FMath::Clamp(AngleLimitDegrees, 0.0f, 180.0f)));
    std::vector<std::pair<uint32, std::pair<int32, int32>>> VertexJoinPairs;
    for (std::size_t EdgeBegin = 0; EdgeBegin < EdgeFacePairs.size();)
    {
        const uint32 EdgeKey = EdgeFacePairs[EdgeBegin].first;
        std::size_t EdgeEnd = EdgeBegin + 1;
        while (EdgeEnd < EdgeFacePairs.size() && EdgeFacePairs[EdgeEnd].first == EdgeKey)
        {
            ++EdgeEnd;
        }
        // More than two faces may share an edge, so all pairs among them are compared.
        for (std::size_t First = EdgeBegin; First < EdgeEnd; ++First)
        {
            const int32 FaceA = EdgeFacePairs[First].second;
            const FFaceNormalRecord& A = FaceNormals[static_cast<std::size_t>(FaceA)];
            for (std::size_t Second = First + 1; A.bValid && Second < EdgeEnd; ++Second)
            {
                const int32 FaceB = EdgeFacePairs[Second].second;
                const FFaceNormalRecord& B = FaceNormals[static_cast<std::size_t>(FaceB)];
                // The test compares cosines. At the builder's 35 degrees the limit is about 0.819:
                // faces 30 degrees apart (0.866) join, faces 45 degrees apart (0.707) keep a hard
                // edge.
                if (B.bValid && (A.Normal | B.Normal) > JoinLimit)
                {
                    // The join counts at the two ends of this edge and nowhere else, so the same
                    // two faces can be smooth at one vertex and separate at another.
                    VertexJoinPairs.push_back({EdgeKey / EdgeKeyVertexStride, {FaceA, FaceB}});
                    VertexJoinPairs.push_back({EdgeKey % EdgeKeyVertexStride, {FaceA, FaceB}});
                }
            }
        }
        EdgeBegin = EdgeEnd;
    }

    FGroupedLists<int32> FacesByVertex;
    FacesByVertex.Build(VertexCount, VertexFacePairs);
    FGroupedLists<std::pair<int32, int32>> JoinsByVertex;
    JoinsByVertex.Build(VertexCount, VertexJoinPairs);

    // Per vertex, faces joined through shallow edges share one area-weighted normal.
    FDisjointSets Groups;
    // Maps a face to its position in the current vertex's face list, which keeps the sets as small
    // as that list instead of as large as the object.
    std::vector<int32> SlotOfFace(FaceCount, INDEX_NONE);
    std::vector<FVector> GroupSums;
    for (std::size_t VertexIndex = 0; VertexIndex < VertexCount; ++VertexIndex)
    {
        const std::span<const int32> VertexFaces = FacesByVertex.Of(VertexIndex);
        if (VertexFaces.empty())
        {
            continue;
        }
        for (std::size_t Slot = 0; Slot < VertexFaces.size(); ++Slot)
        {
            SlotOfFace[static_cast<std::size_t>(VertexFaces[Slot])] = static_cast<int32>(Slot);
        }
        Groups.Reset(VertexFaces.size());
        for (const auto& [FaceA, FaceB] : JoinsByVertex.Of(VertexIndex))
        {
            // Both faces have a slot here, because a face that contributes an edge also lists both
            // of its ends. Joins chain: if A joins B and B joins C, all three share a normal even
            // when A and C differ by more than the limit.
            Groups.Join(SlotOfFace[static_cast<std::size_t>(FaceA)], SlotOfFace[static_cast<std::size_t>(FaceB)]);
        }
        GroupSums.assign(VertexFaces.size(), FVector(0.0, 0.0, 0.0));
        for (std::size_t Slot = 0; Slot < VertexFaces.size(); ++Slot)
        {
            // Raw is as long as twice the face's area, so a face of area 4 pulls the result four
            // times as hard as one of area 1.
            GroupSums[static_cast<std::size_t>(Groups.Find(static_cast<int32>(Slot)))] +=
                FaceNormals[static_cast<std::size_t>(VertexFaces[Slot])].Raw;
        }
        for (std::size_t Slot = 0; Slot < VertexFaces.size(); ++Slot)
        {
            const std::size_t FaceIndex = static_cast<std::size_t>(VertexFaces[Slot]);
            const FVector& Sum = GroupSums[static_cast<std::size_t>(Groups.Find(static_cast<int32>(Slot)))];
            // Faces pointing opposite ways can cancel out; each then falls back to its own normal.
            const FVector GroupNormal =
                Sum.SizeSquared() < UnitLengthTolerance ? FaceNormals[FaceIndex].Normal : Sum.GetSafeNormal();
            const std::vector<uint16>& Indices = Object.Faces[FaceIndex].VertexIndices;
            // Scans the whole face because it may list the vertex more than once, and all those
            // corners need the group's normal.
            for (std::size_t Corner = 0; Corner < Indices.size(); ++Corner)
            {
                if (Indices[Corner] == VertexIndex)
                {
                    OutNormals[OutFaceStarts[FaceIndex] + Corner] = GroupNormal;
                }
            }
            // Clears just the entries this vertex set, which is cheaper than refilling the array
            // for each vertex.
            SlotOfFace[FaceIndex] = INDEX_NONE;
        }
    }
}
} // namespace

// [BUFFERS]
void FMeshTriangleBuffers::Reset()
{
    FMeshSectionArrays::Reset();
    Bounds = FBox();
}

// [SMOOTHING]
void FQuorlMeshObject::ComputeSmoothedNormals(const FQuorlMeshObject& Object, std::span<const FVector> Positions,
                                              bool bOrientUpward, float AngleLimitDegrees,
                                              std::vector<std::vector<FVector>>& OutNormals)
{
    std::vector<FVector> Normals;
    std::vector<uint32> FaceStarts;
    ComputeSmoothedNormalsFlat(Object, Positions, bOrientUpward, AngleLimitDegrees, Normals, FaceStarts);
    // Inner lists match their face's VertexIndices in length, so callers can index them by corner
    // even for lines and faces with bad indices.
    OutNormals.resize(Object.Faces.size());
    for (std::size_t FaceIndex = 0; FaceIndex < Object.Faces.size(); ++FaceIndex)
    {
        OutNormals[FaceIndex].assign(Normals.begin() + FaceStarts[FaceIndex],
                                     Normals.begin() + FaceStarts[FaceIndex + 1]);
    }
}

// [FACES]
void FQuorlMeshObject::AppendFace(const FQuorlMeshObject& Object, const FQuorlMeshFace& Face,
                                  std::span<const FVector> FaceNormals, const std::vector<FColor>* Palette,
                                  float UnitsPerCm, float Scale, bool bTwoSided, const FLinearColor& FallbackColor,
                                  FMeshTriangleBuffers& Buffers)
{
    const std::size_t CornerCount = Face.VertexIndices.size();
    // A face with one corner or none has nothing to draw.
    if (CornerCount < 2)
    {
        return;
    }
    const bool bTextured = Face.Kind == FQuorlFaceKind::Textured || Face.Kind == FQuorlFaceKind::TexturedExtended;
    // The palette applies to untextured faces alone. A missing palette or an index beyond its end
    // also gives the fallback colour.
    const FLinearColor Color = (!bTextured && Palette != nullptr && Face.ColorIndex < Palette->size())
                                   ? FLinearColor((*Palette)[Face.ColorIndex])
                                   : FallbackColor;
    const std::size_t VertexCount = Object.Vertices.size();

    if (CornerCount == 2)
    {
        // A line becomes two crossed ribbons, each drawn from both sides.
        const uint16 StartIndex = Face.VertexIndices[0];
        const uint16 EndIndex = Face.VertexIndices[1];
        if (StartIndex >= VertexCount || EndIndex >= VertexCount)
        {
            return;
        }
        // The width follows the scale: at Scale 2 a ribbon reaches 5 cm to either side of the
        // line. FaceNormals and bTwoSided play no part for lines.
        AppendCrossedRibbons(Buffers, ScaledPosition(Object.Vertices[StartIndex], UnitsPerCm, Scale),
                             ScaledPosition(Object.Vertices[EndIndex], UnitsPerCm, Scale),
                             static_cast<double>(LineHalfWidthCm * Scale), Color);
        return;
    }

    // Marks where this face's vertices begin, both as the base of the fan's indices and as the
    // point to return to if too few corners survive.
    const std::size_t FirstVertex = Buffers.Positions.size();
    for (std::size_t Corner = 0; Corner < CornerCount; ++Corner)
    {
        const uint16 VertexIndex = Face.VertexIndices[Corner];
        if (VertexIndex >= VertexCount)
        {
            continue;
        }
        const FVector Position = ScaledPosition(Object.Vertices[VertexIndex], UnitsPerCm, Scale);
        Buffers.Positions.push_back(Position);
        Buffers.UV0.emplace_back(0.0, 0.0);
        Buffers.Colors.push_back(Color);
        Buffers.Tangents.emplace_back(FVector(1.0, 0.0, 0.0));
        // Indexed by the corner's place in the face, not by how many vertices were added, so a
        // skipped corner does not shift the normals after it.
        Buffers.Normals.push_back(Corner < FaceNormals.size() ? FaceNormals[Corner] : UpDirection);
        Buffers.Bounds += Position;
    }
    const std::size_t Appended = Buffers.Positions.size() - FirstVertex;
    // Skipped indices can leave fewer than three corners. The vertices are taken back before any
    // triangle refers to them.
    if (Appended < 3)
    {
        Buffers.TruncateVertices(FirstVertex);
        return;
    }
    // The fan runs over the corners that were kept: a pentagon with one bad index is drawn as a
    // quad of two triangles, or four when two-sided.
    AppendFanTriangles(Buffers.Triangles, static_cast<int32>(FirstVertex), static_cast<int32>(Appended), bTwoSided);
}

// [BUILDING]
void FQuorlMeshObject::BuildTriangleBuffers(const std::vector<FColor>* Palette, float UnitsPerCm, float Scale,
                                            bool bTwoSided, const FLinearColor& FallbackColor,
                                            FMeshTriangleBuffers& OutBuffers) const
{
    // With no secondary buffer, faces of the Secondary kind go into OutBuffers like the rest, and
    // the last argument has no effect.
    BuildTriangleBuffersWithSecondary(Palette, UnitsPerCm, Scale, bTwoSided, FallbackColor, OutBuffers, nullptr, false);
}

void FQuorlMeshObject::BuildTriangleBuffersWithSecondary(const std::vector<FColor>* Palette, float UnitsPerCm,
                                                         float Scale, bool bTwoSided, const FLinearColor& FallbackColor,
                                                         FMeshTriangleBuffers& OutPrimary,
                                                         FMeshTriangleBuffers* OutSecondary,
                                                         bool bFirstSecondaryFaceOnly) const
{
    // Both outputs are emptied up front, so buffers can be reused between objects and an object
    // without faces leaves them empty.
    OutPrimary.Reset();
    if (OutSecondary != nullptr)
    {
        OutSecondary->Reset();
    }
    // Zero, negative and NaN values all fail the comparison and give the default.
    const float EffectiveUnitsPerCm = UnitsPerCm > 0.0f ? UnitsPerCm : DefaultQuorlUnitsPerCm;

    // Kept parallel to Vertices, so face indices apply to both. These positions feed the
    // smoothing; AppendFace computes its own from the same integers and scale.
    std::vector<FVector> Positions;
    Positions.reserve(Vertices.size());
    for (const FIntVector& Vertex : Vertices)
    {
        Positions.push_back(ScaledPosition(Vertex, EffectiveUnitsPerCm, Scale));
    }
    std::vector<FVector> Normals;
    std::vector<uint32> FaceStarts;
    // Runs over all faces before they are split between the buffers, so primary and secondary
    // faces that share a shallow edge are still shaded as one surface.
    ComputeSmoothedNormalsFlat(*this, Positions, false, BuilderSmoothingAngleDegrees, Normals, FaceStarts);

    bool bSecondaryFaceSent = false;
    for (std::size_t FaceIndex = 0; FaceIndex < Faces.size(); ++FaceIndex)
    {
        const FQuorlMeshFace& Face = Faces[FaceIndex];
        const std::span<const FVector> FaceNormals(Normals.data() + FaceStarts[FaceIndex],
                                                   FaceStarts[FaceIndex + 1] - FaceStarts[FaceIndex]);
        if (OutSecondary != nullptr && Face.Kind == FQuorlFaceKind::Secondary)
        {
            // Later secondary faces are dropped altogether rather than moved to the primary
            // buffer.
            if (bFirstSecondaryFaceOnly && bSecondaryFaceSent)
            {
                continue;
            }
            bSecondaryFaceSent = true;
            // Secondary faces get one-sided triangles whatever bTwoSided says.
            AppendFace(*this, Face, FaceNormals, Palette, EffectiveUnitsPerCm, Scale, false, FallbackColor,
                       *OutSecondary);
        }
        else
        {
            AppendFace(*this, Face, FaceNormals, Palette, EffectiveUnitsPerCm, Scale, bTwoSided, FallbackColor,
                       OutPrimary);
        }
    }
}
