#pragma once

#include "City/Mesh/CityMeshBuffer.h"
#include "City/Model/Terrain/CityCornerDistances.h"
#include "City/Model/Terrain/CityTerrainDistance.h"
#include "Core/CoreTypes.h"
#include "Core/Math/IntVector.h"
#include "Core/Math/Vector.h"

#include <span>
#include <vector>

// The ground of the city and its extension ring: one quad per tile, textured from the 8 x 8 cell
// terrain atlases by the tile's class code. Codes of 64 and more come from the high atlas when
// there is one, every other code from cell (code mod 64) of the low atlas, and water tiles go to a
// separate surface when the water is drawn on its own. At most three sections: low, high, water.
//
// Sections:
//   buffers and their per-vertex extras
//   the tile quad and the builder that sorts tiles into the buffers
//   smooth normals shared across the three buffers
//   detail-noise colours and the terrain sections with their materials

// Section: buffers

// A terrain section with what the later steps need per vertex.
struct FCityTerrainSectionBuffer
{
    FCityMeshBuffer Mesh;
    // 1 on tiles with a building code of 14 or more: they keep their face normal.
    std::vector<uint8> BuiltFlags;
    // 0 near water and built tiles up to 1 away from them; the detail noise fades with it.
    std::vector<float> NoiseFades;
};

struct FCityWaterSectionBuffer
{
    FCityMeshBuffer Mesh;
    // 0 at a corner touching land up to 1 at the shore ramp radius or more from land.
    std::vector<float> ShoreWeights;
};

struct FCityTerrainBuffers
{
    FCityTerrainSectionBuffer Low;
    FCityTerrainSectionBuffer High;
    FCityWaterSectionBuffer Water;
};

// Section: tile quads

// Tile (X, Y) as one quad with corner heights h00 (x, y), h10 (x + 1, y), h11 (x + 1, y + 1) and
// h01 (x, y + 1) in cm, sampling atlas cell Class (clamped to 0..63) 1/512 inside its border, one
// face normal for the four vertices, white colours and tangents along +X. Two triangles wound to
// face up.
void AppendTerrainTileQuad(int32 X, int32 Y, float TileSize, float HalfExtent, float H00, float H10, float H11,
                           float H01, int32 Class, FCityMeshBuffer& Buffer);

struct FCityTerrainInputs
{
    // The city's tiles and class map, and its extension ring (may be empty).
    FCityTerrainView View;
    // The corner-height grid in height units, 129 x 129.
    std::span<const int16> CornerGrid;
    // Per corner, the deck height a bridge ramp stamped, or the lowest float for none.
    std::span<const float> DeckCornerHeights;
    float TileSize = 400.0f;
    // Centimetres per surface level.
    float HeightScale = 200.0f;
    // Water tiles go to the water buffer rather than the low terrain.
    bool bSeparateWater = false;
    // Codes of 64 and more have a high atlas to go to.
    bool bUseHighTerrain = false;
    // Radii in tiles, each already clamped to 1..8.
    int32 ShoreRampTiles = 3;
    int32 NoiseWaterFadeTiles = 3;
    int32 NoisePadFadeTiles = 2;
};

// Sorts tiles into the three buffers.
class FCityTerrainMeshBuilder
{
public:
    explicit FCityTerrainMeshBuilder(const FCityTerrainInputs& InInputs);

    // The quad of city tile (X, Y), which the tile pass skips for bridge-ramp tiles.
    void AppendCityTile(int32 X, int32 Y);
    // The quads of every ring tile outside the city, row by row. Nothing without a ring.
    void AppendRingTiles();
    // SmoothTerrainNormals over the buffers, with the sums kept by tile corner (every vertex lies on
    // one), which walks memory in the order the quads were made rather than all over a hash table.
    void SmoothNormals();

    FCityTerrainBuffers Buffers;

private:
    void AppendTile(int32 X, int32 Y, uint8 Class, bool bWater, bool bBuilt, const float (&Heights)[4]);
    bool HasRing() const;
    float NoiseFadeAt(int32 CornerX, int32 CornerY);
    float ShoreWeightAt(int32 CornerX, int32 CornerY);

    FCityTerrainInputs Inputs;
    float HalfExtent = 0.0f;
    // The corners of the ring square, or of the city without a ring: CornerSide to a row from
    // (FirstCorner, FirstCorner).
    int32 FirstCorner = 0;
    int32 CornerSide = 0;
    FCityCornerDistances Distances;
    // Per vertex of the low, high and water buffers, its corner in the square.
    std::vector<int32> VertexCorners[3];
    // By corner of the square, NaN until first asked: up to four quads meet at a corner.
    std::vector<float> NoiseFades;
    std::vector<float> ShoreWeights;
};

// Section: smooth normals

// Summed normals by position rounded to whole centimetres (halves upward), so the buffers of
// different sections share normals without knowing their neighbours. Open addressing: the terrain
// of a city and its ring has some hundred thousand corners.
class FCitySmoothNormalMap
{
public:
    void Reserve(std::size_t Count);
    void Add(const FIntVector& Key, const FVector& Normal);
    // Null when nothing was added at Key.
    const FVector* Find(const FIntVector& Key) const;
    std::size_t Num() const { return Count; }

private:
    struct FSlot
    {
        FIntVector Key;
        FVector Sum = FVector::ZeroVector;
        bool bUsed = false;
    };
    std::size_t FirstSlot(const FIntVector& Key) const;

    std::vector<FSlot> Slots;
    std::size_t Count = 0;
};

FIntVector MakeSmoothNormalKey(const FVector& Position);

// Every vertex adds its normal to the entry of its rounded position.
void AccumulateSmoothNormals(const FCityMeshBuffer& Buffer, FCitySmoothNormalMap& Map);

// Every vertex whose flag is 0 (all of them without flags) takes the normalised sum at its
// position, unless that sum has no component above 1e-4 in magnitude.
void ApplySmoothNormals(FCityMeshBuffer& Buffer, const std::vector<uint8>* Flags, const FCitySmoothNormalMap& Map);

// One map over the low, high and water buffers, so terrain and water share normals where their
// vertices meet, while built tiles stay flat-shaded but still bend their neighbours' shading.
void SmoothTerrainNormals(FCityTerrainBuffers& Buffers);

// Section: detail noise

// Each terrain buffer's colours become (f, f, f, 1) with f its noise fade.
void ApplyTerrainDetailNoiseColors(FCityTerrainBuffers& Buffers);
