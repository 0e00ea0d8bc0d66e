/*
 * Drives the mission system's fire, hose, siren and riot-trace code through a fixture city and
 * checks what each call leaves behind. The fixture starts play, stops the traffic actor's tick,
 * and lets a test write flames, cars and wrecks straight into the director, traffic and ambient
 * tables. A test then calls one mission method and reads the cards, effect slots, event counters,
 * audio slots or log lines that result. Since the setup shares those tables with the mission code,
 * tests that run several cases must clear slots, flames and cars between them. The siren fixture
 * swaps in its own traffic class, and the test without traffic builds its own city because its
 * switch is thrown before play begins.
 */
#include "Missions/VertigyroMissionSystemActor.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundRules.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Director/VertigyroRiotTraceClock.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Scopes/ScopedConsoleValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <vector>

// Answers the nearest station unit of each row from the test's own list.
class AVertigyroSirenTraffic : public AVertigyroTrafficSystemActor
{
    DECLARE_CLASS(AVertigyroSirenTraffic, AVertigyroTrafficSystemActor)

public:
    // Indexed by service row; a null entry means that row has no unit. The test fills and changes
    // it between updates.
    std::array<AVertigyroGroundAgent*, 3> Units{};
    // The point is ignored, so how far away a siren sounds depends only on where the test put the
    // unit. Rows outside 0 to 2 give null rather than reading past the array.
    AVertigyroGroundAgent* FindNearestServiceVehicle(const FVector& Point, int32 Row) const override
    {
        (void)Point;
        return Row >= 0 && Row < 3 ? Units[static_cast<size_t>(Row)] : nullptr;
    }
};
IMPLEMENT_CLASS(AVertigyroSirenTraffic);

namespace
{
constexpr uint8 HouseCode = 113;
// Compared with a slot's EffectType in LiveEffects.
constexpr int32 WaterEffect = 6;
// One whole unit in 16.16 fixed point, so 4 * FixedOne is 4.0 and 6553 is just under 0.1.
constexpr int32 FixedOne = 65536;

class MissionSystemFiresTest : public ::testing::Test
{
protected:
    // A null class leaves the choice of traffic actor to the city. House is not checked here, so a
    // test that relies on the tile asserts on its X first.
    explicit MissionSystemFiresTest(UClass* TrafficClass = nullptr) : City(nullptr, TrafficClass)
    {
        City.BeginPlay();
        Missions = City.Missions;
        Traffic = City.Traffic;
        // With the tick off, vehicle states change only through the calls a test makes.
        Traffic->SetActorTickEnabled(false);
        House = City.FindTileWithCode(HouseCode);
    }

    // A flame in the director's table at that index, on the tile.
    FVertigyroMissionFlame& Flame(int32 Index, int32 TileX, int32 TileY, int32 EventId = -1)
    {
        // The reference points into the director's own table, so a caller can go on to set height,
        // offsets or bActive. The slot is reset first, so nothing from an earlier flame at that
        // index carries over. The index must lie inside the table.
        FVertigyroMissionFlame& Made = Missions->Director.Flames[static_cast<size_t>(Index)];
        Made = FVertigyroMissionFlame();
        Made.bActive = true;
        Made.TileX = TileX;
        Made.TileY = TileY;
        Made.EventId = EventId;
        return Made;
    }

    // A road vehicle of the traffic, burning for the event unless told otherwise.
    AVertigyroGroundAgent* Car(const FVector& Location, int32 EventId, bool bBurning = true)
    {
        AVertigyroGroundAgent* const Spawned =
            City.World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform(Location));
        Spawned->SetOwner(Traffic);
        Spawned->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
        // The state entry is what marks the car as burning and ties it to an event; spawning the
        // agent alone would not set either. Tests pass -1 as the event for a car that belongs to
        // none.
        FVertigyroVehicleTrafficState& State = Traffic->FindOrAddVehicleState(Spawned);
        State.bBurning = bBurning ? 1 : 0;
        State.ClaimEventId = EventId;
        return Spawned;
    }

    // Returns the live entry, so each check reads what the last mission call wrote, not a copy
    // taken earlier.
    FVertigyroVehicleTrafficState& State(AVertigyroGroundAgent* Vehicle)
    {
        return Traffic->VehicleStates[TWeakObjectPtr<AVertigyroGroundAgent>(Vehicle)];
    }

