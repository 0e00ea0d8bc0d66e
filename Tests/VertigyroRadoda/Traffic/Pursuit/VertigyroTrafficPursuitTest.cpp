#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Dispatch/VertigyroUnitMissions.h"
#include "Traffic/Pursuit/PursuitSpeedRules.h"
#include "World/World.h"

#include "Fixtures/Traffic/TrafficCityTest.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Puts a robber down on the car's tile when asked, unless told to fail; notes each request.
class ARobberScriptTraffic : public AVertigyroTrafficSystemActor
{
    DECLARE_CLASS(ARobberScriptTraffic, AVertigyroTrafficSystemActor)

public:
    // The arguments of one call as they came in; the -1 defaults differ from the values the tests
    // expect.
    struct FRequest
    {
        int32 PersonState = -1;
        int32 BehaviorClass = -1;
        FIntPoint Tile{-1, -1};
        int32 EventId = -1;
        std::string FigureName;
    };
    std::vector<FRequest> Requests;
    std::vector<AVertigyroGroundAgent*> Persons;
    // When false, the spawn is still noted in Requests but returns false and no person.
    bool bSpawnPersons = true;

    bool SpawnEventPersonsAtTile(int32 PersonState, int32 BehaviorClass, int32 TileX, int32 TileY, int32 EventId,
                                 const std::string& FigureName, AVertigyroGroundAgent*& OutPerson) override
    {
        Requests.push_back({PersonState, BehaviorClass, {TileX, TileY}, EventId, FigureName});
        // Cleared before the refusal, so the caller cannot go on with a pointer from earlier.
        OutPerson = nullptr;
        if (!bSpawnPersons)
        {
            return false;
        }
        FVector Point;
        TileToWorld(TileX, TileY, Point);
        FActorSpawnParameters Parameters;
        Parameters.Owner = this;
        OutPerson = GetWorld()->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), Point,
                                                                  FRotator::ZeroRotator, Parameters);
        // The person does not act by himself; a test reports him back by setting bRobberReturned
        // on the car.
        OutPerson->SetActorTickEnabled(false);
        Persons.push_back(OutPerson);
        return true;
    }
};
IMPLEMENT_CLASS(ARobberScriptTraffic);

// A mission system whose events are active while the test says so, and that writes down what the
// pursuits tell it.
class APursuitMissions : public AActor, public IVertigyroUnitMissions
{
    DECLARE_CLASS(APursuitMissions, AActor)

public:
    bool bEventsActive = true;
    // A time in seconds with 16 fraction bits: 100 whole seconds and 16384 / 65536 = 0.25, so
    // 100.25 s. The hide time is expected to take this value when it is drawn anew.
    int32 Period = (100 << 16) + 16384;
    std::vector<std::string> Calls;

    // The text is part of the tests' expectations: code, event id, count and the no-reward flag,
    // as in "Notify 33 -1 1 false".
    void NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward) override
    {
        Calls.push_back("Notify " + std::to_string(Code) + " " + std::to_string(EventId) + " " + std::to_string(Count) +
                        (bNoReward ? " true" : " false"));
    }
    bool FindNearestFireTarget(int32, int32, int32, FVertigyroFireTarget&) const override { return false; }
    bool FindNearestTrafficJamEvent(const FIntPoint&, int32, FIntPoint&, int32&) const override { return false; }
    bool ClearTrafficJamEvent(int32) override { return false; }
    bool FindNearestRescueEvent(const FIntPoint&, int32, FIntPoint&, int32&) const override { return false; }
    void SprayFireTruckWater(const FVector&, const FVector&) override {}
    // An id of -1 is never active, whatever the test has set.
    bool IsEventActive(int32 EventId) const override { return bEventsActive && EventId >= 0; }
    void ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count, bool bNoReward) override
    {
        Calls.push_back("Apply " + std::to_string(Code) + " " + std::to_string(EventId) + " " + std::to_string(X) +
                        " " + std::to_string(Y) + " " + std::to_string(Count) + (bNoReward ? " true" : " false"));
    }
    void NotifyCriminalCaught(int32 EventId) override { Calls.push_back("Caught " + std::to_string(EventId)); }
    void CancelEvent(int32 EventId) override { Calls.push_back("Cancel " + std::to_string(EventId)); }
    int32 NextRandomPeriod() override { return Period; }

    // The calls other than the per-tick position notices.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> Out;
        for (const std::string& Call : Calls)
        {
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix.
            if (Call.rfind("Apply", 0) != 0)
            {
                Out.push_back(Call);
            }
        }
        return Out;
    }
};
IMPLEMENT_CLASS(APursuitMissions);

