#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <vector>

struct FCityTile;

// The procedural margin around the city: ExtensionTiles (W) tiles on every side, coded like the
// tile class map, with its own corner heights in centimetres. Near the city its water, shores and
// hills follow the nearest city edge; further out they fade into value noise.
//
// The ring square spans Origin .. Origin + Size - 1 on both axes (Origin = -W, Size = 2W + 128)
// and holds the city's own codes at 0..127.
struct FCityMapExtensionRing
{
    static constexpr int32 MaxExtensionTiles = 256;

    int32 ExtensionTiles = 0;
    int32 Origin = 0;
    int32 Size = 0;
    // (Size + 1)^2 corners at (x - Origin) + (Size + 1) (y - Origin).
    std::vector<float> CornerHeights;
    // Mean surface height of the city's water tiles, cm.
    float WaterLevel = 0.0f;
    // Size^2 class codes at (x - Origin) + Size (y - Origin).
    std::vector<uint8> Classes;
    // Size^2 flags, 1 where the tile counts as water.
    std::vector<uint8> WaterFlags;

    bool Contains(int32 X, int32 Y) const
    {
        return X >= Origin && X < Origin + Size && Y >= Origin && Y < Origin + Size;
    }
    int32 TileIndex(int32 X, int32 Y) const { return (X - Origin) + Size * (Y - Origin); }
    int32 CornerIndex(int32 X, int32 Y) const { return (X - Origin) + (Size + 1) * (Y - Origin); }
};

// What the edge samples of one ring tile or corner add up.
struct FCityRingEdgeAccumulator
{
    float LandWeight = 0.0f;
    float BandSum = 0.0f;
    float HeightSum = 0.0f;
    float WeightSum = 0.0f;
};

// Which city edge a ring cell takes after.
enum class ECityRingEdgeSide : int32
{
    FirstRow = 0,
    LastRow = 1,
    FirstColumn = 2,
    LastColumn = 3,
};

// The city's four edge lines as the edge samples read them, by side and position along the line.
// Positions outside 0..127 repeat the line's end tile, so the samples read them without clamping.
struct FCityRingEdges
{
    struct FEdgeTile
    {
        // 1 for land, 0 for a tile flagged as water or of a water class.
        float LandShare = 0.0f;
        // Band of the tile's base class code.
        float Band = 0.0f;
        float SurfaceLevel = 0.0f;
    };
    // Room on both sides for the farthest a sample of the widest ring reaches.
    static constexpr int32 Padding = 384;
    static constexpr int32 PaddedLength = 128 + 2 * Padding;

    std::vector<FEdgeTile> Lines[4];

    // Position P of a side, P clamped into 0..127.
    const FEdgeTile& At(ECityRingEdgeSide Side, int32 P) const;

    // Tiles and class map of the city (16384 entries each).
    static FCityRingEdges FromCity(std::span<const FCityTile> Tiles, std::span<const uint8> ClassMap);
};

// Tiles, corner heights and class map of the city (128 x 128 tiles, 129 x 129 corners); a class
// map or a grid of another size, or a width of 0 or less, gives the empty ring. Widths above 256
// are cut to 256. HeightScale is centimetres per surface level.
FCityMapExtensionRing BuildMapExtensionRing(std::span<const FCityTile> Tiles, std::span<const int16> CornerHeights,
                                            std::span<const uint8> ClassMap, int32 ExtensionTiles, float HeightScale);

// Adds one weighted sample of the city's edge near Along (13 tiles, jittered by noise that grows
// with Distance) to the accumulator. The ring build takes the same samples in batches.
void SampleMapEdgeForRing(const FCityRingEdges& Edges, ECityRingEdgeSide Side, int32 Along, int32 Distance,
                          int32 RingWidth, float HeightScale, uint32 Seed, FCityRingEdgeAccumulator& Accumulator);

// One mask pass over the ring tiles outside the city: every tile whose work code is Base gets
// Classes = Base + mask from its neighbours' work codes, neighbours clamped into the ring square.
void ApplyRingTileClassNeighbourMask(FCityMapExtensionRing& Ring, const std::vector<uint8>& WorkGrid, uint8 Base);
