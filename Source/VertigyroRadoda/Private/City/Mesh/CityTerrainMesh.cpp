/*
 * Builds the ground as separate quads and then hides their seams. The builder takes city tiles and
 * ring tiles through one routine that picks the low, high or water buffer and pushes, vertex by
 * vertex, the matching flags, fades, shore weights and corner indices; the later steps rely on
 * these arrays staying parallel to the positions. Smoothing belongs after the last tile, because
 * it sums the face normals of all three buffers before it replaces any. The detail-noise step only
 * needs the colours and fades, so it can run before or after smoothing.
 */
#include "City/Mesh/CityTerrainMesh.h"

#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "Core/Math/MathUtility.h"
#include "OriginalData/City/CityFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Atlas cells are sampled this far inside their border so neighbouring cells never bleed in.
constexpr float CellInset = 0.001953125f;
// 63/512, so a cell 1/8 (64/512) wide is sampled from 1/512 to 63/512.
constexpr float CellFarEdge = 0.123046875f;
constexpr int32 AtlasCellsPerRow = 8;
constexpr int32 AtlasCellCount = 64;
// Class codes of the high atlas start here.
constexpr uint8 HighAtlasFirstClass = 64;
// Tiles with building codes from here on are built up and keep their face normal.
constexpr uint8 FirstBuiltBuildingCode = 14;
// Tiles up to this building code lie under bridge decks and take the stamped deck heights.
constexpr uint8 LastDeckGroundBuildingCode = 13;

constexpr float NormalTolerance = 1e-8f;
constexpr double NormalComponentEpsilon = 1e-4;

// The test for a usable direction: a normal with no component above Epsilon in magnitude counts as
// none, and callers then keep a fallback.
bool HasComponentAbove(const FVector& Vector, double Epsilon)
{
    return std::fabs(Vector.X) > Epsilon || std::fabs(Vector.Y) > Epsilon || std::fabs(Vector.Z) > Epsilon;
}
} // namespace

// Section: tile quads