    // The pointers lead into the component's slots and are not copies: once a slot is cleared or
    // reused they show the new contents, so fetch the list again after each call under test.
    std::vector<const FVertigyroEffectSlot*> LiveEffects(int32 Type) const
    {
        std::vector<const FVertigyroEffectSlot*> Found;
        for (const FVertigyroEffectSlot& Slot : Missions->FireSmokeComponent->Slots)
        {
            if (Slot.bLive && Slot.EffectType == Type)
            {
                Found.push_back(&Slot);
            }
        }
        return Found;
    }

    // Declared first and so destroyed last among these members. The raw pointers below are
    // borrowed from it and must not be deleted.
    FMissionSystemCity City;
    AVertigyroMissionSystemActor* Missions = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    FIntPoint House;
};

// Cards come in a fixed order that the indices below rely on: flames by table index, then burning
// cars, then burning wrecks.
TEST_F(MissionSystemFiresTest, EachBurningFlameCarAndWreckGetsACardAndOneSmokeColumnRises)
{
    ASSERT_TRUE(Missions->bFireRenderReady) << "the fixture install holds the flame object";
    ASSERT_GE(House.X, 0);
    Flame(3, House.X, House.Y).Height = 4 * FixedOne;
    Flame(7, House.X + 1, House.Y).OffsetX = 8 * FixedOne;
    // The helper switches the flame on, so it is switched off again here. The slot keeps a valid
    // tile, which leaves bActive as the only reason for it to get no card.
    Flame(9, House.X, House.Y).bActive = false;
    const FVector Street = City.TileCentre(House.X, House.Y + 2);
    AVertigyroGroundAgent* const Burning = Car(Street, -1);
    // The car that is not burning must add no card; without it the count of four could not tell a
    // filter from a plain list of vehicles.
    Car(Street + FVector(500.0, 0.0, 0.0), -1, false);
    AVertigyroAmbientVehiclesActor* const Ambient = Missions->GetAmbientVehiclesActor();
    Ambient->CreateWreck(302, Street + FVector(0.0, 800.0, 0.0), FVector(1.0, 0.0, 0.0), 0.0f, -1, true, 0.0f);

    Missions->UpdateFireRendering(0.05f);
    const std::vector<FVertigyroFireCardRequest>& Cards = Missions->GetFireCardRequests();
    ASSERT_EQ(Cards.size(), 4u) << "two flames, the burning car and the wreck";
    for (const int32 Index : {0, 1})
    {
        const int32 FlameIndex = Index == 0 ? 3 : 7;
        FVector Expected;
        ASSERT_TRUE(Missions->GetFlameWorldPoint(Missions->Director.Flames[static_cast<size_t>(FlameIndex)], Expected));
        // The card id is the index in the flame table, not the event id, which is -1 for both
        // flames. The phase follows from it: flame 3 gives 5.1 and flame 7 gives 11.9, so the two
        // do not flicker in step.
        EXPECT_EQ(Cards[Index].Id, FlameIndex);
        EXPECT_EQ(Cards[Index].Location, Expected);
        EXPECT_FLOAT_EQ(Cards[Index].Scale, 1.0f);
        EXPECT_FLOAT_EQ(Cards[Index].Phase, FlameIndex * 1.7f);
        EXPECT_EQ(Cards[Index].Flags, 0);
    }
    // A height of 4.0 units at 6.25 cm a unit is 25 cm, which clears the 20 cm asked for here.
    EXPECT_GT(Cards[0].Location.Z, City.TileCentre(House.X, House.Y).Z + 20.0) << "the flame stands its height up";
    std::vector<FVertigyroBurningVehicle> Vehicles;
    // The expected vehicles are gathered by the same two collectors, traffic first. The second
    // call appends to the list, so entry 0 is the car and entry 1 the wreck, matching cards 2 and
    // 3.
    Traffic->CollectBurningVehicles(Vehicles);
    Ambient->CollectBurningWrecks(Vehicles);
    ASSERT_EQ(Vehicles.size(), 2u);
    EXPECT_EQ(Vehicles[0].Location, Burning->GetActorLocation());
    for (size_t Index = 0; Index < 2; ++Index)
    {
        const FVertigyroFireCardRequest& Card = Cards[2 + Index];
        EXPECT_EQ(Card.Id, Vehicles[Index].TaggedId);
        EXPECT_EQ(Card.Location, Vehicles[Index].Location);
        EXPECT_FLOAT_EQ(Card.Scale, 0.8f);
        // Only the low 16 bits of the tagged id feed the phase: an id of 65537 would count as 1
        // and give 0.013. Scale 0.8 and flag 1 set vehicle cards apart from flame cards, which
        // have 1.0 and 0.
        EXPECT_FLOAT_EQ(Card.Phase, static_cast<float>(static_cast<uint16>(Vehicles[Index].TaggedId)) * 0.013f);
        EXPECT_EQ(Card.Flags, 1);
    }

    // One smoke column over all the flames, rising from above the first; no more while it lives.
    const std::vector<const FVertigyroEffectSlot*> Smoke = LiveEffects(12);
    ASSERT_EQ(Smoke.size(), 1u);
    // The 31.25 cm is 5 units of 6.25 cm above the first flame's card, and the column climbs at
    // one such unit.
    EXPECT_NEAR(Smoke[0]->Location.Z, Cards[0].Location.Z + 31.25, 1.0);
    EXPECT_EQ(Smoke[0]->Velocity, FVector(0.0, 0.0, 6.25));
    Missions->UpdateFireRendering(0.05f);
    // The smoke slot has EffectType 12 and is still counted under 6, so this argument is not the
    // EffectType that LiveEffects compares.
    EXPECT_EQ(Missions->FireSmokeComponent->CountLiveEffects(6), 1);
    EXPECT_EQ(Missions->GetFireCardRequests().size(), 4u) << "the list is built afresh each frame";

    // Without the flame art nothing is drawn and no smoke rises.
    for (FVertigyroEffectSlot& Slot : Missions->FireSmokeComponent->Slots)
    {
        // The old column has to go first, or it would still be counted and hide whether a new one
        // had started.
        Slot.bLive = 0;
    }
    Missions->bFireRenderReady = false;
    Missions->UpdateFireRendering(0.05f);
    EXPECT_EQ(Missions->FireSmokeComponent->CountLiveEffects(6), 0);
}

