#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/RootObjectScope.h"

#include <gtest/gtest.h>

namespace
{
// West road (0), entry portal (1), ten tiles on the exit portal (2) and the road beyond (3).
void LayTunnel(AVertigyroTrafficSystemActor& Traffic, uint8 ExitCode, double ExitHeight, bool bBeyondLinked)
{
    struct FPiece
    {
        int32 X;
        uint8 Code;
        double Z;
    };
    const FPiece Pieces[] = {{10, 29, 0.0}, {11, 64, 0.0}, {21, ExitCode, ExitHeight}, {22, 29, 0.0}};
    Traffic.RoadNodes.clear();
    Traffic.RoadNodeByTile.clear();
    for (const FPiece& Piece : Pieces)
    {
        FVertigyroTrafficNode Node;
        Node.TileX = Piece.X;
        Node.TileY = 20;
        Node.BuildingCode = Piece.Code;
        Node.LocalPosition = FVector(Piece.X * 400.0, 0.0, Piece.Z);
        Node.WorldPosition = Node.LocalPosition;
        Traffic.RoadNodeByTile[FIntPoint(Piece.X, 20)] = static_cast<int32>(Traffic.RoadNodes.size());
        Traffic.RoadNodes.push_back(Node);
    }
    Traffic.RoadNodes[0].Links = {1};
    Traffic.RoadNodes[1].Links = {0};
    Traffic.RoadNodes[2].Links = bBeyondLinked ? std::vector<int32>{3} : std::vector<int32>{};
    Traffic.RoadNodes[3].Links = {2};
}
} // namespace

TEST(VertigyroTrafficTunnels, FindTunnelExitNeedsAMatchingPortalPair)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    struct FCase
    {
        const char* Name;
        uint8 ExitCode;
        double ExitHeight;
        bool bBeyondLinked;
        bool bFound;
    };
    const FCase Cases[] = {
        {"matching pair", 66, 0.0, true, true},
        {"heights within 0.05 tile", 64, 0.05 * 400.0, true, true},
        {"heights 0.06 tile apart", 64, 0.06 * 400.0, true, false},
        {"exit on the other axis", 63, 0.0, true, false},
        {"beyond not linked to the exit", 64, 0.0, false, false},
    };
    for (const FCase& Case : Cases)
    {
        LayTunnel(*Traffic, Case.ExitCode, Case.ExitHeight, Case.bBeyondLinked);
        int32 Exit = 7;
        int32 Beyond = 7;
        EXPECT_EQ(Traffic->FindTunnelExit(1, 0, Exit, Beyond), Case.bFound) << Case.Name;
        EXPECT_EQ(Exit, Case.bFound ? 2 : -1) << Case.Name;
        EXPECT_EQ(Beyond, Case.bFound ? 3 : -1) << Case.Name;
    }

    LayTunnel(*Traffic, 64, 0.0, true);
    int32 Exit = -1;
    int32 Beyond = -1;
    // A previous node that is not next to the portal.
    EXPECT_FALSE(Traffic->FindTunnelExit(1, 2, Exit, Beyond));
    // A lone portal out towards the edge: the walk leaves the map.
    Traffic->RoadNodes[2].BuildingCode = 29;
    EXPECT_FALSE(Traffic->FindTunnelExit(1, 0, Exit, Beyond));
    // Out-of-range indexes, as a damaged save may carry, are none.
    EXPECT_FALSE(Traffic->FindTunnelExit(99, 0, Exit, Beyond));
    EXPECT_FALSE(Traffic->FindTunnelExit(1, -5, Exit, Beyond));
}