namespace
{
constexpr int32 RoadY = 2;
constexpr float Frame = 0.05f;
constexpr int32 EventId = 7;

// A road along y = 2 from x = 2 to x = 20, near the origin so the door sounds are in earshot.
class VertigyroTrafficPursuitTest : public FTrafficCityTest
{
protected:
    // This fills in the city writer only; the world is made by Build. A test can therefore add
    // buildings of its own before it calls Build.
    void SetUp() override
    {
        for (int32 X = 2; X <= 20; ++X)
        {
            Writer.SetBuilding(X, RoadY, 29);
        }
    }
    // Has to come before any use of Traffic. With both limits at 0 the actor adds no traffic of
    // its own, so the vehicle list holds what the test puts there.
    ARobberScriptTraffic& Build()
    {
        Traffic = static_cast<ARobberScriptTraffic*>(Rebuild(ARobberScriptTraffic::StaticClass()));
        Traffic->MaxVehicleAgents = 0;
        Traffic->MaxPedestrianAgents = 0;
        Traffic->bSimulateWholeMap = false;
        return *Traffic;
    }
    APursuitMissions* AddMissions()
    {
        APursuitMissions* const Missions = World->SpawnActor<APursuitMissions>();
        Missions->SetActorTickEnabled(false);
        return Missions;
    }
    // The hide time has 16 fraction bits, so 3 << 16 is 3 seconds. The tile asked for lies beside
    // the road, and the spawn has to find the road tile next to it. Returns null when the car is
    // refused.
    AVertigyroGroundAgent* SpawnRobber(int32 HideSeconds16 = 0)
    {
        if (!Traffic->SpawnRobberCar(EventId, 10, RoadY + 1, HideSeconds16))
        {
            return nullptr;
        }
        // A new car is appended, so it is the last entry.
        AVertigyroGroundAgent* const Car = Traffic->RobberCars.back().Get();
        // Without its own tick the car does not drive off, and a spotlight aimed at it stays on it
        // over several steps.
        Car->SetActorTickEnabled(false);
        return Car;
    }
    void Step(int32 Ticks = 1)
    {
        for (int32 Tick = 0; Tick < Ticks; ++Tick)
        {
            Traffic->UpdateRobberCars(Frame);
        }
    }
    // Aims at where the car is now; the light does not follow it.
    void Spotlight(const AVertigyroGroundAgent* Car, int32 SizeClass)
    {
        Traffic->SetSpotlightState(Car->GetActorLocation(), SizeClass, true);
    }
    // Ticks until the stopped car has let its robber out; false after the limit.
    bool StepUntilRobberOut(AVertigyroGroundAgent* Car, int32 Limit = 200)
    {
        // The car can be destroyed during a step, so it is checked before its phase is read. The
        // default limit of 200 ticks is 10 seconds.
        for (int32 Tick = 0; Tick < Limit && IsValid(Car) && Car->RobberPhase != 3; ++Tick)
        {
            Step();
        }
        return IsValid(Car) && Car->RobberPhase == 3;
    }

    ARobberScriptTraffic* Traffic = nullptr;
};
} // namespace