void AppendTerrainTileQuad(int32 X, int32 Y, float TileSize, float HalfExtent, float H00, float H10, float H11,
                           float H01, int32 Class, FCityMeshBuffer& Buffer)
{
    const float X0 = static_cast<float>(X) * TileSize - HalfExtent;
    const float X1 = static_cast<float>(X + 1) * TileSize - HalfExtent;
    // World y runs against tile y, so row 0 lies at +HalfExtent and Y1 is below Y0.
    const float Y0 = HalfExtent - static_cast<float>(Y) * TileSize;
    const float Y1 = HalfExtent - static_cast<float>(Y + 1) * TileSize;

    const int32 Cell = std::clamp(Class, 0, AtlasCellCount - 1);
    const float CellU = static_cast<float>(Cell % AtlasCellsPerRow) / 8.0f;
    // Atlas rows count down from the top of v: class 10 is column 2 of row 1, which gives CellU
    // 0.25 and CellV 0.75.
    const float CellV = static_cast<float>(7 - Cell / AtlasCellsPerRow) / 8.0f;
    const float U0 = CellU + CellInset;
    const float U1 = CellU + CellFarEdge;
    const float VNear = CellV + CellFarEdge;
    const float VFar = CellV + CellInset;

    // The normal of the first triangle, from the slope along x (H10 - H00) and along y (H11 -
    // H10); H01 has no say, so on a warped tile the second triangle is shaded with the first one's
    // normal. With a 400 cm tile rising 200 cm along x this is (-80000, 0, 160000), normalised
    // about (-0.447, 0, 0.894).
    const FVector FaceNormal(-(H10 - H00) * TileSize, (H11 - H10) * TileSize, TileSize * TileSize);
    FVector Normal = FaceNormal.GetSafeNormal(NormalTolerance);
    if (!HasComponentAbove(Normal, NormalComponentEpsilon))
    {
        Normal = FVector(0.0, 0.0, 1.0);
    }

    // Taken before the insertion, since the indices below count from the quad's first vertex.
    const int32 First = static_cast<int32>(Buffer.Positions.size());
    Buffer.Positions.insert(Buffer.Positions.end(),
                            {FVector(X0, Y0, H00), FVector(X1, Y0, H10), FVector(X1, Y1, H11), FVector(X0, Y1, H01)});
    Buffer.UV0.insert(Buffer.UV0.end(),
                      {FVector2D(U0, VNear), FVector2D(U1, VNear), FVector2D(U1, VFar), FVector2D(U0, VFar)});
    for (int32 Corner = 0; Corner < 4; ++Corner)
    {
        Buffer.Normals.push_back(Normal);
        Buffer.Colors.push_back(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
        Buffer.Tangents.push_back(FProcMeshTangent(FVector(1.0, 0.0, 0.0), false));
    }
    Buffer.Triangles.insert(Buffer.Triangles.end(), {First, First + 1, First + 2, First, First + 2, First + 3});
    Buffer.TriangleCount += 2;
}

namespace
{
// A ring counts only when it is larger than the city and its corner grid has exactly (Size + 1)
// squared entries. Every choice between ring and city goes through this test, so the corner
// square, the reserved sizes and the ring pass agree.
bool HasUsableRing(const FCityMapExtensionRing* Ring)
{
    return Ring && Ring->ExtensionTiles > 0 && Ring->Size > CityTilesPerSide &&
           Ring->CornerHeights.size() == static_cast<std::size_t>(Ring->Size + 1) * (Ring->Size + 1);
}

// The corners the quads use: those of the ring square, or of the city without a ring.
int32 FirstCornerOf(const FCityTerrainView& View)
{
    return HasUsableRing(View.Ring) ? View.Ring->Origin : 0;
}

int32 LastCornerOf(const FCityTerrainView& View)
{
    return HasUsableRing(View.Ring) ? View.Ring->Origin + View.Ring->Size : CityCornersPerSide - 1;
}
} // namespace

// Inputs is a copy, but its spans still point at the caller's height arrays, which must outlive
// the builder. Without a ring the corners run from 0 to 128, so CornerSide is 129.
FCityTerrainMeshBuilder::FCityTerrainMeshBuilder(const FCityTerrainInputs& InInputs)
    : Inputs(InInputs), HalfExtent(64.0f * InInputs.TileSize), FirstCorner(FirstCornerOf(InInputs.View)),
      CornerSide(LastCornerOf(InInputs.View) - FirstCornerOf(InInputs.View) + 1),
      Distances(InInputs.View, FirstCornerOf(InInputs.View), LastCornerOf(InInputs.View))
{
    // A city with its ring is some hundred thousand tiles: room up front saves copying as the
    // buffers grow, and room a buffer never uses is never touched.
    const std::size_t Tiles = HasRing() ? static_cast<std::size_t>(Inputs.View.Ring->Size) * Inputs.View.Ring->Size
                                        : static_cast<std::size_t>(CityTileCount);
    for (FCityMeshBuffer* Mesh : {&Buffers.Low.Mesh, &Buffers.High.Mesh, &Buffers.Water.Mesh})
    {
        Mesh->Positions.reserve(4 * Tiles);
        Mesh->Normals.reserve(4 * Tiles);
        Mesh->UV0.reserve(4 * Tiles);
        Mesh->Colors.reserve(4 * Tiles);
        Mesh->Tangents.reserve(4 * Tiles);
        Mesh->Triangles.reserve(6 * Tiles);
    }
    for (FCityTerrainSectionBuffer* Terrain : {&Buffers.Low, &Buffers.High})
    {
        Terrain->BuiltFlags.reserve(4 * Tiles);
        Terrain->NoiseFades.reserve(4 * Tiles);
    }
    Buffers.Water.ShoreWeights.reserve(4 * Tiles);
    for (std::vector<int32>& Corners : VertexCorners)
    {
        Corners.reserve(4 * Tiles);
    }
    // NaN marks a corner whose value has not been asked for yet; zero would not do, as it is a
    // valid fade and a valid weight.
    NoiseFades.assign(static_cast<std::size_t>(CornerSide) * CornerSide, std::numeric_limits<float>::quiet_NaN());
    ShoreWeights.assign(NoiseFades.size(), std::numeric_limits<float>::quiet_NaN());
}

// Computes a corner's fade on first use and stores it through the reference, so the other quads
// meeting there read it back. Subtracting FirstCorner keeps the index non-negative when the square
// starts at negative coordinates; without a ring, corner (3, 2) is entry 3 + 129 * 2 = 261. The
// corner must lie inside the square.
float FCityTerrainMeshBuilder::NoiseFadeAt(int32 CornerX, int32 CornerY)
{
    float& Fade = NoiseFades[static_cast<std::size_t>((CornerX - FirstCorner) + CornerSide * (CornerY - FirstCorner))];
    if (std::isnan(Fade))
    {
        Fade = Distances.GetTerrainNoiseFade(CornerX, CornerY, Inputs.NoiseWaterFadeTiles, Inputs.NoisePadFadeTiles);
    }
    return Fade;
}

// The same lazy cache as NoiseFadeAt, asked only for vertices of water quads.
float FCityTerrainMeshBuilder::ShoreWeightAt(int32 CornerX, int32 CornerY)
{
    float& Weight =
        ShoreWeights[static_cast<std::size_t>((CornerX - FirstCorner) + CornerSide * (CornerY - FirstCorner))];
    if (std::isnan(Weight))
    {
        Weight = Distances.GetLandDistanceFactor(CornerX, CornerY, Inputs.ShoreRampTiles);
    }
    return Weight;
}

bool FCityTerrainMeshBuilder::HasRing() const
{
    return HasUsableRing(Inputs.View.Ring);
}

void FCityTerrainMeshBuilder::AppendCityTile(int32 X, int32 Y)
{
    // A negative index wraps to a huge unsigned value and so fails the size checks below.
    const std::size_t TileIndex = static_cast<std::size_t>(X + CityTilesPerSide * Y);
    if (TileIndex >= Inputs.View.ClassMap.size() || TileIndex >= Inputs.View.Tiles.size() ||
        Inputs.CornerGrid.size() != static_cast<std::size_t>(CityCornerCount))
    {
        return;
    }
    const uint8 Class = Inputs.View.ClassMap[TileIndex];
    const uint8 BuildingCode = Inputs.View.Tiles[TileIndex].BuildingCode;
    // Deck heights are used only when there is one for every corner of the grid; an empty or
    // mismatched span leaves the tile on its terrain heights.
    const bool bTakesDeckHeights =
        BuildingCode <= LastDeckGroundBuildingCode && Inputs.DeckCornerHeights.size() == Inputs.CornerGrid.size();
    const int32 CornerXs[4] = {X, X + 1, X + 1, X};
    const int32 CornerYs[4] = {Y, Y, Y + 1, Y + 1};
    float Heights[4];
    for (int32 Corner = 0; Corner < 4; ++Corner)
    {
        const int32 Index =
            CityCornerIndex(std::min(CornerXs[Corner], CityCornersPerSide - 1), std::min(CornerYs[Corner], 128));
        // The lowest float stands for no deck, so a tile can mix the two sources: corners with a
        // stamped height follow the deck, the others the scaled terrain.
        const float Deck = bTakesDeckHeights ? Inputs.DeckCornerHeights[Index] : std::numeric_limits<float>::lowest();
        Heights[Corner] =
            Deck > std::numeric_limits<float>::lowest()
                ? Deck
                : static_cast<float>(Inputs.CornerGrid[Index]) * Inputs.HeightScale / CityHeightUnitsPerLevel;
    }
    // The order of Heights follows CornerXs and CornerYs: (x, y), (x + 1, y), (x + 1, y + 1), (x,
    // y + 1). AppendTile and the quad expect exactly this order.
    AppendTile(X, Y, Class, Inputs.bSeparateWater && IsWaterTileClass(Class), BuildingCode >= FirstBuiltBuildingCode,
               Heights);
}

void FCityTerrainMeshBuilder::AppendRingTiles()
{
    if (!HasRing())
    {
        return;
    }
    const FCityMapExtensionRing& Ring = *Inputs.View.Ring;
    for (int32 Y = Ring.Origin; Y < Ring.Origin + Ring.Size; ++Y)
    {
        for (int32 X = Ring.Origin; X < Ring.Origin + Ring.Size; ++X)
        {
            if (X >= 0 && X < CityTilesPerSide && Y >= 0 && Y < CityTilesPerSide)
            {
                // Jumps over the city in one step: the loop's increment then continues at X = 128,
                // the first ring column past it.
                X = CityTilesPerSide - 1;
                continue;
            }
            const int32 TileIndex = Ring.TileIndex(X, Y);
            const uint8 Class = Ring.Classes[TileIndex];
            const bool bWater = Inputs.bSeparateWater && (Ring.WaterFlags[TileIndex] != 0 || IsWaterTileClass(Class));
            // Ring heights go in as they are, without the HeightScale conversion the city's grid
            // needs.
            const float Heights[4] = {
                Ring.CornerHeights[Ring.CornerIndex(X, Y)], Ring.CornerHeights[Ring.CornerIndex(X + 1, Y)],
                Ring.CornerHeights[Ring.CornerIndex(X + 1, Y + 1)], Ring.CornerHeights[Ring.CornerIndex(X, Y + 1)]};
            AppendTile(X, Y, Class, bWater, false, Heights);
        }
    }
}

void FCityTerrainMeshBuilder::AppendTile(int32 X, int32 Y, uint8 Class, bool bWater, bool bBuilt,
                                         const float (&Heights)[4])
{
    const int32 CornerXs[4] = {X, X + 1, X + 1, X};
    const int32 CornerYs[4] = {Y, Y, Y + 1, Y + 1};
    // Stores one corner index per vertex in the order the quad pushes its vertices. SmoothNormals
    // looks corners up by vertex index, so each appended quad needs exactly one call on the list
    // of its own buffer.
    auto RecordCorners = [&](std::vector<int32>& Corners)
    {
        for (int32 Corner = 0; Corner < 4; ++Corner)
        {
            Corners.push_back((CornerXs[Corner] - FirstCorner) + CornerSide * (CornerYs[Corner] - FirstCorner));
        }
    };
    // Water is settled before the atlas choice, so a water tile with a code of 64 or more still
    // goes to the water buffer, and it gets shore weights instead of built flags and noise fades.
    if (bWater)
    {
        AppendTerrainTileQuad(X, Y, Inputs.TileSize, HalfExtent, Heights[0], Heights[1], Heights[2], Heights[3], Class,
                              Buffers.Water.Mesh);
        for (int32 Corner = 0; Corner < 4; ++Corner)
        {
            Buffers.Water.ShoreWeights.push_back(ShoreWeightAt(CornerXs[Corner], CornerYs[Corner]));
        }
        RecordCorners(VertexCorners[2]);
        return;
    }
    const bool bHigh = Class >= HighAtlasFirstClass && Inputs.bUseHighTerrain;
    FCityTerrainSectionBuffer& Target = bHigh ? Buffers.High : Buffers.Low;
    // Class 70 is cell 6 of either atlas: 70 - 64 in the high one, or 70 mod 64 in the low one
    // when no high atlas is used.
    const int32 Cell = bHigh ? Class - HighAtlasFirstClass : Class % AtlasCellCount;
    AppendTerrainTileQuad(X, Y, Inputs.TileSize, HalfExtent, Heights[0], Heights[1], Heights[2], Heights[3], Cell,
                          Target.Mesh);
    for (int32 Corner = 0; Corner < 4; ++Corner)
    {
        Target.BuiltFlags.push_back(bBuilt ? 1 : 0);
        Target.NoiseFades.push_back(NoiseFadeAt(CornerXs[Corner], CornerYs[Corner]));
    }
    RecordCorners(VertexCorners[bHigh ? 1 : 0]);
}

// Works in two passes, first summing the face normals per corner and rounded height over all three
// buffers, then writing the normalised sums back. Face normals have unit length, so each quad
// weighs the same: (-0.447, 0, 0.894) and (0, 0, 1) meet as about (-0.230, 0, 0.973). A second
// call would sum normals that are already smoothed and blur them further.
void FCityTerrainMeshBuilder::SmoothNormals()
{
    FCityMeshBuffer* const Meshes[3] = {&Buffers.Low.Mesh, &Buffers.High.Mesh, &Buffers.Water.Mesh};
    const std::vector<uint8>* const Flags[3] = {&Buffers.Low.BuiltFlags, &Buffers.High.BuiltFlags, nullptr};
    bool bOnCorners = Inputs.TileSize >= 2.0f;
    for (int32 Buffer = 0; Buffer < 3; ++Buffer)
    {
        // Buffers is public, so vertices may have been added without a recorded corner. Indexing
        // VertexCorners by vertex would then go wrong, and the position-keyed version takes over.
        bOnCorners = bOnCorners && VertexCorners[Buffer].size() == Meshes[Buffer]->Positions.size() &&
                     Meshes[Buffer]->Normals.size() == Meshes[Buffer]->Positions.size();
    }
    // Below 2 cm a tile no longer keeps its corners apart once positions are rounded to centimetres.
    if (!bOnCorners)
    {
        SmoothTerrainNormals(Buffers);
        return;
    }
    // Vertices of one corner share x and y; the heights met there (land, water, a deck) are few.
    struct FHeightSum
    {
        int32 RoundedZ = 0;
        int32 Next = INDEX_NONE;
        FVector Sum = FVector::ZeroVector;
    };
    // Each corner heads a linked list of its heights, with the nodes in Sums. The links are
    // indices rather than pointers because Sums may move when it grows.
    std::vector<int32> FirstAtCorner(static_cast<std::size_t>(CornerSide) * CornerSide, INDEX_NONE);
    std::vector<FHeightSum> Sums;
    Sums.reserve(FirstAtCorner.size() + 1024);
    auto FindSum = [&](int32 Corner, const FVector& Position, bool bAdd) -> FHeightSum*
    {
        const int32 RoundedZ = MakeSmoothNormalKey(Position).Z;
        // Link points at the index that leads to the next node, first the corner's head and then a
        // node's Next, so a new node can be hooked on without treating an empty list separately.
        int32* Link = &FirstAtCorner[static_cast<std::size_t>(Corner)];
        for (; *Link != INDEX_NONE; Link = &Sums[static_cast<std::size_t>(*Link)].Next)
        {
            if (Sums[static_cast<std::size_t>(*Link)].RoundedZ == RoundedZ)
            {
                return &Sums[static_cast<std::size_t>(*Link)];
            }
        }
        if (!bAdd)
        {
            return nullptr;
        }
        *Link = static_cast<int32>(Sums.size());
        // The link is written before this call because growing Sums can move the node that holds
        // it. The old size is the index the new node gets. The returned pointer holds only until
        // the next node is added.
        return &Sums.emplace_back(FHeightSum{RoundedZ, INDEX_NONE, FVector::ZeroVector});
    };
    for (int32 Buffer = 0; Buffer < 3; ++Buffer)
    {
        const FCityMeshBuffer& Mesh = *Meshes[Buffer];
        for (std::size_t Index = 0; Index < Mesh.Positions.size(); ++Index)
        {
            // Built vertices are summed here too; their flag only matters in the second pass. With
            // bAdd set the result is never null.
            FindSum(VertexCorners[Buffer][Index], Mesh.Positions[Index], true)->Sum += Mesh.Normals[Index];
        }
    }
    for (int32 Buffer = 0; Buffer < 3; ++Buffer)
    {
        FCityMeshBuffer& Mesh = *Meshes[Buffer];
        for (std::size_t Index = 0; Index < Mesh.Positions.size(); ++Index)
        {
            if (Flags[Buffer] && Index < Flags[Buffer]->size() && (*Flags[Buffer])[Index] != 0)
            {
                continue;
            }
            const FHeightSum* Sum = FindSum(VertexCorners[Buffer][Index], Mesh.Positions[Index], false);
            const FVector Smoothed = Sum ? Sum->Sum.GetSafeNormal(NormalTolerance) : FVector::ZeroVector;
            // Opposing normals can cancel out; the vertex then keeps its face normal.
            if (HasComponentAbove(Smoothed, NormalComponentEpsilon))
            {
                Mesh.Normals[Index] = Smoothed;
            }
        }
    }
}

// Section: smooth normals

void FCitySmoothNormalMap::Reserve(std::size_t InCount)
{
    std::size_t Capacity = 16;
    while (Capacity < 2 * InCount)
    {
        Capacity *= 2;
    }
    if (Capacity <= Slots.size())
    {
        return;
    }
    std::vector<FSlot> Old = std::move(Slots);
    Slots.assign(Capacity, FSlot());
    Count = 0;
    for (const FSlot& Slot : Old)
    {
        if (Slot.bUsed)
        {
            Add(Slot.Key, Slot.Sum);
        }
    }
}

namespace
{
// Each step can be undone (a shifted xor or a product with an odd number modulo 2^64), so
// different inputs stay different until the caller masks the result.
uint64 MixBits(uint64 Value)
{
    Value = (Value ^ (Value >> 30)) * 0xBF58476D1CE4E5B9ull;
    Value = (Value ^ (Value >> 27)) * 0x94D049BB133111EBull;
    return Value ^ (Value >> 31);
}

} // namespace

// Masking with size - 1 works as a modulo only for a power of two, and the table must not be
// empty. The casts through uint32 stop a negative coordinate from spreading its sign into the
// upper half.
std::size_t FCitySmoothNormalMap::FirstSlot(const FIntVector& Key) const
{
    // Positions lie on multiples of the tile size, so every bit has to reach the low ones.
    const uint64 Key64 = (static_cast<uint64>(static_cast<uint32>(Key.X)) << 32) ^ static_cast<uint32>(Key.Y) ^
                         static_cast<uint64>(static_cast<uint32>(Key.Z)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(MixBits(Key64)) & (Slots.size() - 1);
}

void FCitySmoothNormalMap::Add(const FIntVector& Key, const FVector& Normal)
{
    // Keeps the table at most half full, so a probe always ends at a free slot. The ninth entry of
    // a 16-slot table needs 18 and doubles it to 32; an empty table gets its first 16 slots here.
    if (2 * (Count + 1) > Slots.size())
    {
        Reserve(Count + 1);
    }
    for (std::size_t Index = FirstSlot(Key);; Index = (Index + 1) & (Slots.size() - 1))
    {
        FSlot& Slot = Slots[Index];
        if (!Slot.bUsed)
        {
            Slot = FSlot{Key, Normal, true};
            ++Count;
            return;
        }
        if (Slot.Key == Key)
        {
            Slot.Sum += Normal;
            return;
        }
    }
}

// Probes from the key's first slot and stops at the first free one, which proves the key absent
// because entries are never removed. A later Add may grow the table and leave the returned pointer
// dangling.
const FVector* FCitySmoothNormalMap::Find(const FIntVector& Key) const
{
    if (Slots.empty())
    {
        return nullptr;
    }
    for (std::size_t Index = FirstSlot(Key);; Index = (Index + 1) & (Slots.size() - 1))
    {
        const FSlot& Slot = Slots[Index];
        if (!Slot.bUsed)
        {
            return nullptr;
        }
        if (Slot.Key == Key)
        {
            return &Slot.Sum;
        }
    }
}

// Floor of the value plus a half sends halves upward on both sides of zero: 10.5 becomes 11 and
// -10.5 becomes -10, so the rounding steps stay even across the origin.
FIntVector MakeSmoothNormalKey(const FVector& Position)
{
    return FIntVector(static_cast<int32>(std::floor(Position.X + 0.5)),
                      static_cast<int32>(std::floor(Position.Y + 0.5)),
                      static_cast<int32>(std::floor(Position.Z + 0.5)));
}

void AccumulateSmoothNormals(const FCityMeshBuffer& Buffer, FCitySmoothNormalMap& Map)
{
    // The shorter array sets the limit, so positions without a normal are left out.
    const std::size_t Count = std::min(Buffer.Positions.size(), Buffer.Normals.size());
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        Map.Add(MakeSmoothNormalKey(Buffer.Positions[Index]), Buffer.Normals[Index]);
    }
}

void ApplySmoothNormals(FCityMeshBuffer& Buffer, const std::vector<uint8>* Flags, const FCitySmoothNormalMap& Map)
{
    const std::size_t Count = std::min(Buffer.Positions.size(), Buffer.Normals.size());
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        // Vertices past the end of a shorter flag list count as unflagged and are smoothed.
        if (Flags && Index < Flags->size() && (*Flags)[Index] != 0)
        {
            continue;
        }
        const FVector* Sum = Map.Find(MakeSmoothNormalKey(Buffer.Positions[Index]));
        if (!Sum)
        {
            continue;
        }
        const FVector Smoothed = Sum->GetSafeNormal(NormalTolerance);
        if (HasComponentAbove(Smoothed, NormalComponentEpsilon))
        {
            Buffer.Normals[Index] = Smoothed;
        }
    }
}