TEST(VertigyroMissionSystemFires, WithoutTrafficNothingIsDrawnSprayedTargetedOrDoused)
{
    FMissionSystemCity City;
    // Has to be set before BeginPlay, which the shared fixture already runs in its constructor;
    // hence the plain TEST with a city of its own.
    City.Missions->bUseActiveTrafficSystem = false;
    City.BeginPlay();
    AVertigyroMissionSystemActor* const Missions = City.Missions;
    ASSERT_EQ(Missions->GetTrafficSystem(), nullptr);
    // Forced on, together with an active flame, so that the empty card list can only come from the
    // lack of traffic and not from missing art or nothing burning.
    Missions->bFireRenderReady = true;
    Missions->Director.Flames[0].bActive = true;
    Missions->UpdateFireRendering(0.05f);
    EXPECT_TRUE(Missions->GetFireCardRequests().empty());
    EXPECT_EQ(Missions->FireSmokeComponent->CountLiveEffects(6), 0);
    FVertigyroFireTarget Target;
    EXPECT_FALSE(Missions->FindNearestFireTarget(0, 0, 10, Target));
    // A failed search leaves the target's tile at -1.
    EXPECT_EQ(Target.TileX, -1);
    // The jet still flies at the default scale of 6.25 cm an original unit.
    Missions->SprayFireTruckWater(FVector::ZeroVector, FVector(1000.0, 0.0, 0.0));
    const auto& Slots = Missions->FireSmokeComponent->Slots;
    EXPECT_EQ(
        std::count_if(Slots.begin(), Slots.end(), [](const auto& Slot) { return Slot.bLive && Slot.EffectType == 6; }),
        1);
}