// The counter gains 2 a tick up to 10 while the car is in the spot, keeps its value when it is out
// of it, and falls to 0 when bOnGround is false. The factor is 1 for a car that is not pursued and
// 1.75 for a pursued one with a counter of 0. Once the counter runs, size classes 0 to 2 slow the
// car, the narrowest most; 3 and -1 leave it at 1.75.
TEST(VertigyroPursuitSpeedRules, SpotlightCounterAndChaseFactor)
{
    struct FCounterCase
    {
        int32 Counter;
        bool bOnGround;
        bool bInSpot;
        int32 Next;
    };
    for (const FCounterCase& Case : {FCounterCase{0, true, true, 2},
                                     {8, true, true, 10},
                                     {10, true, true, 10},
                                     {6, true, false, 6},
                                     {10, false, true, 0},
                                     {4, false, false, 0}})
    {
        EXPECT_EQ(NextSpotlightCounter(Case.Counter, Case.bOnGround, Case.bInSpot), Case.Next)
            << Case.Counter << " " << Case.bOnGround << " " << Case.bInSpot;
    }
    struct FFactorCase
    {
        bool bPursued;
        int32 Counter;
        int32 SizeClass;
        float Factor;
    };
    for (const FFactorCase& Case : {FFactorCase{false, 10, 0, 1.0f},
                                    {true, 0, 0, 1.75f},
                                    {true, 2, 0, 1.0542145f},
                                    {true, 2, 1, 1.3157806f},
                                    {true, 10, 2, 1.5217285f},
                                    {true, 10, 3, 1.75f},
                                    {true, 10, -1, 1.75f}})
    {
        EXPECT_FLOAT_EQ(GetChaseSpeedFactor(Case.bPursued, Case.Counter, Case.SizeClass), Case.Factor)
            << Case.bPursued << " " << Case.Counter << " " << Case.SizeClass;
    }
}

// The limit of five counts living cars. When one is destroyed its entry is dropped and the new car
// goes to the end, so the fourth car moves up to index 2.
TEST_F(VertigyroTrafficPursuitTest, ASixthRobberCarIsRefusedWhileFiveLiveButStaleOnesDoNotCount)
{
    Build();
    std::vector<AVertigyroGroundAgent*> Cars;
    for (int32 Index = 0; Index < 5; ++Index)
    {
        Cars.push_back(SpawnRobber(3 << 16));
        ASSERT_NE(Cars.back(), nullptr) << Index;
    }
    EXPECT_FALSE(Traffic->SpawnRobberCar(EventId, 10, RoadY, 0));
    EXPECT_EQ(Traffic->RobberCars.size(), 5u);

    // The new car: on the road, racing, with its role and a route on from its start node.
    const AVertigyroGroundAgent* const First = Cars[0];
    FIntPoint Tile;
    ASSERT_TRUE(Traffic->WorldToTile(First->GetActorLocation(), Tile.X, Tile.Y));
    EXPECT_EQ(Tile.Y, RoadY);
    EXPECT_TRUE(First->bRobberRole && First->bPursuitTarget);
    EXPECT_EQ(First->RoleEventId, EventId);
    EXPECT_EQ(First->MissionEventId, EventId);
    EXPECT_FLOAT_EQ(First->HideSeconds, 3.0f);
    EXPECT_FLOAT_EQ(First->SpeedScale, 1.75f);
    // The start tile's node counts as already passed and a target is chosen beyond it, so the car
    // can drive on at once.
    EXPECT_EQ(First->RoutePreviousNode, Traffic->RoadNodeByTile.at(Tile));
    EXPECT_NE(First->RouteTargetNode, -1);
    // The car is entered in the general vehicle list as well, and exactly once; a double entry
    // would have it handled twice.
    EXPECT_EQ(std::count(Traffic->VehicleAgents.begin(), Traffic->VehicleAgents.end(),
                         TWeakObjectPtr<AVertigyroGroundAgent>(Cars[4])),
              1);

    // The third car is destroyed, not removed from the list, so the list is left with a stale
    // entry that the next spawn has to clear.
    Cars[2]->Destroy();
    ASSERT_NE(SpawnRobber(), nullptr) << "a destroyed car leaves its place free";
    ASSERT_EQ(Traffic->RobberCars.size(), 5u);
    EXPECT_EQ(Traffic->RobberCars[2].Get(), Cars[3]) << "the others keep their order";
    EXPECT_FALSE(Traffic->SpawnRobberCar(EventId, 60, 60, 0)) << "no road within reach";
}

