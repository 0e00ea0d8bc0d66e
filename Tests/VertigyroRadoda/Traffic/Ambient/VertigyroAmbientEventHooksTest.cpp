/*
 * Checks the hooks a mission uses to turn ambient vehicles into events, and the lookup that finds
 * where a vehicle is. The fixture builds a city with a lake and a rail loop, switches the actor's
 * own frame off and creates the vehicles, so a test's own calls decide what changes. The tests
 * arrange vehicle flags by hand, call a hook, then read the flags, the stored event id and the
 * calls the mission double recorded. A refused hook must leave the id as it was, with -1 meaning
 * no event. The train and rescue boat hooks also spawn riders, and undo their start when nobody
 * could be spawned.
 */
#include "Core/Random/RandomStream.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Traffic/AmbientCities.h"
#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace AmbientCities;

class AmbientEventHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the bodies can use the
        // actor without checking it again.
        ASSERT_NE(Ambient, nullptr);
        Missions->PlayerTile = FIntPoint(55, 55);
        // With its tick off the actor cannot advance or remove a vehicle between two checks. It
        // also means nothing else creates the vehicles, hence the direct call that follows.
        Ambient->SetActorTickEnabled(false);
        Ambient->EnsureVehicles();
        ASSERT_TRUE(Ambient->bVehiclesCreated);
    }

    // The riders the next hook spawns: 1 + trunc(f x Spread) from the stream's next draw.
    int32 NextRiderCount(int32 Least) const
    {
        // Drawing from a copy leaves the actor's stream where it was, so the hook then makes the
        // same draw itself. Call this before the hook, as afterwards the stream has moved on. A
        // fraction of 0.5 with Least 1 gives 1 + trunc(1.5) = 2, and the result runs from Least to
        // Least + 2.
        FRandomStream Copy = Ambient->RandomStream;
        return Least + static_cast<int32>(Copy.GetFraction() * 3.0f);
    }

    // The order of these members matters: the fixture takes the address of the city file, and the
    // pointers and references below it are initialised from the fixture. They are built from top
    // to bottom and destroyed in reverse.
    const FCityFileWriter CityFile = MakeLakeAndRailCity();
    FAmbientVehiclesCity Fixture{&CityFile};
    ARecordingAmbientMissions* Missions = Fixture.Missions;
    AVertigyroAmbientVehiclesActor* Ambient = Fixture.Ambient;
    AVertigyroTrafficSystemActor* Traffic = Fixture.City.Traffic;
    FVertigyroAmbientTrain& Train = Ambient->Train;
    FVertigyroAmbientBoat& Rescue = Ambient->Boats[0];
};