TEST_F(MissionSystemFiresTest, JetsRiseToFourUnitsInTenthsAndFallBackWhileTheSpeedFollowsTheDistance)
{
    const FVector Base = City.TileCentre(House.X, House.Y + 2);
    const FVector Target = Base + FVector(1000.0, 0.0, 0.0);
    const double Unit = Traffic->GetOriginalUnitScale();
    ASSERT_GT(Unit, 0.0);
    std::vector<int32> Elevations;
    // A hundred jets cover one full swing of 82 jets, up and back to 0, and 18 steps of the next
    // rise.
    for (int32 Jet = 0; Jet < 100; ++Jet)
    {
        for (FVertigyroEffectSlot& Slot : Missions->FireSmokeComponent->Slots)
        {
            // Clearing the slots before each jet makes the single water slot below surely the one
            // just sprayed.
            Slot.bLive = 0;
        }
        Missions->SprayFireTruckWater(Base, Target);
        const std::vector<const FVertigyroEffectSlot*> Water = LiveEffects(WaterEffect);
        ASSERT_EQ(Water.size(), 1u) << Jet;
        // The jet leaves from 30 units above the base, which is 187.5 cm at 6.25 cm a unit.
        EXPECT_NEAR(Water[0]->Location.Z, Base.Z + 30.0 * Unit, 0.01);
        const FVector Velocity = Water[0]->Velocity;
        // The rise over the run is the elevation; the speed is 0..99 units plus half the distance.
        const int32 Elevation = FMath::RoundToInt(Velocity.Z / Velocity.X * FixedOne);
        Elevations.push_back(Elevation);
        EXPECT_NEAR(Elevation, Missions->HoseOscillator.Elevation, 64) << "16.16 rounding of the unit direction";
        const double Speed = Velocity.Size() / Unit;
        // At 6.25 cm a unit, 1000 cm is 160 units, so half is 80 and the speed must fall between
        // 80 and 179.
        const double Half = 1000.0 / Unit / 2.0;
        EXPECT_GE(Speed, Half - 0.01);
        EXPECT_LE(Speed, Half + 99.01);
    }
    EXPECT_EQ(Missions->HosePoint, Base);
    EXPECT_DOUBLE_EQ(Missions->LastSprayWorldSeconds, City.World->GetTimeSeconds());
    // 0.1 (6553) a jet up to 4.0, held there once, then down to 0 and up again.
    std::vector<int32> Expected;
    int32 Value = 0;
    int32 Step = 6553;
    for (int32 Jet = 0; Jet < 100; ++Jet)
    {
        // Step first, then clamp, and turn round only when a limit is crossed. Jet 40 would reach
        // 41 * 6553 = 268673, so it is held at 262144. Forty steps down leave 24 at jet 80; the
        // next would be -6529, so jet 81 is held at 0 and the rise starts again.
        Value += Step;
        if (Value > 4 * FixedOne)
        {
            Value = 4 * FixedOne;
            Step = -6553;
        }
        if (Value < 0)
        {
            Value = 0;
            Step = 6553;
        }
        Expected.push_back(Value);
    }
    ASSERT_EQ(Elevations.size(), Expected.size());
    for (size_t Jet = 0; Jet < Expected.size(); ++Jet)
    {
        EXPECT_NEAR(Elevations[Jet], Expected[Jet], 64) << Jet;
    }
    // Spot checks on the model itself: 40 * 6553 = 262120 is still below 262144, so the clamp
    // first acts on the forty-first jet.
    EXPECT_EQ(Expected[39], 40 * 6553);
    EXPECT_EQ(Expected[40], 4 * FixedOne);
}

TEST_F(MissionSystemFiresTest, BadJetsSprayNothingAndLeaveTheHoseAlone)
{
    const FVector Base = City.TileCentre(House.X, House.Y + 2);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Infinity = std::numeric_limits<double>::infinity();
    // One snapshot serves all four cases, since none of them may move the hose or the spray time.
    const FVertigyroHoseOscillator Before = Missions->HoseOscillator;
    const double SprayTime = Missions->LastSprayWorldSeconds;
    struct FCase
    {
        const char* Name;
        FVector From;
        FVector To;
    };
    // The last target is 0.00001 cm off the base rather than exactly on it, so a plain test for
    // equal points would not be enough to reject it.
    for (const FCase& Case :
         {FCase{"NaN base", FVector(NaN, 0.0, 0.0), Base}, FCase{"NaN target", Base, FVector(0.0, NaN, 0.0)},
          FCase{"infinite target", Base, FVector(0.0, 0.0, Infinity)},
          FCase{"target on the base", Base, Base + FVector(1.0e-5, 0.0, 0.0)}})
    {
        SCOPED_TRACE(Case.Name);
        Missions->SprayFireTruckWater(Case.From, Case.To);
        EXPECT_TRUE(LiveEffects(WaterEffect).empty());
        EXPECT_EQ(Missions->HoseOscillator.Elevation, Before.Elevation);
        EXPECT_EQ(Missions->LastSprayWorldSeconds, SprayTime);
    }
    // Straight up with the hose flat there is no jet, though the hose steps on.
    Missions->HoseOscillator = {-6553, 6553};
    Missions->SprayFireTruckWater(Base, Base + FVector(0.0, 0.0, 500.0));
    EXPECT_TRUE(LiveEffects(WaterEffect).empty());
    EXPECT_EQ(Missions->HoseOscillator.Elevation, 0);
    EXPECT_EQ(Missions->LastSprayWorldSeconds, SprayTime);
}