// Follows one car through its whole life with no spotlight on it: hide, stop, let the robber out,
// wait, and end as caught. Without audio the doors do not hold it up.
TEST_F(VertigyroTrafficPursuitTest, ARobberCarHidesStopsLetsItsRobberOutAndIsCaughtWhenHeComesBackEmptyHanded)
{
    Build();
    APursuitMissions* const Missions = AddMissions();
    AVertigyroGroundAgent* const Car = SpawnRobber(0);
    ASSERT_NE(Car, nullptr);

    // A hide time of 0 still counts down once.
    Step();
    EXPECT_EQ(Car->RobberPhase, 0);
    Step();
    EXPECT_EQ(Car->RobberPhase, 1);
    // Leaving phase 0 draws the next hide time from the mission actor's period, here 100.25
    // seconds.
    EXPECT_FLOAT_EQ(Car->HideSeconds, 100.25f);
    FIntPoint Tile;
    Traffic->WorldToTile(Car->GetActorLocation(), Tile.X, Tile.Y);
    ASSERT_FALSE(Missions->Calls.empty());
    // Code 0, the event, the car's tile, count 0 and no reward: the notice that tells the missions
    // where the car is.
    EXPECT_EQ(Missions->Calls[0], "Apply 0 7 " + std::to_string(Tile.X) + " 2 0 true");

    // On its open road tile it stops by itself and rolls to a stop.
    Step();
    EXPECT_EQ(Car->RobberPhase, 5);
    EXPECT_TRUE(Car->bStopping);
    ASSERT_TRUE(StepUntilRobberOut(Car));
    EXPECT_TRUE(Car->bStopped);
    EXPECT_FALSE(Car->bPursuitTarget);
    EXPECT_FLOAT_EQ(Car->SpeedScale, 0.0f);
    // The wait for the robber is limited to 120 seconds; the ten steps further down use up half a
    // second of it.
    EXPECT_FLOAT_EQ(Car->RobberWaitSeconds, 120.0f);
    ASSERT_EQ(Traffic->Requests.size(), 1u);
    EXPECT_EQ(Traffic->Requests[0].PersonState, 13);
    EXPECT_EQ(Traffic->Requests[0].BehaviorClass, 15);
    EXPECT_EQ(Traffic->Requests[0].EventId, EventId);
    EXPECT_EQ(Traffic->Requests[0].Tile, Tile);
    EXPECT_EQ(Traffic->Requests[0].FigureName, "");
    ASSERT_EQ(Traffic->Persons.size(), 1u);
    // The robber is tied to this car, which is how he can find his way back to it.
    EXPECT_EQ(Traffic->Persons[0]->PostTarget.Get(), Car);
    EXPECT_FALSE(Traffic->Persons[0]->bUnitReturned);

    // He reports back with code 0: caught, and the car goes.
    Step(10);
    EXPECT_EQ(Car->RobberPhase, 3) << "still waiting";
    // Set by hand in place of the person, whose tick is off.
    Car->bRobberReturned = true;
    Step();
    EXPECT_EQ(Missions->Reports(), std::vector<std::string>{"Caught 7"});
    EXPECT_TRUE(Traffic->RobberCars.empty());
    // The actor is marked as destroyed but not yet purged, so its pointer can still be read here.
    EXPECT_TRUE(Car->IsActorBeingDestroyed());
}

// A spotlight of a catching size brings the counter up and makes the car flee; a wide one changes
// nothing. The hide time of 50 seconds is longer than the whole test, so each change of phase
// comes from the light and not from the time running out.
TEST_F(VertigyroTrafficPursuitTest, ARobberCarRacesUnderAWideSpotAndFleesFromACatchingOne)
{
    Build();
    APursuitMissions* const Missions = AddMissions();
    AVertigyroGroundAgent* const Car = SpawnRobber(50 << 16);
    ASSERT_NE(Car, nullptr);

    // Size class 3 lights the car but never catches it.
    Spotlight(Car, 3);
    Step(5);
    EXPECT_EQ(Car->SpotlightCounter, 0);
    EXPECT_EQ(Car->RobberPhase, 0);
    EXPECT_FLOAT_EQ(Car->SpeedScale, 1.75f);

    Spotlight(Car, 1);
    Step(8);
    // Five ticks take the counter to 10 in steps of 2, and the other three must not take it
    // further.
    EXPECT_EQ(Car->SpotlightCounter, 10) << "held at 10";
    EXPECT_EQ(Car->RobberPhase, 2);
    EXPECT_FLOAT_EQ(Car->SpeedScale, 1.3157806f);
    Traffic->SetSpotlightState(Car->GetActorLocation(), 1, false);
    // One tick without the light clears the counter, so the car is back at full chase speed while
    // it is still fleeing.
    Step();
    EXPECT_EQ(Car->SpotlightCounter, 0) << "dropped at once";
    EXPECT_FLOAT_EQ(Car->SpeedScale, 1.75f);

    // Twenty seconds unspotted and it hides again.
    Step(static_cast<int32>(20.0f / Frame));
    EXPECT_EQ(Car->RobberPhase, 2);
    // Two ticks rather than one leave room for rounding in the summed tick times.
    Step(2);
    EXPECT_EQ(Car->RobberPhase, 0);
    EXPECT_TRUE(Missions->Reports().empty());

    // Its event over: gone, with no word to the missions.
    Missions->bEventsActive = false;
    // When the event is no longer active the car is removed in one tick and neither a catch nor a
    // cancel is reported.
    Step();
    EXPECT_TRUE(Traffic->RobberCars.empty());
    EXPECT_TRUE(Missions->Reports().empty());
}

