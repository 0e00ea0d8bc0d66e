/*
 * Checks where a traffic actor puts the people it spawns for an event, what it stores on them, and
 * what remains when a spawn fails. The city tests follow one order: tiles are written through
 * Writer, Rebuild turns them into a traffic actor, and only then are flags changed, roofs placed
 * and people spawned. Expected places are worked out independently by GoldenSpot and compared with
 * the actors' locations. PedestrianAgents is the shared record: successful spawns append to it in
 * order, and failed ones must leave it as it was.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Collision/CollisionProfile.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/World.h"

#include "Engine/Collision/CollisionTestPrimitives.h"
#include "Fixtures/Traffic/TrafficCityTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Marks a tile as a building. The covered-spot test also needs a code that is refused under a
// roof, so another value has to keep that property.
constexpr uint8 HouseCode = 113;
constexpr int32 EventId = 42;

class VertigyroTrafficEventPeopleTest : public FTrafficCityTest
{
protected:
    FVector TileCentre(const AVertigyroTrafficSystemActor& Traffic, int32 X, int32 Y) const
    {
        FVector Centre;
        EXPECT_TRUE(Traffic.TileToWorld(X, Y, Centre));
        return Centre;
    }

    // A flat roof over the whole tile, its top TopAboveGround above the tile's ground.
    ACollisionTestBoxActor* Roof(const AVertigyroTrafficSystemActor& Traffic, int32 X, int32 Y, double TopAboveGround)
    {
        // The box is placed by its middle and is 50 in half height, so its centre goes 50 below
        // the wanted top: for 1000 it sits at 950 and reaches up to 1000.
        ACollisionTestBoxActor* const Block = World->SpawnActor<ACollisionTestBoxActor>(
            TileCentre(Traffic, X, Y) + FVector(0, 0, TopAboveGround - 50.0), FRotator());
        // Extents are half sizes. The 200 is also the half width that the roof test expects
        // FindBuildingRoofPost to report.
        Block->Box->SetBoxExtent(FVector(200.0, 200.0, 50.0));
        Block->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        return Block;
    }

    // Height is left out, so a person's vertical offset from the tile centre does not count as an
    // error.
    static double PlanarDistance(const FVector& A, const FVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

    // Successive indices turn by about 137.5 degrees, the golden angle, so neighbours in the
    // sequence never line up. Index 0 has angle 0 and lies at Centre.X + Radius; index 1 with
    // radius 100 lies near (-73.7, +67.5) from the centre.
    static FVector GoldenSpot(const FVector& Centre, int32 Index, double Radius)
    {
        // The product is taken in float and widened afterwards, so the angle carries float
        // rounding.
        const double Angle = static_cast<double>(static_cast<float>(Index) * 2.3999631f);
        return FVector(Centre.X + std::cos(Angle) * Radius, Centre.Y + std::sin(Angle) * Radius, Centre.Z);
    }
};
} // namespace

// Samples within the band below the highest one are grouped by the tolerance, and the result is
// the mean of the chosen group. With a band of 50, the 40 is more than 50 below 100 and drops out,
// leaving (100 + 100 + 98) / 3. In the railings case 1250 stands alone, while the other seven
// samples average exactly 1000.
TEST(VertigyroTrafficEventPeople, RoofHeightIsTheLowestWellFilledClusterNearTheTop)
{
    struct FCase
    {
        const char* Name;
        std::vector<double> Samples;
        float Tolerance;
        float Band;
        double Expected;
    };
    const FCase Cases[] = {
        {"a lone low sample still counts when every cluster needs one", {100, 100, 98, 40}, 20.0f, 600.0f, 40.0},
        {"a narrow band drops the low sample", {100, 100, 98, 40}, 20.0f, 50.0f, (100.0 + 100.0 + 98.0) / 3.0},
        {"all apart: none fills a cluster of two, the lower of equal sizes wins",
         {700, 300, 500, 100, 800, 200, 600, 400},
         20.0f,
         1000.0f,
         100.0},
        {"a negative band keeps only the top", {100, 99, 50}, 20.0f, -5.0f, 100.0},
        {"a negative tolerance clusters only equals", {100, 100, 99}, -1.0f, 600.0f, 99.0},
        {"railings over a deck: the deck's cluster",
         {1000, 1000, 1000, 1000, 1250, 1001, 999, 1000},
         20.0f,
         600.0f,
         1000.0},
    };
    for (const FCase& Case : Cases)
    {
        // No case expects -1, so a call that returns true without writing the height is caught.
        double Height = -1.0;
        ASSERT_TRUE(AVertigyroTrafficSystemActor::EstimateRoofHeight(Case.Samples, Case.Tolerance, Case.Band, Height))
            << Case.Name;
        EXPECT_NEAR(Height, Case.Expected, 1e-9) << Case.Name;
    }
    // With no samples there is no height to give, and the call has to report failure.
    double Height = 5.0;
    EXPECT_FALSE(AVertigyroTrafficSystemActor::EstimateRoofHeight({}, 20.0f, 600.0f, Height));
}

// A person's place on the spiral depends on how many people of the same event came before, not on
// how many stand on the tile.
TEST_F(VertigyroTrafficEventPeopleTest, PersonsOfOneEventStartTheSpiralOneFurtherEach)
{
    Writer.SetBuilding(40, 40, HouseCode);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    const FVector Centre = TileCentre(*Traffic, 40, 40);
    const double Radius = 0.12 * Traffic->EffectiveTileSize;

    // Spawned first, on the same tile but for another event. If the count were kept per tile,
    // First would land on spot 1 instead of spot 0.
    AVertigyroGroundAgent* Unrelated = nullptr;
    ASSERT_TRUE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::Rescue, 2, 40, 40, EventId + 1, "", Unrelated));
    AVertigyroGroundAgent* First = nullptr;
    AVertigyroGroundAgent* Second = nullptr;
    ASSERT_TRUE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::Rioter, 2, 40, 40, EventId, "Rob", First));
    ASSERT_TRUE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::Rioter, 2, 40, 40, EventId, "", Second));
    ASSERT_NE(First, nullptr);
    ASSERT_NE(Second, nullptr);
    EXPECT_LT(PlanarDistance(First->GetActorLocation(), GoldenSpot(Centre, 0, Radius)), 0.01)
        << "another event's person does not move the spiral";
    EXPECT_LT(PlanarDistance(Second->GetActorLocation(), GoldenSpot(Centre, 1, Radius)), 0.01);
    EXPECT_EQ(First->MissionEventId, EventId);
    EXPECT_EQ(First->InitialPersonState, EVertigyroPersonState::Rioter);
    // Rioters spawned on a tile start with agitation 7, unlike those of SpawnEventPersonsAround,
    // which start at 0.
    EXPECT_EQ(First->InitialBehaviorAgitation, 7);
    EXPECT_EQ(First->PedestrianFigureName, "Rob");
    // The count includes the unrelated person, and the newest spawn is at the back.
    EXPECT_EQ(Traffic->PedestrianAgents.size(), 3u);
    EXPECT_EQ(Traffic->PedestrianAgents.back().Get(), Second);
}

// Pins the random draws of one spawn, because an added, dropped or reordered draw would shift
// everything drawn later from the same generators.
TEST_F(VertigyroTrafficEventPeopleTest, DrawsGoYawClassThenMesh)
{
    Writer.SetBuilding(40, 40, HouseCode);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    Traffic->PedestrianMeshNames = {"a", "b", "c", "d", "e"};
    // Both generators are copied after Rebuild and before the spawn, so the copies start from the
    // state the spawn will see. Yaw and mesh use the stream, in that order; the class uses the
    // separate Lfsr.
    FRandomStream Random = Traffic->TrafficRandom;
    uint16 Lfsr = Traffic->TrafficLfsr;
    const double Yaw = Random.GetFraction() * 360.0;
    const int32 Class = DrawPersonKindIndex(Lfsr);
    // RandRange includes both ends, so 0 to 4 covers the five names.
    const std::string Mesh = Traffic->PedestrianMeshNames[Random.RandRange(0, 4)];

    AVertigyroGroundAgent* Person = nullptr;
    // The -1 asks for a drawn class, where the other tests pass a fixed one.
    ASSERT_TRUE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::Rescue, -1, 40, 40, EventId, "", Person));
    // Both sides are normalised because a drawn yaw of 270 may be read back as -90.
    EXPECT_NEAR(FRotator::NormalizeAxis(Person->GetActorRotation().Yaw), FRotator::NormalizeAxis(Yaw), 1e-3);
    EXPECT_EQ(Person->InitialBehaviorClass, Class);
    EXPECT_EQ(Person->MeshTableName, Mesh);
    // Equal end states show that the spawn made no draws beyond the ones repeated above.
    EXPECT_EQ(Traffic->TrafficRandom.GetCurrentSeed(), Random.GetCurrentSeed());
    EXPECT_EQ(Traffic->TrafficLfsr, Lfsr);
}

TEST_F(VertigyroTrafficEventPeopleTest, AFareOnWaterMovesToTheNearestLandRing)
{
    Writer.SetAltitude(50, 50, 2, 5);
    Writer.SetTerrain(50, 50, 16);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    // Confirms that the altitude and terrain written above really make water; without it the ring
    // check would prove nothing.
    ASSERT_TRUE(Traffic->IsWaterTile(50, 50));

    AVertigyroGroundAgent* Fare = nullptr;
    ASSERT_TRUE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::TransportFare, 1, 50, 50, EventId, "", Fare));
    int32 X = -1;
    int32 Y = -1;
    ASSERT_TRUE(Traffic->WorldToTile(Fare->GetActorLocation(), X, Y));
    // The larger of the two axis offsets is the ring number, so any of the eight neighbours
    // passes: (51, 49) gives max(1, 1) = 1.
    EXPECT_EQ(std::max(std::abs(X - 50), std::abs(Y - 50)), 1);

    // Floods the whole map, so the search finds no land in any ring.
    Traffic->TileWaterFlags.assign(Traffic->TileWaterFlags.size(), 1);
    // Starts as a valid pointer so that the null check below proves a failed spawn clears its
    // output.
    AVertigyroGroundAgent* None = Fare;
    EXPECT_FALSE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::TransportFare, 1, 50, 50, EventId, "", None));
    EXPECT_EQ(None, nullptr);
    EXPECT_EQ(Traffic->PedestrianAgents.size(), 1u);
}

// Two houses are written but only the first gets a roof, which separates a found post from a
// failed search.
TEST_F(VertigyroTrafficEventPeopleTest, RoofVictimsStandOnTheRoofAndThePostIsKept)
{
    Writer.SetBuilding(30, 30, HouseCode);
    Writer.SetBuilding(60, 60, HouseCode);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    ACollisionTestBoxActor* const Block = Roof(*Traffic, 30, 30, 1000.0);
    const double RoofTop = TileCentre(*Traffic, 30, 30).Z + 1000.0;

    AVertigyroGroundAgent* Victim = nullptr;
    ASSERT_TRUE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::RooftopVictim, 1, 30, 30, EventId, "", Victim));
    // Asserted before the lookup, since at() throws when the key is absent.
    ASSERT_EQ(Traffic->RoofPostPoints.count(FIntPoint(30, 30)), 1u);
    const FVector Post = Traffic->RoofPostPoints.at(FIntPoint(30, 30));
    EXPECT_NEAR(Post.Z, RoofTop, 0.01);
    EXPECT_TRUE(Victim->bSpawnedForEvent);
    EXPECT_TRUE(Victim->bPostActive);
    EXPECT_EQ(Victim->PostCentre, Post);
    // Half width 200: min(0.58 * 200, 200 - 90) = 110, above a quarter tile.
    EXPECT_FLOAT_EQ(Victim->PostRadiusCm, 110.0f);
    EXPECT_GT(Victim->GetActorLocation().Z, RoofTop - 1.0) << "on the roof, not the ground below";
    EXPECT_LT(PlanarDistance(Victim->GetActorLocation(), Post), 110.01);

    // The building burns down: the post stays where it was found.
    Block->Destroy();
    // With the block gone a new trace would miss, as it does at (60, 60), so success here means
    // the stored post was used. The half width must come back too.
    FVector Again;
    float HalfWidth = 0.0f;
    ASSERT_TRUE(Traffic->FindBuildingRoofPost(30, 30, Again, HalfWidth));
    EXPECT_EQ(Again, Post);
    EXPECT_FLOAT_EQ(HalfWidth, 200.0f);

    // No roof at all: every trace misses.
    AVertigyroGroundAgent* None = nullptr;
    // A failed search stores no post and adds no person.
    EXPECT_FALSE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::RooftopVictim, 1, 60, 60, EventId, "", None));
    EXPECT_EQ(Traffic->RoofPostPoints.count(FIntPoint(60, 60)), 0u);
    EXPECT_EQ(Traffic->PedestrianAgents.size(), 1u);
}

TEST_F(VertigyroTrafficEventPeopleTest, ACrowdSpreadsOverAtLeastTwentyCentimetres)
{
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    const FVector Centre = TileCentre(*Traffic, 70, 70);
    // A count of zero spawns nobody; the size check below would otherwise find more than three.
    EXPECT_EQ(Traffic->SpawnEventPersonsAround(0, Centre, EventId, EVertigyroPersonState::Rioter, 2, 5.0f), 0);
    ASSERT_EQ(Traffic->SpawnEventPersonsAround(3, Centre, EventId, EVertigyroPersonState::Rioter, 2, 5.0f), 3);
    ASSERT_EQ(Traffic->PedestrianAgents.size(), 3u);
    for (int32 I = 0; I < 3; ++I)
    {
        const AVertigyroGroundAgent* const Person = Traffic->PedestrianAgents[I].Get();
        ASSERT_NE(Person, nullptr);
        // The requested spread of 5 is raised to 20, and everyone stands on that one radius,
        // differing only in angle.
        EXPECT_LT(PlanarDistance(Person->GetActorLocation(), GoldenSpot(Centre, I, 20.0)), 0.01) << I;
        EXPECT_EQ(Person->MissionEventId, EventId);
        EXPECT_EQ(Person->InitialBehaviorAgitation, 0) << "a crowd is not stirred up here";
    }
}

// Riders fill a disc rather than a ring: the radius is sqrt((I + 0.5) / Count) * Spread, about
// 35.4, 61.2, 79.1 and 93.5 for four riders and a spread of 100. The added half keeps rider 0 off
// the centre.
TEST_F(VertigyroTrafficEventPeopleTest, RidersStandExactlyOnTheirSpiralAndNeverAtTheCentre)
{
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    // Raised 500 above the tile so that the full 3D distance below would expose a rider pulled
    // down to the ground.
    const FVector Centre = TileCentre(*Traffic, 70, 70) + FVector(0, 0, 500.0);
    std::vector<AVertigyroGroundAgent*> Riders;
    ASSERT_EQ(Traffic->SpawnRidersAround(4, Centre, EventId, EVertigyroPersonState::Rescue, 100.0f, false, &Riders), 4);
    ASSERT_EQ(Riders.size(), 4u);
    for (int32 I = 0; I < 4; ++I)
    {
        const FVector Expected = GoldenSpot(Centre, I, std::sqrt((I + 0.5) / 4.0) * 100.0);
        EXPECT_LT(FVector::Dist(Riders[I]->GetActorLocation(), Expected), 0.01) << I;
        EXPECT_FALSE(Riders[I]->bSnapToGround);
        EXPECT_TRUE(Riders[I]->bSpawnedForEvent);
        EXPECT_EQ(Traffic->PedestrianAgents[I].Get(), Riders[I]);
    }
    // A spread below 40 counts as 40.
    Riders.clear();
    ASSERT_EQ(Traffic->SpawnRidersAround(2, Centre, EventId, EVertigyroPersonState::Rescue, 10.0f, false, &Riders), 2);
    // The first of two riders stands at sqrt(0.5 / 2) * 40 = 20. The four earlier riders of the
    // same event do not shift the index, which restarts with each call.
    EXPECT_NEAR(PlanarDistance(Riders[0]->GetActorLocation(), Centre), 20.0, 0.01);
}

// With original meshes required, all three spawn calls must fail without leaving a half-made
// person.
TEST_F(VertigyroTrafficEventPeopleTest, AMissingRequiredMeshLeavesNobodyBehind)
{
    Writer.SetBuilding(40, 40, HouseCode);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    Traffic->bRequireOriginalPopulationMeshes = true;
    const FVector Centre = TileCentre(*Traffic, 40, 40);
    AVertigyroGroundAgent* Person = nullptr;
    EXPECT_FALSE(Traffic->SpawnEventPersonsAtTile(EVertigyroPersonState::Rescue, 1, 40, 40, EventId, "", Person));
    EXPECT_EQ(Person, nullptr);
    EXPECT_EQ(Traffic->SpawnEventPersonsAround(2, Centre, EventId, EVertigyroPersonState::Rescue, 1, 100.0f), 0);
    EXPECT_EQ(Traffic->SpawnRidersAround(2, Centre, EventId, EVertigyroPersonState::Rescue, 100.0f, false, nullptr), 0);
    EXPECT_TRUE(Traffic->PedestrianAgents.empty());
    // The world is searched as well, because an actor could be missing from PedestrianAgents and
    // still be alive. Actors already being destroyed are not counted.
    int32 LivePeople = 0;
    for (AActor* const Actor : World->GetActors())
    {
        LivePeople += Cast<AVertigyroGroundAgent>(Actor) && !Actor->IsActorBeingDestroyed() ? 1 : 0;
    }
    EXPECT_EQ(LivePeople, 0);
}

// The codes probe both sides of the limits: 28 and 29, 43 and 44, 66 and 67.
TEST_F(VertigyroTrafficEventPeopleTest, ACoveredSpotIsStillOpenOnLotsAndSquares)
{
    struct FCase
    {
        uint8 Code;
        bool bAccepted;
    };
    const FCase Cases[] = {{28, false}, {29, true}, {43, true}, {44, false},
                           {66, false}, {67, true}, {68, true}, {HouseCode, false}};
    for (int32 I = 0; I < static_cast<int32>(std::size(Cases)); ++I)
    {
        // Tiles are two apart, so each roof covers its own tile and leaves the next one open.
        Writer.SetBuilding(20 + 2 * I, 20, Cases[I].Code);
    }
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    for (int32 I = 0; I < static_cast<int32>(std::size(Cases)); ++I)
    {
        const FVector Spot = TileCentre(*Traffic, 20 + 2 * I, 20) + FVector(0, 0, 92.0);
        // Probed before the roof exists, so a refusal afterwards can only come from the cover. The
        // roof box spans 300 to 400 above ground, well over the spot at 92.
        EXPECT_TRUE(Traffic->ProbeMissionPersonSpawnPoint(Spot)) << "open ground, code " << int32(Cases[I].Code);
        Roof(*Traffic, 20 + 2 * I, 20, 400.0);
        EXPECT_EQ(Traffic->ProbeMissionPersonSpawnPoint(Spot), Cases[I].bAccepted)
            << "under a roof, code " << int32(Cases[I].Code);
    }
}