TEST_F(AmbientEventHooksTest, ThePlaneHookDownsAnIdleOrFlyingPlaneButNotOneGoingDown)
{
    struct FCase
    {
        const char* What;
        std::function<void(FVertigyroAmbientAirVehicle&)> Arrange;
        bool bStarts;
    };
    // The cases cover both ways to start, on a plane already in the air and on an idle one the
    // hook has to spawn itself, and three reasons to refuse. An assertion that fails inside a
    // lambda leaves only that lambda, not the test.
    const FCase Cases[] = {
        {"idle, spawned near the view", [](FVertigyroAmbientAirVehicle&) {}, true},
        {"flying", [this](FVertigyroAmbientAirVehicle&) { ASSERT_TRUE(Ambient->SpawnAirVehicleNearView(0)); }, true},
        {"idle without a view to spawn near",
         [this](FVertigyroAmbientAirVehicle&) { Missions->bHasPlayerTile = false; }, false},
        {"already asked to crash",
         [this](FVertigyroAmbientAirVehicle& Plane)
         {
             ASSERT_TRUE(Ambient->SpawnAirVehicleNearView(0));
             Plane.bCrashRequested = 1;
         },
         false},
        {"falling",
         [this](FVertigyroAmbientAirVehicle& Plane)
         {
             ASSERT_TRUE(Ambient->SpawnAirVehicleNearView(0));
             Plane.bFalling = 1;
         },
         false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        FVertigyroAmbientAirVehicle& Plane = Ambient->AirVehicles[0];
        // The cases share one plane, so whatever the case before left is cleared first. Without
        // this the crash request of an accepted case would make the next one be refused.
        Plane.bActive = Plane.bCrashRequested = Plane.bFalling = 0;
        Plane.MissionEventId = -1;
        // Set again for each case because the one without a view clears it.
        Missions->bHasPlayerTile = true;
        Case.Arrange(Plane);
        EXPECT_EQ(Ambient->StartPlaneEvent(12), Case.bStarts);
        // A refused start must not write the id, so it keeps the -1 set above.
        EXPECT_EQ(Plane.MissionEventId, Case.bStarts ? 12 : -1);
        if (Case.bStarts)
        {
            EXPECT_TRUE(Plane.bActive);
            EXPECT_TRUE(Plane.bCrashRequested);
        }
        // The UFO is never the plane of the event.
        EXPECT_EQ(Ambient->AirVehicles[1].MissionEventId, -1);
    }
    // Starting a plane event by itself tells the mission system nothing, in the accepted cases as
    // in the refused ones.
    EXPECT_TRUE(Missions->Calls.empty());
}

TEST_F(AmbientEventHooksTest, TheTrainCrashHookTakesAnIdleOrBurningTrainButNotACrashingOne)
{
    // Idle after a run: placed again at its last tile.
    ASSERT_TRUE(Ambient->PlaceTrainNear(Junction, 1));
    // Stopping clears the active flag but leaves TrainTile, which is where the hook places the
    // train again.
    Ambient->StopTrain();
    ASSERT_TRUE(Ambient->StartTrainEvent(7));
    EXPECT_TRUE(Train.bTrainActive);
    EXPECT_EQ(Train.TrainTile, Junction);
    EXPECT_TRUE(Train.bTrainCrashRequested);
    EXPECT_EQ(Train.TrainMissionEventId, 7);
    // The request from event 7 is still pending, so event 8 is refused and must not take over the
    // id.
    EXPECT_FALSE(Ambient->StartTrainEvent(8));
    // The request is cleared before the crashing flag is set, so that the next refusal can come
    // only from the crash under way.
    Train.bTrainCrashRequested = 0;
    Train.bTrainCrashing = 1;
    EXPECT_FALSE(Ambient->StartTrainEvent(8));
    EXPECT_EQ(Train.TrainMissionEventId, 7);
    Train.bTrainCrashing = 0;
    Train.bTrainOnFire = 1;
    // Fire does not block a crash: the burning train is accepted and its id goes from 7 to 9.
    EXPECT_TRUE(Ambient->StartTrainEvent(9));
    EXPECT_EQ(Train.TrainMissionEventId, 9);
    EXPECT_TRUE(Missions->Calls.empty());
}

TEST_F(AmbientEventHooksTest, ANeverPlacedTrainIsPlacedNearARandomTileDrawnYThenX)
{
    // A seed whose tile (y drawn first) has rail within 20 rings and whose swapped tile has not.
    const auto Near = [](const FIntPoint& Tile)
    {
        // The margin is 19 because 20 rings counted from distance 0 reach 19 tiles. With the loop
        // spanning 60 to 68 and the spur ending at row 57, the box is X 41 to 87 and Y 38 to 87.
        return Tile.X >= LoopMin.X - 19 && Tile.X <= LoopMax.X + 19 && Tile.Y >= SpurEnd.Y - 19 &&
               Tile.Y <= LoopMax.Y + 19;
    };
    int32 Seed = 1;
    FIntPoint Drawn;
    for (;; ++Seed)
    {
        // Bounds the search, so a changed city layout fails the test instead of looping for ever.
        ASSERT_LT(Seed, 100000);
        FRandomStream Stream(Seed);
        // Y has to be drawn before X, as the hook does. The two draws stay in separate statements
        // because the evaluation order of function arguments is not fixed.
        const int32 Y = Stream.RandRange(0, 127);
        const int32 X = Stream.RandRange(0, 127);
        Drawn = FIntPoint(X, Y);
        // Only a tile that is near one way round tells the two orders apart. (50, 38) passes, as
        // its swap (38, 50) lies left of column 41, while (50, 50) would prove nothing.
        if (Near(Drawn) && !Near(FIntPoint(Y, X)))
        {
            break;
        }
    }
    Ambient->RandomStream.Initialize(Seed);
    // An X of -1 marks a train that was never placed, the case in which the hook draws a random
    // tile.
    ASSERT_EQ(Train.TrainTile.X, -1);
    ASSERT_TRUE(Ambient->StartTrainEvent(3));
    EXPECT_LE(std::max(std::abs(Train.TrainTile.X - Drawn.X), std::abs(Train.TrainTile.Y - Drawn.Y)), 19);

    // Without rails in reach nothing is placed or asked.
    Ambient->StopTrain();
    Train.bTrainCrashRequested = 0;
    Train.TrainMissionEventId = -1;
    // A valid last tile makes the hook search from there instead of drawing one, and (2, 2) is far
    // more than 20 rings from the rails.
    Train.TrainTile = FIntPoint(2, 2);
    EXPECT_FALSE(Ambient->StartTrainEvent(4));
    EXPECT_FALSE(Train.bTrainActive);
    EXPECT_FALSE(Train.bTrainCrashRequested);
    EXPECT_EQ(Train.TrainMissionEventId, -1);
}

TEST_F(AmbientEventHooksTest, TheTrainFireHookPutsOneToThreeRidersOnTheTrain)
{
    ASSERT_TRUE(Ambient->PlaceTrainNear(Junction, 1));
    // Has to be read before the hook, whose first draw is the rider count.
    const int32 Expected = NextRiderCount(1);
    int32 OutX = -1;
    int32 OutY = -1;
    ASSERT_TRUE(Ambient->StartTrainFireEvent(40, 60.0f, OutX, OutY));
    EXPECT_EQ(FIntPoint(OutX, OutY), Train.TrainTile);
    EXPECT_TRUE(Train.bTrainOnFire);
    EXPECT_EQ(Train.TrainFireSecondsLeft, 60.0f);
    EXPECT_EQ(Train.TrainMissionEventId, 40);
    ASSERT_EQ(static_cast<int32>(Ambient->TrainFireRiders.size()), Expected);
    for (const auto& Rider : Ambient->TrainFireRiders)
    {
        ASSERT_TRUE(Rider.IsValid());
        EXPECT_EQ(Rider->InitialPersonState, EVertigyroPersonState::TrainFireRider);
        EXPECT_EQ(Rider->MissionEventId, 40);
    }
    // The third number of the recorded call is the count of riders spawned, so it must agree with
    // the prediction.
    EXPECT_EQ(Missions->Calls, std::vector<std::string>{"notify 14 40 " + std::to_string(Expected) + " 1"});

    // Burning, asked to crash or crashing: refused.
    for (uint8 FVertigyroAmbientTrain::*Busy :
         {&FVertigyroAmbientTrain::bTrainOnFire, &FVertigyroAmbientTrain::bTrainCrashRequested,
          &FVertigyroAmbientTrain::bTrainCrashing})
    {
        // The accepted start left the train burning, which alone would refuse the later cases.
        // Clearing comes before setting because in the first case both lines write the same flag.
        Train.bTrainOnFire = 0;
        Train.*Busy = 1;
        EXPECT_FALSE(Ambient->StartTrainFireEvent(41, 60.0f, OutX, OutY));
        EXPECT_EQ(Train.TrainMissionEventId, 40);
        Train.*Busy = 0;
    }
    // Still the one call from the accepted start: a refusal notifies nobody.
    EXPECT_EQ(Missions->Calls.size(), 1u);
}

TEST_F(AmbientEventHooksTest, AHookThatSpawnsNobodyUndoesItself)
{
    // Without an agent class no rider can be spawned, so both hooks get past their vehicle checks
    // and then fail.
    Traffic->GroundAgentClass = nullptr;
    ASSERT_TRUE(Ambient->PlaceTrainNear(Junction, 1));
    int32 OutX = -1;
    int32 OutY = -1;
    EXPECT_FALSE(Ambient->StartTrainFireEvent(40, 60.0f, OutX, OutY));
    // The train runs on as an ordinary one.
    EXPECT_TRUE(Train.bTrainActive);
    EXPECT_FALSE(Train.bTrainOnFire);
    EXPECT_EQ(Train.TrainMissionEventId, -1);
    EXPECT_TRUE(Ambient->TrainFireRiders.empty());

    EXPECT_FALSE(Ambient->StartBoatEvent(50, 90.0f, 45, 45, OutX, OutY));
    EXPECT_FALSE(Rescue.bActive);
    // The boat was idle before the hook, so undoing it means putting it away again, whereas the
    // train above stays active.
    EXPECT_EQ(Rescue.MissionEventId, -1);
    // Neither failed hook wrote its output tile.
    EXPECT_EQ(FIntPoint(OutX, OutY), FIntPoint(-1, -1));
    EXPECT_TRUE(Missions->Calls.empty());
}

TEST_F(AmbientEventHooksTest, TheBoatHookSendsTheRescueBoatOutWithItsRidersSeatedWhereTheyStand)
{
    int32 OutX = -1;
    int32 OutY = -1;
    // Open water lies more than 30 rings from the far corner.
    EXPECT_FALSE(Ambient->StartBoatEvent(50, 90.0f, 120, 120, OutX, OutY));
    EXPECT_FALSE(Rescue.bActive);

    ASSERT_TRUE(Ambient->StartBoatEvent(50, 90.0f, 45, 45, OutX, OutY));
    EXPECT_TRUE(Rescue.bActive);
    EXPECT_EQ(FIntPoint(OutX, OutY), FIntPoint(Rescue.TileX, Rescue.TileY));
    EXPECT_EQ(Rescue.MissionEventId, 50);
    EXPECT_EQ(Rescue.RescueSecondsLeft, 90.0f);
    const int32 Riders = static_cast<int32>(Ambient->RescueBoatRiders.size());
    // The count is a least value of 3 plus 0 to 2.
    EXPECT_GE(Riders, 3);
    EXPECT_LE(Riders, 5);
    EXPECT_EQ(Missions->Calls, std::vector<std::string>{"notify 14 50 " + std::to_string(Riders) + " 1"});
    // The height part of the heading is dropped, so the seat axes stay level.
    const FVector Forward = FVector(Rescue.Heading.X, Rescue.Heading.Y, 0.0).GetSafeNormal();
    // Up cross forward gives the side axis: for a forward of (1, 0, 0) it is (0, 1, 0), so a
    // positive SideCm lies towards +Y.
    const FVector Right = FVector::CrossProduct(FVector(0.0, 0.0, 1.0), Forward);
    for (const FVertigyroAmbientBoatRider& Rider : Ambient->RescueBoatRiders)
    {
        ASSERT_TRUE(Rider.Agent.IsValid());
        AVertigyroGroundAgent* const Agent = Rider.Agent.Get();
        EXPECT_EQ(Agent->InitialPersonState, EVertigyroPersonState::Rescue);
        // The seat puts the rider back where it was spawned.
        const FVector Seat = Rescue.Location + Forward * Rider.ForwardCm + Right * Rider.SideCm +
                             FVector(0.0, 0.0, Rider.UpCm + Agent->GetCapsuleHalfHeight());
        EXPECT_TRUE(Seat.Equals(Agent->GetActorLocation(), 1e-6));
    }
    // Not while it is out.
    EXPECT_FALSE(Ambient->StartBoatEvent(51, 90.0f, 45, 45, OutX, OutY));
    EXPECT_EQ(Rescue.MissionEventId, 50);
    EXPECT_EQ(Missions->Calls.size(), 1u);
}

TEST_F(AmbientEventHooksTest, EachKindOfVehicleIsFoundWhereItIs)
{
    // A value no case produces, which shows that a failed lookup leaves the output alone.
    const FVector Untouched(-1.0, -2.0, -3.0);
    struct FCase
    {
        const char* What;
        std::function<void()> Arrange;
        int32 Kind;
        std::function<FVector()> Expected;
    };
    FVertigyroAmbientAirVehicle& Plane = Ambient->AirVehicles[0];
    FVertigyroAmbientAirVehicle& Ufo = Ambient->AirVehicles[1];
    const auto Fly = [](FVertigyroAmbientAirVehicle& Air, const FVector& Location)
    {
        Air.bActive = 1;
        Air.Location = Location;
    };
    // The cases build on each other and nothing is reset between them, so their order matters: the
    // plane case needs the UFO of the case before it still in the air. A null Expected means
    // nothing is to be found. Kinds 0, 1 and 2 ask for the train, the rescue boat and the
    // aircraft, while 3 and -1 both lead to the wrecks.
    const FCase Cases[] = {
        {"nothing out", [] {}, 0, nullptr},
        {"no rescue boat", [this] { Ambient->Boats[1].bActive = 1; }, 1, nullptr},
        {"nothing in the air", [] {}, 2, nullptr},
        {"no wreck", [] {}, 3, nullptr},
        {"the train", [this] { ASSERT_TRUE(Ambient->PlaceTrainNear(Junction, 1)); }, 0,
         [this] { return Train.LocoLocation; }},
        {"the rescue boat", [this] { ASSERT_TRUE(Ambient->PlaceBoatNear(Rescue, FIntPoint(45, 45), 1)); }, 1,
         [this] { return Rescue.Location; }},
        {"the UFO alone", [&] { Fly(Ufo, FVector(5.0, 0.0, 0.0)); }, 2, [] { return FVector(5.0, 0.0, 0.0); }},
        {"the plane before the UFO", [&] { Fly(Plane, FVector(7.0, 0.0, 0.0)); }, 2,
         [] { return FVector(7.0, 0.0, 0.0); }},
        {"the oldest wreck, burning or not",
         [this]
         {
             // The first wreck does not burn and the second does, so getting (9, 9, 9) back shows
             // that age decides and fire does not.
             Ambient->CreateWreck(AmbientLocoType, FVector(9.0), FVector(1.0, 0.0, 0.0), 0.0f, -1, false, 0.0f);
             Ambient->CreateWreck(AmbientLocoType, FVector(8.0), FVector(1.0, 0.0, 0.0), 0.0f, -1, true, 0.0f);
         },
         -1, [] { return FVector(9.0); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Case.Arrange();
        FVector Out = Untouched;
        EXPECT_EQ(Ambient->GetVehicleLocation(Case.Kind, Out), Case.Expected != nullptr);
        // Expected is called only now, after Arrange, because the place of the train or boat is
        // not known before it is put there.
        EXPECT_EQ(Out, Case.Expected ? Case.Expected() : Untouched);
    }
}
} // namespace
