#pragma once

#include "Core/CoreTypes.h"
#include "Traffic/Types/VertigyroTrafficNode.h"

#include <initializer_list>
#include <vector>

class AVertigyroTrafficSystemActor;

// A road piece laid by hand (29 along x, 30 along y, 35 a bend, 40 a T): its tile, code and links.
struct FHandLaidRoadPiece
{
    int32 X;
    int32 Y;
    uint8 Code;
    std::initializer_list<int32> Links;
};

// Road nodes where the traffic's tile layout puts them (400 cm tiles, ground at 0, no city
// transform), in the order given.
std::vector<FVertigyroTrafficNode> LayRoadPieces(std::initializer_list<FHandLaidRoadPiece> Pieces);

// The same nodes as the traffic's road graph, with its tile-to-node map.
void LayRoadPiecesInto(AVertigyroTrafficSystemActor& Traffic, std::initializer_list<FHandLaidRoadPiece> Pieces);