TEST_F(MissionSystemFiresTest, FireTargetsTakeTheNearestFlameUnlessACarIsNoFarther)
{
    ASSERT_GE(House.X, 10);
    const int32 X = 64;
    const int32 Y = 64;
    struct FCase
    {
        const char* Name;
        std::vector<FIntPoint> Flames; // offsets from (X, Y)
        std::vector<FIntPoint> Cars;
        int32 Radius;
        bool bFound;
        FIntPoint Tile; // offset of the target
        bool bCar;
    };
    // A flame's distance is the longer axis plus half the shorter: (4, 4) measures 6 and loses to
    // (5, 0) at 5, while (2, 2) measures 3 and wins. The car at (-5, 5) would measure at least 7
    // that way, yet radius 5 must accept it, so cars are not held to the flame measure when no
    // flame is in range.
    const std::vector<FCase> Cases = {
        {"none", {}, {}, 5, false, {-1, -1}, false},
        {"a flame on the radius", {{5, 0}}, {}, 5, true, {5, 0}, false},
        {"a flame past the radius", {{6, 0}}, {}, 5, false, {-1, -1}, false},
        {"the corner counts half the shorter axis", {{4, 4}, {5, 0}}, {}, 5, true, {5, 0}, false},
        {"corner wins when nearer", {{2, 2}, {5, 0}}, {}, 5, true, {2, 2}, false},
        {"a car beats an equal flame", {{3, 0}}, {{0, 3}}, 5, true, {0, 3}, true},
        {"a farther car loses", {{3, 0}}, {{0, 4}}, 5, true, {3, 0}, false},
        {"any car in range without a flame", {}, {{-5, 5}}, 5, true, {-5, 5}, true},
        {"a car past the radius", {}, {{0, 6}}, 5, false, {-1, -1}, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        for (FVertigyroMissionFlame& Each : Missions->Director.Flames)
        {
            // The cases share one director and one centre tile, so flames of the case before would
            // otherwise join the search.
            Each.bActive = false;
        }
        std::vector<AVertigyroGroundAgent*> Cars;
        for (size_t Index = 0; Index < Case.Flames.size(); ++Index)
        {
            // Flames claim events from 40 up and cars claim 77, so the target's id tells which
            // kind was chosen. The offset and height make the world point differ from the tile
            // centre, which shows that they are applied.
            FVertigyroMissionFlame& Made = Flame(static_cast<int32>(Index), X + Case.Flames[Index].X,
                                                 Y + Case.Flames[Index].Y, 40 + static_cast<int32>(Index));
            Made.OffsetX = FixedOne;
            Made.Height = 2 * FixedOne;
        }
        for (const FIntPoint& Offset : Case.Cars)
        {
            Cars.push_back(Car(City.TileCentre(X + Offset.X, Y + Offset.Y), 77));
        }
        FVertigyroFireTarget Target;
        EXPECT_EQ(Missions->FindNearestFireTarget(X, Y, Case.Radius, Target), Case.bFound);
        if (!Case.bFound)
        {
            EXPECT_EQ(Target.TileX, -1);
        }
        else
        {
            EXPECT_EQ(FIntPoint(Target.TileX, Target.TileY), FIntPoint(X + Case.Tile.X, Y + Case.Tile.Y));
            const FVector Centre = City.TileCentre(Target.TileX, Target.TileY);
            if (Case.bCar)
            {
                EXPECT_EQ(Target.Id, 77);
                // The car was spawned on the tile centre, so its own position and the centre
                // agree.
                EXPECT_EQ(Target.WorldPoint, Centre);
            }
            else
            {
                EXPECT_GE(Target.Id, 40);
                EXPECT_EQ(Target.WorldPoint, Centre + Traffic->OriginalToWorld(FixedOne, 2 * FixedOne, 0));
            }
        }
        for (AVertigyroGroundAgent* const Each : Cars)
        {
            // A car left standing would be found by the next case.
            Each->Destroy();
        }
    }
}

TEST_F(MissionSystemFiresTest, FlamesAtTheSameDistanceShareTheTargetEvenly)
{
    for (const int32 Count : {2, 3})
    {
        SCOPED_TRACE(Count);
        // A fixed seed makes the draws repeat from run to run, so the tolerance below cannot fail
        // by chance on one run and pass on another.
        FMath::RandInit(1234 + Count);
        // All three tiles lie at distance 2, inside the search radius of 3, so nothing but the
        // tie-break decides.
        const FIntPoint Offsets[] = {{2, 0}, {0, 2}, {-2, 0}};
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Flame(Index, 64 + Offsets[Index].X, 64 + Offsets[Index].Y, 10 + Index);
        }
        std::map<int32, int32> Wins;
        constexpr int32 Draws = 3000;
        for (int32 Draw = 0; Draw < Draws; ++Draw)
        {
            FVertigyroFireTarget Target;
            ASSERT_TRUE(Missions->FindNearestFireTarget(64, 64, 3, Target));
            ++Wins[Target.Id];
        }
        ASSERT_EQ(static_cast<int32>(Wins.size()), Count);
        for (const auto& [Id, Won] : Wins)
        {
            // Two flames should win 1500 times each and three 1000 times each, give or take 150.
            // Three are needed to catch a coin flip against each later flame: that would split
            // 750, 750 and 1500, while two flames would still look even.
            EXPECT_NEAR(Won, Draws / Count, Draws / 20) << Id;
        }
    }
}

