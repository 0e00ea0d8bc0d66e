/*
 * Checks how people are put into the city: the ambient scan around a moving centre, the crews of
 * two special sites, the ground probe, and the two direct spawn calls for a tile and for a free
 * point. Many tests compare the traffic actor's 16-bit random state with a copy stepped alongside
 * it, because the number of draws shows how many tiles were visited or whether a call gave up
 * early. Roofs are real collision boxes placed after the city is built. Buildings have to be
 * written before Rebuild, since it reads the city file.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Collision/CollisionProfile.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/World.h"

#include "Engine/Collision/CollisionTestPrimitives.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/TrafficCityTest.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"

#include <gtest/gtest.h>

namespace
{
class VertigyroTrafficPedestrianSpawningTest : public FTrafficCityTest
{
protected:
    FVector Ground(const AVertigyroTrafficSystemActor& Traffic, int32 X, int32 Y) const
    {
        FVector Centre;
        EXPECT_TRUE(Traffic.TileToWorld(X, Y, Centre));
        return Centre;
    }

    // A roof over the tile, TopAboveGround above its ground.
    void Roof(const AVertigyroTrafficSystemActor& Traffic, int32 X, int32 Y, double TopAboveGround)
    {
        const FVector Centre = Ground(Traffic, X, Y);
        // The box is 100 cm thick, so its centre goes 50 below the wanted top. A top of 120 puts
        // the box between 20 and 120 cm above the ground, covering the full 400 cm tile.
        ACollisionTestBoxActor* const Block =
            World->SpawnActor<ACollisionTestBoxActor>(Centre + FVector(0, 0, TopAboveGround - 50.0), FRotator());
        Block->Box->SetBoxExtent(FVector(200.0, 200.0, 50.0));
        Block->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        Blocks.push_back(Block);
    }

    // Takes the state by value, so the caller's start value stays usable for further comparisons.
    static uint16 Stepped(uint16 State, int32 Steps)
    {
        for (int32 Step = 0; Step < Steps; ++Step)
        {
            StepPeopleRandom(State);
        }
        return State;
    }

    std::vector<ACollisionTestBoxActor*> Blocks;
};
} // namespace

TEST_F(VertigyroTrafficPedestrianSpawningTest, TheScanVisitsTheBorderFirstThenOnlyTheUncoveredStrip)
{
    // One house far away: the scanned tiles are bare, so each visit is exactly one generator step.
    Writer.SetBuilding(120, 120, 113);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    Traffic->OriginalAmbientScanRadiusTiles = 3;
    const uint16 Start = Traffic->TrafficLfsr;

    EXPECT_FALSE(Traffic->SpawnAmbientPedestrians(Ground(*Traffic, 40, 40), 50));
    EXPECT_EQ(Traffic->LastAmbientScanTile, FIntPoint(40, 40));
    // Radius 3 means a 7 x 7 square whose border has 24 tiles, hence 24 steps. The call returns
    // false because bare tiles spawn nobody, although the scan did take place.
    EXPECT_EQ(Traffic->TrafficLfsr, Stepped(Start, 8 * 3)) << "the first scan walks the 8r border";

    const uint16 AfterFirst = Traffic->TrafficLfsr;
    // 100 cm is less than half a tile, so the centre is still on tile (40, 40).
    EXPECT_FALSE(Traffic->SpawnAmbientPedestrians(Ground(*Traffic, 40, 40) + FVector(100, 100, 0), 50));
    EXPECT_EQ(Traffic->TrafficLfsr, AfterFirst) << "the same tile scans nothing";

    EXPECT_FALSE(Traffic->SpawnAmbientPedestrians(Ground(*Traffic, 41, 40), 50));
    EXPECT_EQ(Traffic->TrafficLfsr, Stepped(AfterFirst, 2 * 3 + 1)) << "one tile east uncovers one column";
    EXPECT_EQ(Traffic->LastAmbientScanTile, FIntPoint(41, 40));

    // Without mesh names the call returns before it stores the new tile, so a later call still
    // sees the centre as having moved.
    Traffic->PedestrianMeshNames.clear();
    EXPECT_FALSE(Traffic->SpawnAmbientPedestrians(Ground(*Traffic, 60, 60), 50));
    EXPECT_EQ(Traffic->LastAmbientScanTile, FIntPoint(41, 40)) << "no mesh names, no scan";
}

TEST_F(VertigyroTrafficPedestrianSpawningTest, AmbientPeopleAppearOnHouseTilesUpToTheCap)
{
    // Row 36 is the edge of the radius 4 square around (40, 40), which is the part a first scan
    // visits. Houses inside the square wouldn't be reached.
    for (int32 X = 36; X <= 44; ++X)
    {
        Writer.SetBuilding(X, 36, 113);
    }
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    Traffic->OriginalAmbientScanRadiusTiles = 4;
    // Nine houses could supply more people, so the count of 3 comes from this cap.
    Traffic->OriginalAmbientRandomCap = 3;
    EXPECT_TRUE(Traffic->SpawnAmbientPedestrians(Ground(*Traffic, 40, 40), 50));
    EXPECT_EQ(Traffic->CountAmbientPedestrians(), 3);
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : Traffic->PedestrianAgents)
    {
        const AVertigyroGroundAgent* const Person = Weak.Get();
        ASSERT_NE(Person, nullptr);
        // Must hold before the node index is used on the next line.
        ASSERT_GE(Person->RouteTargetNode, 0);
        EXPECT_EQ(Traffic->PedestrianNodes[Person->RouteTargetNode].TileY, 36);
        EXPECT_EQ(Person->GetOwner(), Traffic);
        EXPECT_TRUE(IsAllowedTileClass(Person->InitialBehaviorClass, 10));
    }
}

TEST_F(VertigyroTrafficPedestrianSpawningTest, GuardedSitesSpawnNobodyAndARareVisitBringsACrew)
{
    Writer.SetBuilding(60, 60, 209);
    Writer.SetBuilding(70, 60, 210);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    // The generator state whose draw below 16250 is 0.
    uint16 CrewState = 0;
    // Tries the 16-bit states in turn until one draws 0. State 0 itself is left out because
    // CrewState uses 0 for not found.
    for (uint32 State = 1; State <= 0xFFFF && CrewState == 0; ++State)
    {
        uint16 Probe = static_cast<uint16>(State);
        CrewState = RandomBelow(Probe, 16250) == 0 ? static_cast<uint16>(State) : 0;
    }
    ASSERT_NE(CrewState, 0);
    // Replays the draws on a copy: first the one that decides on a crew, then its size from 1 to
    // 30. The site has to draw in this same order for the attempt counts to match.
    uint16 AfterCrewDraw = CrewState;
    RandomBelow(AfterCrewDraw, 16250);
    const int32 Crew = 1 + RandomBelow(AfterCrewDraw, 30);

    struct FCase
    {
        int32 X;
        int32 GuardState;
    };
    for (const FCase& Case : {FCase{60, 5}, FCase{70, 7}})
    {
        // No roof post without a city actor: each worker's attempt is used and fails.
        Traffic->TrafficLfsr = 1;
        // Attempts is passed in and counted down for each try, even one that places nobody, so 100
        // minus the rest is the number of workers sent.
        int32 Attempts = 100;
        EXPECT_EQ(Traffic->SpawnSpecialSitePeople(Case.X, 60, Attempts), 0);
        EXPECT_EQ(Attempts, 99) << "an ordinary visit sends one worker";
        Traffic->TrafficLfsr = CrewState;
        Attempts = 100;
        Traffic->SpawnSpecialSitePeople(Case.X, 60, Attempts);
        EXPECT_EQ(100 - Attempts, Crew) << Case.X;

        auto* const Guard = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(),
                                                                     FTransform(Ground(*Traffic, Case.X, 60)));
        // The site at X = 60 is guarded by state 5 and the one at X = 70 by state 7, so each is
        // first given the other's guard.
        Guard->InitialPersonState = Case.GuardState == 5 ? 7 : 5;
        Traffic->PedestrianAgents.emplace_back(Guard);
        Attempts = 100;
        Traffic->SpawnSpecialSitePeople(Case.X, 60, Attempts);
        EXPECT_LT(Attempts, 100) << "a guard of the other site does not count";
        Guard->InitialPersonState = Case.GuardState;
        const uint16 Before = Traffic->TrafficLfsr;
        Attempts = 100;
        EXPECT_EQ(Traffic->SpawnSpecialSitePeople(Case.X, 60, Attempts), 0);
        EXPECT_EQ(Attempts, 100);
        EXPECT_EQ(Traffic->TrafficLfsr, Before) << "a guarded site draws nothing";
        // The guard must go before the second case, whose first visits expect an unguarded site.
        Traffic->PedestrianAgents.clear();
    }
}

TEST_F(VertigyroTrafficPedestrianSpawningTest, TheGroundProbeToleratesLessOnBuildingLots)
{
    Writer.SetBuilding(30, 30, 6);   // people class 3
    Writer.SetBuilding(31, 30, 113); // people class 10
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    EXPECT_TRUE(Traffic->ProbePedestrianSpawnGround(Ground(*Traffic, 30, 30))) << "nothing overhead";
    // 120 cm is within 160 but above 400 * 0.078125 + 60 = 91.25.
    Roof(*Traffic, 30, 30, 120.0);
    Roof(*Traffic, 31, 30, 120.0);
    // The same roof passes on one lot and fails on the other: 120 is under 160 for class 3 but
    // over 91.25 for class 10.
    EXPECT_TRUE(Traffic->ProbePedestrianSpawnGround(Ground(*Traffic, 30, 30)));
    EXPECT_FALSE(Traffic->ProbePedestrianSpawnGround(Ground(*Traffic, 31, 30)));
    EXPECT_TRUE(Traffic->ProbePedestrianSpawnGround(FVector(1e7, 0, 0))) << "outside the city";
}

TEST_F(VertigyroTrafficPedestrianSpawningTest, AnOffsetUnderAHighRoofFailsWithoutAnotherTry)
{
    Writer.SetBuilding(50, 50, 113);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    Roof(*Traffic, 50, 50, 400.0);
    const uint16 Before = Traffic->TrafficLfsr;
    // A given offset allows a single place, so there is nothing to retry and the random state
    // stays as it was. Without one, each try draws a new place and the state moves on even though
    // the spawn fails.
    EXPECT_FALSE(Traffic->SpawnPedestrianAtTile(50, 50, 4, 0, -1, -1, FVector2D(8, 32), false, false));
    EXPECT_EQ(Traffic->TrafficLfsr, Before) << "no jitter retry for an offset";
    EXPECT_FALSE(Traffic->SpawnPedestrianAtTile(50, 50, 4, 0, -1, -1, std::nullopt, false, false));
    EXPECT_NE(Traffic->TrafficLfsr, Before) << "two jitter tries, both covered";
    EXPECT_TRUE(Traffic->PedestrianAgents.empty());

    Blocks.back()->Destroy();
    // The same tile and offset succeed once the roof is gone, so the roof alone caused the
    // failures above.
    ASSERT_TRUE(Traffic->SpawnPedestrianAtTile(50, 50, 4, 33, 1206, 40, FVector2D(8, 32), false, false));
    const AVertigyroGroundAgent* const Person = Traffic->PedestrianAgents.back().Get();
    ASSERT_NE(Person, nullptr);
    const FVector Node = Traffic->PedestrianNodes[Traffic->PedestrianNodeByTile.at(FIntPoint(50, 50))].WorldPosition;
    // Offsets come in 64ths of a tile along the city's local axes.
    EXPECT_NEAR(Person->GetActorLocation().X, Node.X + 8 * 400.0 / 64, 1e-6);
    EXPECT_NEAR(Person->GetActorLocation().Y, Node.Y + 32 * 400.0 / 64, 1e-6);
    EXPECT_EQ(Person->InitialPersonState, 20) << "clamped to 0..20";
    EXPECT_EQ(Person->ForcedBehaviorProgram, 1206);
    EXPECT_EQ(Person->ForcedHeadVariant, 13) << "variants stop at 13";
    EXPECT_EQ(Person->InitialBehaviorClass, 4);
}

TEST_F(VertigyroTrafficPedestrianSpawningTest, APersonLeavingTheHelicopterStartsATrackedFall)
{
    Writer.SetBuilding(50, 50, 113);
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    const FVector Point = Ground(*Traffic, 50, 50) + FVector(10, 20, 700);
    // Copied before the spawn, which advances the real state. The class passed is -1, so the spawn
    // has to draw one, and the copy foretells which.
    uint16 Twin = Traffic->TrafficLfsr;
    const int32 Drawn = DrawPersonKindIndex(Twin);
    AVertigyroGroundAgent* const Person = Traffic->SpawnPedestrianAt(Point, 12, 6, -1, 0.0f);
    ASSERT_NE(Person, nullptr);
    EXPECT_TRUE(Person->GetActorLocation().Equals(Point, 1e-6)) << "no lift, no snap";
    EXPECT_EQ(Person->InitialBehaviorClass, Drawn);
    EXPECT_EQ(Person->MissionEventId, 12);
    EXPECT_EQ(Person->DesiredClip, "Inju") << "the fall comes after the casualty";
    EXPECT_TRUE(Person->bFallTracked);
    EXPECT_EQ(Person->InjuryEventId, 12);
    EXPECT_FLOAT_EQ(Person->InjuryFallToleranceCm, 1.0f);
    EXPECT_EQ(Traffic->CountAmbientPedestrians(), 0) << "mission persons are not ambient";

    // An event of -1 makes the person ambient, so it is counted. State 25 is kept here, while the
    // spawn by tile limits states to 20.
    AVertigyroGroundAgent* const Rider = Traffic->SpawnPedestrianAt(Point, -1, 25, 3, 900.0f);
    ASSERT_NE(Rider, nullptr);
    EXPECT_EQ(Rider->InitialPersonState, 25) << "not clamped";
    EXPECT_EQ(Traffic->CountAmbientPedestrians(), 1);
}
