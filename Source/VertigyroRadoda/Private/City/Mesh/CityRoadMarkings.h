#pragma once

#include "City/Mesh/CityMeshBuffer.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"

#include <vector>

struct FCityDeckPlane;

// What every dash of one rebuild is laid with.
struct FCityRoadMarkingSettings
{
    float TileSize = 400.0f;
    // Centimetres per surface level.
    float HeightScale = 200.0f;
    // Above the terrain (the marking's own offset and the objects' offset) and above a deck.
    float TerrainLift = 10.0f;
    float DeckLift = 8.0f;
    float Width = 5.0f;
    FLinearColor Color = FLinearColor::White;
};

// The road connections of a building code (1 = towards y - 1, 2 = x + 1, 4 = y + 1, 8 = x - 1);
// 0 for codes that are no road.
uint8 GetRoadConnectionMask(uint8 BuildingCode);

// The centre-line dashes of tile (X, Y) when it is a plain stretch of road with exactly two
// connections: two dashes on a straight piece, one along a bend's chord. CornerHeights is the
// 129 x 129 corner-height grid; DeckPlane may be null.
void BuildTileRoadMarkings(FCityMeshBuffer& Buffer, const std::vector<int16>& CornerHeights, uint8 BuildingCode,
                           int32 X, int32 Y, const FCityDeckPlane* DeckPlane, const FCityRoadMarkingSettings& Settings);

// One dash quad between two points in tile-local coordinates (origin at the tile's centre, x
// towards x + 1, y towards y - 1), lifted onto the deck plane when it is valid, else the terrain.
void AddRoadMarkingDash(FCityMeshBuffer& Buffer, const std::vector<int16>& CornerHeights, int32 X, int32 Y,
                        const FVector2D& Start, const FVector2D& End, const FCityDeckPlane* DeckPlane,
                        const FCityRoadMarkingSettings& Settings);