TEST_F(MissionSystemFiresTest, CarFiresAreForVehiclesAndWaterPutsOutCarsAndWrecksWithTheirNotices)
{
    const FVector Street = City.TileCentre(House.X, House.Y + 2);
    // Spawned by hand because Car always configures a vehicle. It has the same owner and world, so
    // the agent's kind is what must turn the fire down.
    AVertigyroGroundAgent* const Person =
        City.World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform(Street));
    Person->SetOwner(Traffic);
    Person->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 230.0f);
    const int32 NextId = Missions->Director.NextEventId;
    EXPECT_FALSE(Missions->StartCarFireForAgent(Person));
    EXPECT_FALSE(Missions->StartCarFireForAgent(nullptr));
    EXPECT_EQ(Missions->Director.NextEventId, NextId) << "no event for a pedestrian";

    AVertigyroGroundAgent* const Vehicle = Car(Street, -1, false);
    ASSERT_TRUE(Missions->StartCarFireForAgent(Vehicle));
    // Starting the fire writes the new event's id into the car's state; the event is then looked
    // up by that id.
    const int32 EventId = State(Vehicle).ClaimEventId;
    EXPECT_EQ(State(Vehicle).bBurning, 1) << "the hit car itself is the one that burns";
    const int32 Index = Missions->Director.FindEventIndex(EventId);
    ASSERT_GE(Index, 0);
    // Both bits of 0x408 must be set; other flags may be set as well.
    EXPECT_EQ(Missions->Director.Events[static_cast<size_t>(Index)].TypeFlags & 0x408, 0x408);

    AVertigyroAmbientVehiclesActor* const Ambient = Missions->GetAmbientVehiclesActor();
    Ambient->CreateWreck(302, Street + FVector(0.0, 300.0, 0.0), FVector(1.0, 0.0, 0.0), 0.0f, EventId, true, 0.0f);
    // The car is 601 cm straight up, one centimetre past the reach, so height must count in the
    // distance.
    AVertigyroGroundAgent* const Far = Car(Street + FVector(0.0, 0.0, 601.0), EventId);
    // A copy, because dousing changes the event in place and the counters are compared with their
    // values from before.
    const FVertigyroMissionEvent Before = Missions->Director.Events[static_cast<size_t>(Index)];

    // A NaN point would be "near" every car.
    EXPECT_EQ(Missions->DouseCarsAt(FVector(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0), 65536), 0);
    EXPECT_EQ(State(Vehicle).bBurning, 1);
    // An amount of zero puts nothing out even though a burning car stands exactly on the point.
    EXPECT_EQ(Missions->DouseCarsAt(Street, 0), 0);

    EXPECT_GE(Missions->DouseCarsAt(Street, 65536), 2);
    const FVertigyroMissionEvent& After = Missions->Director.Events[static_cast<size_t>(Index)];
    EXPECT_EQ(State(Vehicle).bBurning, 0);
    EXPECT_EQ(State(Far).bBurning, 1) << "beyond the 600 cm reach";
    // The wreck made above is the last in the list; it stood 300 cm away, within reach.
    EXPECT_FALSE(Ambient->Wrecks.back().bBurning);
    EXPECT_EQ(After.VehiclesDoused, Before.VehiclesDoused + 2) << "the car and the wreck";
    EXPECT_EQ(After.CarsUnjammed, Before.CarsUnjammed + 1) << "the car only";
}