// A return code other than 0 means that the robber gets away: the car shuts its doors and starts
// over in phase 0. If there is no robber to let out, the car goes to phase 4 and is destroyed a
// tick later.
TEST_F(VertigyroTrafficPursuitTest, TheRobbersGetawayAndARobberThatCannotBeSpawned)
{
    Build();
    APursuitMissions* const Missions = AddMissions();
    AVertigyroGroundAgent* const Car = SpawnRobber(0);
    ASSERT_NE(Car, nullptr);
    ASSERT_TRUE(StepUntilRobberOut(Car));

    // Back with a code: two door steps, one a tick without audio, then away as a pursuit target.
    Car->bRobberReturned = true;
    Car->RobberReturnCode = 2;
    Step();
    // Steps 3 and 4 are the door opening and closing for the robber getting in, as 1 and 2 are for
    // getting out.
    EXPECT_EQ(Car->DoorSoundStep, 3);
    Step();
    EXPECT_EQ(Car->DoorSoundStep, 4);
    Step();
    EXPECT_EQ(Car->RobberPhase, 0);
    EXPECT_EQ(Car->DoorSoundStep, 0);
    // These flags steer the next stop as well; one left set would end the new flight early or let
    // the robber count as returned again.
    EXPECT_FALSE(Car->bRobberReturned || Car->bStopping || Car->bStopped);
    EXPECT_TRUE(Car->bPursuitTarget);
    EXPECT_FLOAT_EQ(Car->SpeedScale, 1.75f);
    EXPECT_EQ(Traffic->RobberCars.size(), 1u);

    // No robber to let out: the car ends and its event is cancelled.
    Traffic->bSpawnPersons = false;
    AVertigyroGroundAgent* const Second = SpawnRobber(0);
    ASSERT_NE(Second, nullptr);
    for (int32 Tick = 0; Tick < 200 && Second->RobberPhase != 4; ++Tick)
    {
        Step();
    }
    EXPECT_EQ(Second->RobberPhase, 4);
    // Both cars are stepped and share the event, so a single cancel shows that the first car did
    // not report one too.
    EXPECT_EQ(Missions->Reports(), std::vector<std::string>{"Cancel 7"});
    Step();
    EXPECT_TRUE(Second->IsActorBeingDestroyed());
    EXPECT_EQ(Traffic->RobberCars.size(), 1u);
}

