/*
 * Reduces the road and pedestrian graphs to one 64-bit number, so that a whole rebuild can be
 * compared with a stored value. The road nodes go in first and the pedestrian nodes continue the
 * same running hash.
 */
#include "Fixtures/Traffic/FixtureCityTrafficGraph.h"

#include "Traffic/VertigyroTrafficSystemActor.h"

#include <cmath>

namespace
{
void Mix(uint64& Hash, int64 Value)
{
    // The lowest byte goes first whatever the machine's byte order, and -1 goes in as eight bytes
    // of 0xFF.
    for (int32 Byte = 0; Byte < 8; ++Byte)
    {
        Hash ^= static_cast<uint64>(Value >> (Byte * 8)) & 0xFFu;
        Hash *= 1099511628211ull;
    }
}

void MixNodes(uint64& Hash, const std::vector<FVertigyroTrafficNode>& Nodes)
{
    Mix(Hash, static_cast<int64>(Nodes.size()));
    for (const FVertigyroTrafficNode& Node : Nodes)
    {
        Mix(Hash, Node.TileX);
        Mix(Hash, Node.TileY);
        Mix(Hash, Node.BuildingCode);
        Mix(Hash, Node.FootprintSide);
        Mix(Hash, std::llround(Node.LocalPosition.X * 10.0));
        Mix(Hash, std::llround(Node.LocalPosition.Y * 10.0));
        Mix(Hash, std::llround(Node.LocalPosition.Z * 10.0));
        // The count marks where the links end, so they cannot run unnoticed into the next node's
        // fields.
        Mix(Hash, static_cast<int64>(Node.Links.size()));
        for (const int32 Link : Node.Links)
        {
            Mix(Hash, Link);
        }
    }
}
} // namespace

uint64 HashTrafficGraphs(const AVertigyroTrafficSystemActor& Traffic)
{
    uint64 Hash = 14695981039346656037ull;
    MixNodes(Hash, Traffic.RoadNodes);
    MixNodes(Hash, Traffic.PedestrianNodes);
    return Hash;
}
