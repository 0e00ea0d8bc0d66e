/*
 * Turns a short list of pieces into road nodes and can install them as a traffic system's whole
 * road graph. A node's place in the list is the index that the tile map stores.
 */
#include "Fixtures/Traffic/HandLaidRoads.h"

#include "Traffic/VertigyroTrafficSystemActor.h"

std::vector<FVertigyroTrafficNode> LayRoadPieces(std::initializer_list<FHandLaidRoadPiece> Pieces)
{
    constexpr double T = 400.0;
    std::vector<FVertigyroTrafficNode> Nodes;
    for (const FHandLaidRoadPiece& Piece : Pieces)
    {
        FVertigyroTrafficNode Node;
        Node.TileX = Piece.X;
        Node.TileY = Piece.Y;
        Node.BuildingCode = Piece.Code;
        // Y is flipped and tile corner (64, 64) is the origin: piece (65, 60) lands at x 600, y
        // 1400.
        Node.LocalPosition = FVector((Piece.X + 0.5) * T - 64.0 * T, 64.0 * T - (Piece.Y + 0.5) * T, 0.0);
        Node.WorldPosition = Node.LocalPosition;
        Node.Links.assign(Piece.Links.begin(), Piece.Links.end());
        Nodes.push_back(Node);
    }
    return Nodes;
}

void LayRoadPiecesInto(AVertigyroTrafficSystemActor& Traffic, std::initializer_list<FHandLaidRoadPiece> Pieces)
{
    Traffic.RoadNodes = LayRoadPieces(Pieces);
    // Old entries would index the replaced list. When two pieces share a tile, the later one wins.
    Traffic.RoadNodeByTile.clear();
    for (int32 Index = 0; Index < static_cast<int32>(Traffic.RoadNodes.size()); ++Index)
    {
        Traffic.RoadNodeByTile[FIntPoint(Traffic.RoadNodes[Index].TileX, Traffic.RoadNodes[Index].TileY)] = Index;
    }
    Traffic.RoadNodeCount = static_cast<int32>(Traffic.RoadNodes.size());
}
