/*
 * These tests pin down how vehicles find, choose and follow road nodes. Small hand-laid graphs
 * check the pieces one at a time: the random draws spent on a choice, the nearest-node search, the
 * lane point beside a node and the target point derived from it. The last test joins them by
 * driving a vehicle through a generated city in both AI modes. Draw counts matter as much as
 * results, since one draw more or less shifts every later choice taken from the same stream.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"

#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/HandLaidRoads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
constexpr double T = 400.0;

// Counts the stream's draws by comparing seeds with a twin stream.
int32 DrawsTaken(const FRandomStream& Used, int32 Seed)
{
    // The twin starts from the same seed and is compared before it draws, so an untouched stream
    // gives 0. Up to seven draws can be recognised; beyond that the result is -1, which matches no
    // expected count.
    FRandomStream Twin(Seed);
    for (int32 Draws = 0; Draws < 8; ++Draws)
    {
        if (Twin.GetCurrentSeed() == Used.GetCurrentSeed())
        {
            return Draws;
        }
        Twin.GetFraction();
    }
    return -1;
}

void ExpectNear(const FVector& A, const FVector& B, const char* What)
{
    // Each axis is compared on its own, so a failure shows which direction is off.
    EXPECT_NEAR(A.X, B.X, 0.01) << What;
    EXPECT_NEAR(A.Y, B.Y, 0.01) << What;
    EXPECT_NEAR(A.Z, B.Z, 0.01) << What;
}

// A T junction: west (0) - centre (1) - east (2), with south (3) under the centre; a dead end (4)
// east of the east piece.
std::vector<FVertigyroTrafficNode> TJunction()
{
    // The order of the centre's links matters: coming from node 0 the candidates are 2 and then 3,
    // and the tests rely on that order when they map a draw to a node. Row 11 lies towards local
    // -y, which is why node 3 is south.
    return LayRoadPieces(
        {{10, 10, 29, {1}}, {11, 10, 40, {0, 2, 3}}, {12, 10, 29, {1, 4}}, {11, 11, 30, {1}}, {13, 10, 29, {2}}});
}
} // namespace

TEST(VertigyroTrafficRoutes, ChooseNextRoadNodeDrawsAsTheRulesSay)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    const std::vector<FVertigyroTrafficNode> Nodes = TJunction();
    struct FCase
    {
        const char* Name;
        int32 Node;
        int32 CameFrom;
        bool bStraight;
        int32 Draws;
    };
    // A draw is spent only where there is something to choose. Node 2 reached from 1 leaves just
    // node 4, and node 4 has no link but the way back. Without a previous node there is no
    // direction to keep, so the straight preference falls through to the single uniform draw.
    const FCase Cases[] = {
        {"invalid node", 99, 0, true, 0},
        {"one candidate", 2, 1, true, 0},
        {"dead end turns back", 4, 2, true, 0},
        {"uniform at a junction", 1, 0, false, 1},
        {"straight preference without a past", 1, -1, true, 1},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh stream for each case keeps the draws of one row out of the count of the next.
        FRandomStream Stream(7);
        const int32 Chosen = Traffic->ChooseNextRoadNode(Nodes, Case.Node, Case.CameFrom, Stream, Case.bStraight);
        EXPECT_EQ(DrawsTaken(Stream, 7), Case.Draws) << Case.Name;
        if (Case.Node == 99)
        {
            EXPECT_EQ(Chosen, -1);
        }
    }
    FRandomStream Dead(7);
    // The table counts the draws at the dead end; this checks the answer, which is the node the
    // vehicle came from.
    EXPECT_EQ(Traffic->ChooseNextRoadNode(Nodes, 4, 2, Dead, true), 2);

    // With a past, one draw below 0.7 goes straight on; at or above, a second draw picks uniformly.
    for (int32 Seed = 1; Seed < 40; ++Seed)
    {
        // The probe reads the same two numbers that the call will meet, so the expected branch is
        // known beforehand for each seed.
        FRandomStream Probe(Seed);
        const float First = Probe.GetFraction();
        const float Second = Probe.GetFraction();
        FRandomStream Stream(Seed);
        const int32 Chosen = Traffic->ChooseNextRoadNode(Nodes, 1, 0, Stream, true);
        if (First < 0.7f)
        {
            // Entering the centre from the west, straight on is the east piece, node 2.
            EXPECT_EQ(Chosen, 2) << Seed;
            EXPECT_EQ(DrawsTaken(Stream, Seed), 1) << Seed;
        }
        else
        {
            // The second draw splits evenly over the two candidates: 0.3 gives node 2 and 0.8
            // gives node 3. The way back to node 0 is not among them.
            EXPECT_EQ(Chosen, Second < 0.5f ? 2 : 3) << Seed;
            EXPECT_EQ(DrawsTaken(Stream, Seed), 2) << Seed;
        }
    }
}

TEST(VertigyroTrafficRoutes, FindNearestRoadNodeTakesTheLowerIndexOnTies)
{
    // Seven nodes make one full group of four and a tail of three, so both parts of the search are
    // used.
    std::vector<FVertigyroTrafficNode> Nodes = LayRoadPieces({{0, 0, 10, {}},
                                                              {1, 0, 10, {}},
                                                              {2, 0, 10, {}},
                                                              {3, 0, 10, {}},
                                                              {4, 0, 10, {}},
                                                              {5, 0, 10, {}},
                                                              {6, 0, 10, {}}});
    // An empty graph has no nearest node and gives -1, which callers must not use as an index.
    EXPECT_EQ(AVertigyroTrafficSystemActor::FindNearestRoadNode({}, FVector::ZeroVector), -1);
    EXPECT_EQ(AVertigyroTrafficSystemActor::FindNearestRoadNode(Nodes, Nodes[6].WorldPosition + FVector(0, 0, 9e3)), 6);
    // Node 2 is in the first group and node 5 in the tail. Once they share a position, the tail
    // must not replace an equally near node found earlier.
    Nodes[5].WorldPosition = Nodes[2].WorldPosition;
    EXPECT_EQ(AVertigyroTrafficSystemActor::FindNearestRoadNode(Nodes, Nodes[2].WorldPosition), 2);
}

TEST(VertigyroTrafficRoutes, FindNearestRoadNodeMatchesAPlainScanOnEveryLengthAndTie)
{
    // The scan runs four lanes at once: check every remainder, ties across lanes and the tail,
    // and points that round to one float, against the plain first-lowest scan.
    std::mt19937 Random(17);
    // Seven values per axis leave 49 places on the plane for up to 19 nodes, so nodes often share
    // one.
    std::uniform_int_distribution<int32> Grid(-3, 3);
    // Counts 1 to 3 have no full group of four, and 19 has four groups and a tail of three.
    for (int32 Count = 1; Count <= 19; ++Count)
    {
        for (int32 Round = 0; Round < 40; ++Round)
        {
            std::vector<FVertigyroTrafficNode> Nodes(Count);
            for (FVertigyroTrafficNode& Node : Nodes)
            {
                // A coarse grid makes equal distances common; the tiny offset vanishes in float.
                Node.WorldPosition = FVector(Grid(Random) * T + 1e-4, Grid(Random) * T, Grid(Random) * 50.0);
            }
            // Half steps can put the point midway between two rows: at y = 200, nodes at y = 0 and
            // y = 400 with the same x are equally far away.
            const FVector Point(Grid(Random) * T * 0.5, Grid(Random) * T * 0.5, 0.0);
            int32 Expected = 0;
            float ExpectedDistance = 0.0f;
            for (int32 I = 0; I < Count; ++I)
            {
                // Coordinates are narrowed to float before the subtraction, as the search must do
                // too; subtracting in double first could round differently and settle a tie
                // another way. Z is left out although the nodes have different heights, because
                // the distance is measured on the plane.
                const float Dx = static_cast<float>(Nodes[I].WorldPosition.X) - static_cast<float>(Point.X);
                const float Dy = static_cast<float>(Nodes[I].WorldPosition.Y) - static_cast<float>(Point.Y);
                const float Distance = Dx * Dx + Dy * Dy;
                // The strict comparison keeps the first of several equal distances, which is the
                // lower-index rule under test.
                if (I == 0 || Distance < ExpectedDistance)
                {
                    Expected = I;
                    ExpectedDistance = Distance;
                }
            }
            EXPECT_EQ(AVertigyroTrafficSystemActor::FindNearestRoadNode(Nodes, Point), Expected)
                << Count << " nodes, round " << Round;
        }
    }
}

TEST(VertigyroTrafficRoutes, LanePointsSitBesideTheirNodes)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    const std::vector<FVertigyroTrafficNode> Nodes = TJunction();
    // Driving east the lane side is +y (up x east).
    ExpectNear(Traffic->GetLanePoint(Nodes, 1, 0, 2, true), Nodes[1].WorldPosition + FVector(0, 0.2 * T, 0),
               "straight on");
    // With no next node the point moves 140 cm past the node along the way in, besides the usual
    // 80 cm to the lane side. This gives a vehicle room to turn.
    ExpectNear(Traffic->GetLanePoint(Nodes, 4, 2, -1, true), Nodes[4].WorldPosition + FVector(0.35 * T, 0.2 * T, 0),
               "dead end");
    ExpectNear(Traffic->GetLanePoint(Nodes, 1, 0, 2, false), Nodes[1].WorldPosition, "no offset");
    // With neither a previous nor a next node there is no direction to take a side from, so the
    // node itself is returned.
    ExpectNear(Traffic->GetLanePoint(Nodes, 1, -1, -1, true), Nodes[1].WorldPosition, "no direction");
    // An index outside the graph falls back to the actor's own location.
    ExpectNear(Traffic->GetLanePoint(Nodes, -3, 0, 2, true), Traffic->GetActorLocation(), "invalid node");
    Traffic->VehicleLaneOffsetTileFraction = 0.0f;
    ExpectNear(Traffic->GetLanePoint(Nodes, 1, 0, 2, true), Nodes[1].WorldPosition, "offset 0");
    // The offset is put back because the bend and the rotated city below count on 0.2.
    Traffic->VehicleLaneOffsetTileFraction = 0.2f;

    // A bend from the west (bit 8) to the south (bit 4): chord (0,-1) - (-1,0) = (1,-1)/sqrt2.
    const std::vector<FVertigyroTrafficNode> Bend =
        LayRoadPieces({{4, 5, 29, {1}}, {5, 5, 35, {0, 2}}, {5, 6, 30, {1}}});
    // The lane side of a direction (x, y) is (-y, x), so for the chord (1, -1)/sqrt2 it is (1,
    // 1)/sqrt2. The 80 cm offset then gives about 56.6 cm on both axes.
    const double S = 0.2 * T / std::sqrt(2.0);
    ExpectNear(Traffic->GetLanePoint(Bend, 1, 0, 2, true), Bend[1].WorldPosition + FVector(S, S, 0), "bend chord");

    // Turned a quarter and doubled: the local offset turns and doubles, the translation is added once.
    Traffic->CityTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(1000.0, 0.0, 0.0), FVector(2.0));
    // The expected point starts from LocalPosition, since WorldPosition was filled in before the
    // city transform was changed. The 80 cm offset is added in local space, so it becomes 160 cm
    // long in the world.
    const FVector Expected = Traffic->CityTransform.TransformPosition(Nodes[1].LocalPosition + FVector(0, 0.2 * T, 0));
    ExpectNear(Traffic->GetLanePoint(Nodes, 1, 0, 2, true), Expected, "rotated scaled city");
}

TEST(VertigyroTrafficRoutes, TargetPointsPullInOnlyForTheTurnAwayFromTheLaneSide)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    const std::vector<FVertigyroTrafficNode> Nodes = TJunction();
    // West to centre then south (local -y): a turn away from the lane side, pulled back 0.12 T.
    const FVector Right = Traffic->GetVehicleTargetPoint(Nodes, 1, 0, -1, 3);
    // The arguments after the nodes are the target, the node before it, the one before that and
    // the one to follow. Here the vehicle arrives along +x, so pulling back means 48 cm towards
    // -x.
    ExpectNear(Right, Traffic->GetLanePoint(Nodes, 1, 0, 3, true) - FVector(0.12 * T, 0, 0), "right turn");
    // South to centre then west turns towards the lane side: no pull-in.
    ExpectNear(Traffic->GetVehicleTargetPoint(Nodes, 1, 3, -1, 0), Traffic->GetLanePoint(Nodes, 1, 3, -1, true),
               "left turn");
    // Straight on: cosine 1, neither.
    ExpectNear(Traffic->GetVehicleTargetPoint(Nodes, 2, 1, 0, 4), Traffic->GetLanePoint(Nodes, 2, 1, -1, true),
               "straight");
    // Both arguments are directions of travel, in and then out, and the two checks differ only in
    // the sign of y.
    EXPECT_TRUE(AVertigyroTrafficSystemActor::IsRightTurn(FVector(1, 0, 0), FVector(0, -1, 0)));
    EXPECT_FALSE(AVertigyroTrafficSystemActor::IsRightTurn(FVector(1, 0, 0), FVector(0, 1, 0)));
    // A cosine of 0.93 is too shallow to count as a turn.
    const double Sine = std::sqrt(1.0 - 0.93 * 0.93);
    std::vector<FVertigyroTrafficNode> Shallow = LayRoadPieces({{0, 0, 29, {1}}, {1, 0, 29, {0, 2}}, {2, 0, 29, {1}}});
    // The step has unit length before scaling, so its cosine with the way in is exactly 0.93, an
    // angle of about 21.6 degrees. It bends to the same side as the right turn above, so only its
    // shallowness can keep the pull-in away.
    Shallow[2].LocalPosition = Shallow[1].LocalPosition + FVector(0.93, -Sine, 0) * T;
    ExpectNear(Traffic->GetVehicleTargetPoint(Shallow, 1, 0, -1, 2), Traffic->GetLanePoint(Shallow, 1, 0, -1, true),
               "cosine 0.93");

    // After the right turn at the centre, the target at south moves sideways by the right corner clip.
    const FVector Base = Traffic->GetLanePoint(Nodes, 3, 1, -1, true);
    // Heading south, the lane side is +x and the lane point lies 80 cm that way. The clip takes 56
    // cm off, leaving the target 24 cm from the centre line. It is the node before the previous
    // one, 0, that tells the call a right turn has just been made.
    ExpectNear(Traffic->GetVehicleTargetPoint(Nodes, 3, 1, 0, -1), Base - FVector(0.14 * T, 0, 0), "corner cut");
    Traffic->VehicleCornerClipTileFraction = 0.0f;
    ExpectNear(Traffic->GetVehicleTargetPoint(Nodes, 3, 1, 0, -1), Base, "corner clip 0");

    // A portal: 1.1 tiles into the mouth.
    const std::vector<FVertigyroTrafficNode> Portal = LayRoadPieces({{0, 0, 29, {1}}, {1, 0, 64, {0}}});
    // The 440 cm are added to the lane point along the direction of travel, here +x, so the
    // vehicle drives on into the mouth instead of stopping at the node.
    ExpectNear(Traffic->GetVehicleTargetPoint(Portal, 1, 0, -1, -1),
               Traffic->GetLanePoint(Portal, 1, 0, -1, true) + FVector(1.1 * T, 0, 0), "portal");
}

TEST(VertigyroTrafficRoutes, VehiclesDriveTheFixtureCityFromLinkToLink)
{
    FTemporaryFolder Folder;
    FFixtureCityOptions Options;
    // The drive needs only the road graph, so meshes and bitmaps are not written.
    Options.bWriteMeshFiles = false;
    Options.bWriteBitmaps = false;
    FTestWorld World(false);
    AVertigyroTrafficSystemActor* Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    Traffic->bUseActiveCityActor = false;
    Traffic->CityFile.FilePath = WriteFixtureCity(Folder.File("Install"), Options);
    // The loops below index straight into the nodes, so a failed load has to end the test here.
    ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
    // This is a reference to the actor's own list, so the spawn data must not be rebuilt while the
    // vehicle drives.
    const std::vector<FVertigyroTrafficNode>& Nodes = Traffic->RoadNodes;

    // Both modes must keep the same rules of the route. Each gets a new vehicle, so no route
    // carries over from one to the other.
    for (const EVertigyroTrafficAiMode Mode : {EVertigyroTrafficAiMode::Original, EVertigyroTrafficAiMode::Modernized})
    {
        Traffic->TrafficAiMode = Mode;
        AVertigyroGroundAgent* Vehicle =
            World->SpawnActor<AVertigyroGroundAgent>(Nodes[40].WorldPosition, FRotator::ZeroRotator);
        Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
        // A saved route from another city: none of its nodes exist here.
        Vehicle->RouteTargetNode = 100000;
        Vehicle->RouteFollowingNode = 100001;
        // This first call has to replace the unknown target with a node of this city; the loop
        // then starts from that node.
        Traffic->AdvanceAgentRoute(Vehicle, Nodes);
        int32 Planned = -1;
        for (int32 Step = 0; Step < 400; ++Step)
        {
            // The target is read before the call, because advancing turns it into the previous
            // node.
            const int32 From = Vehicle->RouteTargetNode;
            ASSERT_GE(From, 0);
            Traffic->AdvanceAgentRoute(Vehicle, Nodes);
            const std::vector<int32>& Links = Nodes[From].Links;
            ASSERT_NE(std::find(Links.begin(), Links.end(), Vehicle->RouteTargetNode), Links.end()) << Step;
            EXPECT_EQ(Vehicle->RoutePreviousNode, From) << Step;
            // Before the first step no following node has been noted, so there is nothing to
            // compare yet.
            if (Planned >= 0)
            {
                // The target point is shaped by the node to follow, through the bend chord and the
                // pull-in. A vehicle that then went elsewhere would have been lined up for the
                // wrong turn.
                EXPECT_EQ(Vehicle->RouteTargetNode, Planned) << Step << ": the following node becomes the target";
            }
            Planned = Vehicle->RouteFollowingNode;
            EXPECT_TRUE(Vehicle->HasMoveTarget());
        }
    }
}