// The stop runs through door steps 1 and 2, and a step ends once its sound has ended: slot 111 for
// opening, 112 for closing. The robber is requested between the two, and phase 3 begins after the
// second.
TEST_F(VertigyroTrafficPursuitTest, TheDoorsWaitForTheirSoundsAndTheRobberIsPostedAtTheCar)
{
    // Declared before the world, so the sound files are there when its audio starts and are still
    // there when the world is torn down.
    FAudioTestInstall Install;
    // A third of a second each, so a tick can find them playing.
    Install.WriteSound("aDrOpen.WAV", 7350);
    Install.WriteSound("aDrClose.WAV", 7350);
    auto Audible = std::make_unique<FTestWorld>();
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(Audible->World);
    ASSERT_TRUE(Audio && Audio->IsReady());
    // Build would put the actor into the fixture's own world, so the city is loaded into the
    // audible one by hand.
    Traffic = static_cast<ARobberScriptTraffic*>(SpawnTrafficFromCity(
        *Audible->World, Writer, Folder.File("cities/audible.ux2"), ARobberScriptTraffic::StaticClass()));
    ASSERT_NE(Traffic, nullptr);
    Traffic->MaxVehicleAgents = 0;
    AVertigyroGroundAgent* const Car = SpawnRobber(0);
    ASSERT_NE(Car, nullptr);
    // With the listener at the car the door sounds are in earshot.
    Audio->SetListener(Car->GetActorLocation(), FRotator::ZeroRotator);
    for (int32 Tick = 0; Tick < 200 && Car->DoorSoundStep == 0; ++Tick)
    {
        Step();
    }
    ASSERT_EQ(Car->DoorSoundStep, 1);
    EXPECT_TRUE(Audio->IsSlotPlaying(111));
    // Sounds run in real time while steps take almost none, so three steps later the door is still
    // opening.
    Step(3);
    EXPECT_EQ(Car->DoorSoundStep, 1) << "the door is still opening";
    EXPECT_TRUE(Traffic->Requests.empty());
    // Waits in real time for the sound to end, at most 100 * 20 ms = 2 seconds, so a sound that
    // never stops fails the test instead of hanging it.
    for (int32 Wait = 0; Wait < 100 && Audio->IsSlotPlaying(111); ++Wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Step();
    ASSERT_EQ(Traffic->Requests.size(), 1u);
    EXPECT_EQ(Car->DoorSoundStep, 2);
    EXPECT_TRUE(Audio->IsSlotPlaying(112));
    Step();
    EXPECT_EQ(Car->RobberPhase, 5) << "waits for the door to close";
    for (int32 Wait = 0; Wait < 100 && Audio->IsSlotPlaying(112); ++Wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Step();
    EXPECT_EQ(Car->RobberPhase, 3);
}

// EnsurePursuitVehicle goes through the vehicle list in order and takes the first fit car. The
// cars at x = 3 to 9 each have one reason to be unfit, so the car at x = 10 is the first that can
// be taken.
TEST_F(VertigyroTrafficPursuitTest, TheNextPursuitVehicleIsTheFirstFitOneAndNeverTheOneCaughtLast)
{
    Build();
    const auto Car = [&](int32 X)
    {
        FVector Point;
        Traffic->TileToWorld(X, RoadY, Point);
        FActorSpawnParameters Parameters;
        Parameters.Owner = Traffic;
        AVertigyroGroundAgent* const Vehicle = World->SpawnActor<AVertigyroGroundAgent>(
            AVertigyroGroundAgent::StaticClass(), Point, FRotator::ZeroRotator, Parameters);
        Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 0.0f);
        Vehicle->SetActorTickEnabled(false);
        // A car without a move target counts as parked and is passed over, so the helper gives it
        // one; the first car loses it again below.
        Vehicle->SetMoveTarget(Point + FVector(400.0, 0.0, 0.0));
        Traffic->VehicleAgents.push_back(Vehicle);
        return Vehicle;
    };
    AVertigyroGroundAgent* const Parked = Car(3);
    Parked->ClearMoveTarget();
    Car(4)->SetActorHiddenInGame(true);
    Car(5)->bRobberRole = true;
    AVertigyroGroundAgent* const Unit = Car(6);
    Traffic->StationUnits[1][0].Vehicle = Unit;
    Traffic->FindOrAddVehicleState(Car(7)).bJamClaimed = true;
    Traffic->FindOrAddVehicleState(Car(8)).bBurning = true;
    Traffic->FindOrAddVehicleState(Car(9)).bQueuedInJam = true;
    AVertigyroGroundAgent* const First = Car(10);
    AVertigyroGroundAgent* const Second = Car(11);

    ASSERT_TRUE(Traffic->EnsurePursuitVehicle());
    EXPECT_TRUE(First->bPursuitVehicle);
    EXPECT_EQ(Traffic->PursuitVehicle.Get(), First);
    // While a pursuit car is held the call succeeds without choosing another.
    ASSERT_TRUE(Traffic->EnsurePursuitVehicle()) << "one is held";
    EXPECT_FALSE(Second->bPursuitVehicle);

    // Caught: ordinary again, and the next one is another.
    First->ClearPursuitState();
    // First is fit again but was the last one caught, so the choice falls on Second. After Second
    // is caught too, First can be taken once more.
    ASSERT_TRUE(Traffic->EnsurePursuitVehicle());
    EXPECT_FALSE(First->bPursuitVehicle);
    EXPECT_TRUE(Second->bPursuitVehicle);
    Second->ClearPursuitState();
    ASSERT_TRUE(Traffic->EnsurePursuitVehicle());
    EXPECT_FALSE(Second->bPursuitVehicle);
    EXPECT_TRUE(First->bPursuitVehicle) << "only the one caught last is passed over";
}

// The speeder slows to a stop, calls the missions on stopping and again every ten seconds, and
// goes quiet once a police car is on the scene nearby.
TEST_F(VertigyroTrafficPursuitTest, AStoppedSpeederWaitsForThePoliceAndTellsTheMissionsEveryTenSeconds)
{
    Build();
    APursuitMissions* const Missions = AddMissions();
    FVector Point;
    Traffic->TileToWorld(10, RoadY, Point);
    FActorSpawnParameters Parameters;
    Parameters.Owner = Traffic;
    AVertigyroGroundAgent* const Speeder = World->SpawnActor<AVertigyroGroundAgent>(
        AVertigyroGroundAgent::StaticClass(), Point, FRotator::ZeroRotator, Parameters);
    Speeder->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 0.0f);
    Speeder->SetActorTickEnabled(false);
    Traffic->VehicleAgents.push_back(Speeder);
    Speeder->MakePursuitVehicle();

    Traffic->UpdatePursuitVehicles(Frame);
    EXPECT_FLOAT_EQ(Speeder->SpeedScale, 1.75f);
    // A spot of size class 0 on the car brings its factor from 1.75 down to about 1.05, and the
    // pull-over starts from that speed.
    Traffic->SetSpotlightState(Point, 0, true);
    Traffic->UpdatePursuitVehicles(Frame);
    EXPECT_FLOAT_EQ(Speeder->SpeedScale, 1.0542145f);

    // Pulled over: it slows by 1.5 a second from its speed, and stops in 0.7 s.
    ASSERT_TRUE(Speeder->RequestPullOver(285));
    Traffic->UpdatePursuitVehicles(0.5f);
    // 1.0542145 - 0.5 * 1.5 = 0.3042145. The rest needs about 0.2 s, so the next half second
    // brings the car to a stop.
    EXPECT_NEAR(Speeder->SpeedScale, 0.3042145f, 1e-5);
    EXPECT_FALSE(Speeder->bStopped);
    Traffic->UpdatePursuitVehicles(0.5f);
    EXPECT_TRUE(Speeder->bStopped);
    // The event id is -1, as this speeder belongs to no event.
    EXPECT_EQ(Missions->Reports(), std::vector<std::string>{"Notify 33 -1 1 false"});
    // 200 ticks make the ten seconds; the two ticks after the loop take the summed time past it
    // despite rounding.
    for (int32 Tick = 0; Tick < static_cast<int32>(10.0f / Frame); ++Tick)
    {
        Traffic->UpdatePursuitVehicles(Frame);
    }
    EXPECT_EQ(Missions->Reports().size(), 1u) << "not before ten seconds";
    Traffic->UpdatePursuitVehicles(Frame);
    Traffic->UpdatePursuitVehicles(Frame);
    EXPECT_EQ(Missions->Reports().size(), 2u);

    // A police car two tiles off: no more calls.
    FActorSpawnParameters PoliceParameters;
    PoliceParameters.Owner = Traffic;
    Traffic->TileToWorld(12, RoadY, Point);
    AVertigyroGroundAgent* const Police = World->SpawnActor<AVertigyroGroundAgent>(
        AVertigyroGroundAgent::StaticClass(), Point, FRotator::ZeroRotator, PoliceParameters);
    Police->SetActorTickEnabled(false);
    // The unit is entered as on scene directly, without a dispatch; its position and state are
    // what quiets the speeder.
    Traffic->StationUnits[1][0].Vehicle = Police;
    Traffic->StationUnits[1][0].State = EVertigyroDispatchUnitState::OnScene;
    // 25 seconds would have been time for two more calls.
    for (int32 Tick = 0; Tick < static_cast<int32>(25.0f / Frame); ++Tick)
    {
        Traffic->UpdatePursuitVehicles(Frame);
    }
    EXPECT_EQ(Missions->Reports().size(), 2u);
}