void SmoothTerrainNormals(FCityTerrainBuffers& Buffers)
{
    // The reserved size is only an estimate, as the map grows when more positions turn up. All
    // three buffers have to be summed before the first is written, or smoothed normals would enter
    // the sums.
    FCitySmoothNormalMap Map;
    // Most corners are shared by four quads.
    Map.Reserve(
        (Buffers.Low.Mesh.Positions.size() + Buffers.High.Mesh.Positions.size() + Buffers.Water.Mesh.Positions.size()) /
            3 +
        16);
    AccumulateSmoothNormals(Buffers.Low.Mesh, Map);
    AccumulateSmoothNormals(Buffers.High.Mesh, Map);
    AccumulateSmoothNormals(Buffers.Water.Mesh, Map);
    ApplySmoothNormals(Buffers.Low.Mesh, &Buffers.Low.BuiltFlags, Map);
    ApplySmoothNormals(Buffers.High.Mesh, &Buffers.High.BuiltFlags, Map);
    ApplySmoothNormals(Buffers.Water.Mesh, nullptr, Map);
}

// Section: detail noise and sections

void ApplyTerrainDetailNoiseColors(FCityTerrainBuffers& Buffers)
{
    for (FCityTerrainSectionBuffer* Terrain : {&Buffers.Low, &Buffers.High})
    {
        // Without one fade per colour the buffer keeps the white its quads were made with. Water
        // has no fades and is not touched.
        if (Terrain->Mesh.Colors.empty() || Terrain->Mesh.Colors.size() != Terrain->NoiseFades.size())
        {
            continue;
        }
        for (std::size_t Index = 0; Index < Terrain->Mesh.Colors.size(); ++Index)
        {
            const float Fade = Terrain->NoiseFades[Index];
            Terrain->Mesh.Colors[Index] = FLinearColor(Fade, Fade, Fade, 1.0f);
        }
    }
}