class MissionSystemSirensTest : public MissionSystemFiresTest
{
protected:
    // Passing the class to the base constructor is what makes the static_cast below valid: the
    // city then holds this traffic type. The base has also begun play by now, so the world and
    // tile centres can be used.
    MissionSystemSirensTest() : MissionSystemFiresTest(AVertigyroSirenTraffic::StaticClass())
    {
        Sirens = static_cast<AVertigyroSirenTraffic*>(Traffic);
        Audio = UVertigyroAudioSubsystem::Get(City.World.World);
        Listener = City.TileCentre(64, 64);
        // The subsystem may be null, so the constructor only guards against it and the test
        // asserts that it is there and ready.
        if (Audio)
        {
            Audio->SetListener(Listener, FRotator());
        }
    }

    AVertigyroGroundAgent* UnitAt(double DistanceCm)
    {
        // Placed along Y from the listener, so the argument is the exact distance. The unit needs
        // no vehicle state, as the traffic override hands it out directly.
        return City.World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(),
                                                             FTransform(Listener + FVector(0.0, DistanceCm, 0.0)));
    }

    AVertigyroSirenTraffic* Sirens = nullptr;
    UVertigyroAudioSubsystem* Audio = nullptr;
    FVector Listener;
};

TEST_F(MissionSystemSirensTest, SirensAndTheHoseLoopWithinRangeAtTheirDistancesVolume)
{
    ASSERT_TRUE(Audio && Audio->IsReady());
    // Fire, police and hospital rows sound slots 18, 19 and 17.
    const double Distances[] = {1000.0, 6000.0, 11999.0};
    const int32 Slots[] = {18, 19, 17};
    for (int32 Row = 0; Row < 3; ++Row)
    {
        Sirens->Units[static_cast<size_t>(Row)] = UnitAt(Distances[Row]);
    }
    Missions->UpdateSirensAndHose(0.05f);
    for (int32 Row = 0; Row < 3; ++Row)
    {
        SCOPED_TRACE(Row);
        ASSERT_TRUE(Audio->IsSlotPlaying(Slots[Row]));
        EXPECT_TRUE(Audio->GetSlot(Slots[Row])->bLooping);
        // The factor 0.16 is 1 / 6.25 and turns centimetres into original units: 1000 cm becomes
        // 160, 6000 cm becomes 960.
        EXPECT_EQ(Audio->GetSlot(Slots[Row])->Volume, DistanceToSoundVolume(static_cast<float>(Distances[Row] * 0.16)));
    }
    EXPECT_EQ(Audio->GetSlot(19)->Volume, 8000);
    EXPECT_GT(Audio->GetSlot(18)->Volume, Audio->GetSlot(19)->Volume);
    EXPECT_GT(Audio->GetSlot(19)->Volume, Audio->GetSlot(17)->Volume);

    // At 120 m a siren stops; without a unit too.
    Sirens->Units[2]->SetActorLocation(Listener + FVector(0.0, 12000.0, 0.0));
    Sirens->Units[1] = nullptr;
    Missions->UpdateSirensAndHose(0.05f);
    EXPECT_TRUE(Audio->IsSlotPlaying(18));
    EXPECT_FALSE(Audio->IsSlotPlaying(19));
    EXPECT_FALSE(Audio->IsSlotPlaying(17));

    // The hose sounds for a second after the last jet, from where it stands.
    const double Now = City.World->GetTimeSeconds();
    Missions->HosePoint = Listener + FVector(6000.0, 0.0, 0.0);
    // The time is set directly so that both sides of the one-second limit can be tried without
    // waiting.
    Missions->LastSprayWorldSeconds = Now - 0.99;
    Missions->UpdateSirensAndHose(0.05f);
    ASSERT_TRUE(Audio->IsSlotPlaying(20));
    EXPECT_EQ(Audio->GetSlot(20)->Volume, 8000);
    Missions->LastSprayWorldSeconds = Now - 1.01;
    Missions->UpdateSirensAndHose(0.05f);
    EXPECT_FALSE(Audio->IsSlotPlaying(20));
    // The spray time is made fresh again, so the silence that follows can only come from the
    // distance, and after that from the NaN point.
    Missions->LastSprayWorldSeconds = Now;
    Missions->HosePoint = Listener + FVector(12000.0, 0.0, 0.0);
    Missions->UpdateSirensAndHose(0.05f);
    EXPECT_FALSE(Audio->IsSlotPlaying(20));
    Missions->HosePoint = FVector(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
    Missions->UpdateSirensAndHose(0.05f);
    EXPECT_FALSE(Audio->IsSlotPlaying(20));
}

TEST_F(MissionSystemFiresTest, EachRiotGetsOneCensusLineAPeriodWhileTheLogIsOn)
{
    const FScopedConsoleValue Period("Vertigyro.Riot.LogCensusSeconds", "0.05");
    // Fails early if the console variable is not found, since the period would then not be the one
    // the sleeps are based on.
    ASSERT_NE(Period.Variable, nullptr);
    FVertigyroMissionEvent& Riot = Missions->Director.Events[0];
    Riot.bActive = true;
    Riot.Id = 91;
    Riot.TypeFlags = 0x1000;
    EnterRiotTraceEvent(Riot.Id);
    FVertigyroMissionEvent& Fire = Missions->Director.Events[1];
    Fire.bActive = true;
    Fire.Id = 92;
    Fire.TypeFlags = 0x1;
    // The fire is entered in the trace just like the riot, so only its type flags can keep it out
    // of the census.
    EnterRiotTraceEvent(Fire.Id);
    FLogCapture Log(/*bMuteStderr=*/true);
    // Counts over everything captured so far, so the expected numbers below are running totals.
    const auto Census = [&Log] { return Log.CountContaining("RIOT census event"); };

    Missions->UpdateRiotTracing(0.05f);
    EXPECT_EQ(Census(), 0) << "the first period has not passed";
    // Real time has to pass: 60 ms against a period of 50 ms. Of the two updates that follow, the
    // first writes the line and the second falls within the new period.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Missions->UpdateRiotTracing(0.05f);
    Missions->UpdateRiotTracing(0.05f);
    EXPECT_EQ(Census(), 1);
    EXPECT_EQ(Log.CountContaining("RIOT census event 91"), 1) << "riots only";
    {
        const FScopedConsoleValue Off("Vertigyro.Riot.Log", "0");
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // A whole period has passed again, so a line is due and only the switched-off log holds it
        // back.
        Missions->UpdateRiotTracing(0.05f);
        EXPECT_EQ(Census(), 1);
    }
    {
        // A period of zero turns the census off; it does not mean a line at every update.
        const FScopedConsoleValue None("Vertigyro.Riot.LogCensusSeconds", "0");
        Missions->UpdateRiotTracing(0.05f);
        EXPECT_EQ(Census(), 1);
    }
    // Both overrides have ended with their scopes. The line is still overdue from the last sleep
    // and appears at once, so the muted updates must not have restarted the period.
    Missions->UpdateRiotTracing(0.05f);
    EXPECT_EQ(Census(), 2);
    // The trace is reached through free functions that take only an id, so its entries are not
    // tied to this city and are removed by hand to keep them from later tests.
    RemoveRiotTraceEvent(Riot.Id);
    RemoveRiotTraceEvent(Fire.Id);
}
} // namespace
