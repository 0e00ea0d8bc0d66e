#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
struct FPiece
{
    int32 X;
    int32 Y;
    uint8 Code;
    std::initializer_list<int32> Links;
};

// Road pieces laid by hand, each findable by its tile.
void Lay(AVertigyroTrafficSystemActor& Traffic, std::initializer_list<FPiece> Pieces)
{
    Traffic.RoadNodes.clear();
    Traffic.RoadNodeByTile.clear();
    for (const FPiece& Piece : Pieces)
    {
        FVertigyroTrafficNode Node;
        Node.TileX = Piece.X;
        Node.TileY = Piece.Y;
        Node.BuildingCode = Piece.Code;
        Node.LocalPosition = FVector(Piece.X * 400.0, Piece.Y * 400.0, 0.0);
        Node.WorldPosition = Node.LocalPosition;
        Node.Links.assign(Piece.Links.begin(), Piece.Links.end());
        Traffic.RoadNodeByTile[FIntPoint(Piece.X, Piece.Y)] = static_cast<int32>(Traffic.RoadNodes.size());
        Traffic.RoadNodes.push_back(Node);
    }
}

class VertigyroTrafficRoadRouteTest : public testing::Test
{
protected:
    std::vector<int32> Route(FIntPoint From, FIntPoint To, bool bExpectFound = true)
    {
        std::vector<int32> Path = {99};
        EXPECT_EQ(Traffic->FindRoadRoute(From, To, Path), bExpectFound);
        return Path;
    }

    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
};
} // namespace

TEST_F(VertigyroTrafficRoadRouteTest, OneNodeDisconnectedPartsAndMissingTiles)
{
    // 0 - 1 - 2 in a line; 3 - 4 apart from them.
    Lay(*Traffic, {{0, 0, 29, {1}}, {1, 0, 29, {0, 2}}, {2, 0, 29, {1}}, {8, 8, 29, {4}}, {9, 8, 29, {3}}});
    EXPECT_EQ(Route({1, 0}, {1, 0}), std::vector<int32>{1});
    EXPECT_EQ(Route({0, 0}, {2, 0}), (std::vector<int32>{0, 1, 2}));
    EXPECT_EQ(Route({2, 0}, {0, 0}), (std::vector<int32>{2, 1, 0}));
    EXPECT_TRUE(Route({0, 0}, {9, 8}, false).empty());
    EXPECT_TRUE(Route({0, 0}, {5, 5}, false).empty()) << "no road node on the goal tile";
    // A damaged save can leave a tile pointing past the node array, and links to nowhere.
    Traffic->RoadNodeByTile[FIntPoint(6, 6)] = 77;
    EXPECT_TRUE(Route({6, 6}, {0, 0}, false).empty());
    Traffic->RoadNodes[1].Links.push_back(1234);
    EXPECT_EQ(Route({0, 0}, {2, 0}), (std::vector<int32>{0, 1, 2}));
}

TEST_F(VertigyroTrafficRoadRouteTest, PortalsReachTheirExitsThroughTheTunnel)
{
    // West road (0), entry portal (1), exit portal ten tiles east (2) and the road beyond (3): the
    // portals are not linked, only the tunnel joins them.
    Lay(*Traffic, {{10, 20, 29, {1}}, {11, 20, 64, {0}}, {21, 20, 66, {3}}, {22, 20, 29, {2}}});
    EXPECT_EQ(Route({10, 20}, {22, 20}), (std::vector<int32>{0, 1, 2, 3}));
    // A road round the tunnel of fewer than ten pieces wins by cost.
    Lay(*Traffic,
        {{10, 20, 29, {1, 4}}, {11, 20, 64, {0}}, {21, 20, 66, {3}}, {22, 20, 29, {2, 4}}, {16, 16, 43, {0, 3}}});
    EXPECT_EQ(Route({10, 20}, {22, 20}), (std::vector<int32>{0, 4, 3}));
}

TEST_F(VertigyroTrafficRoadRouteTest, TiesGoByTheHeapsOwnOrder)
{
    // The start is a portal: its links A, B, C cost 1 and its tunnel exit E costs 10, so the heap
    // holds A, B, C, E. Popping A moves E to the root, whose two equal children send it right: C
    // is settled before B and gives the goal G its predecessor.
    Lay(*Traffic, {{11, 20, 64, {1, 2, 3}},
                   {10, 20, 29, {0}},
                   {11, 19, 30, {0, 6}},
                   {11, 21, 30, {0, 6}},
                   {21, 20, 66, {5}},
                   {22, 20, 29, {4}},
                   {40, 40, 43, {2, 3}}});
    EXPECT_EQ(Route({11, 20}, {40, 40}), (std::vector<int32>{0, 3, 6}));
}