// A police car on the scene can catch the speeder at its scene actions, and the speeder has to
// have stopped by then. The test makes it roll at the first action, so that one passes without a
// catch.
TEST_F(VertigyroTrafficPursuitTest, APoliceCarArrivingWhileTheSpeederRollsCatchesItOnlyAtItsNextSceneAction)
{
    // A police station below the road at x = 2..4, its road tile (3, 2).
    for (int32 Y = RoadY + 1; Y <= RoadY + 3; ++Y)
    {
        for (int32 X = 2; X <= 4; ++X)
        {
            // The station has to be in the city data before Build, since the actor takes its
            // stations from there.
            Writer.SetBuilding(X, Y, 210);
        }
    }
    Build();
    APursuitMissions* const Missions = AddMissions();
    FVector Point;
    Traffic->TileToWorld(14, RoadY, Point);
    FActorSpawnParameters Parameters;
    Parameters.Owner = Traffic;
    AVertigyroGroundAgent* const Speeder = World->SpawnActor<AVertigyroGroundAgent>(
        AVertigyroGroundAgent::StaticClass(), Point, FRotator::ZeroRotator, Parameters);
    Speeder->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 0.0f);
    Speeder->SetActorTickEnabled(false);
    Traffic->VehicleAgents.push_back(Speeder);
    Speeder->MakePursuitVehicle();
    Traffic->PursuitVehicle = Speeder;

    // The spotlight is put on the speeder's tile, the one the police car is sent to.
    Traffic->SpotlightTile = FIntPoint(14, RoadY);
    ASSERT_EQ(Traffic->DispatchStationUnit(1, 14, RoadY, true), 4);
    const FVertigyroStationUnit* Police = nullptr;
    for (const FVertigyroStationUnit& Unit : Traffic->StationUnits[1])
    {
        // Picks the unit that the dispatch took out of the Free state. The pointer leads into the
        // traffic actor's own table, so its state can be watched as the world ticks.
        Police = Unit.State != EVertigyroDispatchUnitState::Free ? &Unit : Police;
    }
    ASSERT_NE(Police, nullptr);
    // The whole world ticks here, as the police car has to drive. 2400 ticks are 120 seconds, the
    // limit for its arrival.
    for (int32 Tick = 0; Tick < 2400 && Police->State != EVertigyroDispatchUnitState::OnScene; ++Tick)
    {
        World.Tick(1, Frame);
    }
    ASSERT_EQ(Police->State, EVertigyroDispatchUnitState::OnScene);
    EXPECT_TRUE(Speeder->bStopping) << "pulled over on the chase";
    // Still rolling as the first scene action comes.
    Speeder->bStopped = false;
    // From 1.75, at 1.5 a second, the car needs about 1.2 seconds to stop, so it is surely still
    // rolling in the next tick.
    Speeder->StopSpeedScale = 1.75f;
    World.Tick(1, Frame);
    EXPECT_FALSE(Speeder->bStopped);
    EXPECT_TRUE(Speeder->bPursuitVehicle);

    // It stops a second later, beside the police car; the action after next, 120 s on, catches it.
    World.Tick(static_cast<int32>(115.0f / Frame), Frame);
    // Having stopped is not enough: after 115 seconds the car is still the pursuit vehicle, and no
    // catch has been reported.
    EXPECT_TRUE(Speeder->bStopped);
    EXPECT_TRUE(Speeder->bPursuitVehicle) << "not caught before the next action";
    EXPECT_EQ(std::count(Missions->Calls.begin(), Missions->Calls.end(), "Notify 38 -1 1 false"), 0);
    // This takes the time to about 125 seconds, past the action at 120, which ends the pursuit and
    // reports the catch once.
    World.Tick(static_cast<int32>(10.0f / Frame), Frame);
    EXPECT_FALSE(Speeder->bPursuitVehicle);
    EXPECT_EQ(std::count(Missions->Calls.begin(), Missions->Calls.end(), "Notify 38 -1 1 false"), 1);
}
