/*
 * Tests the checkup at a hangar: whether the craft stands on a service pad, what the quote reports
 * and what a purchase changes. The fixture builds a city, a traffic actor that keeps the hangar
 * site, and a damaged, partly fuelled craft standing on one of the pads. Prices are set to 1 per
 * unit, so amounts and money can be compared directly. Money lives in a mission actor that a test
 * spawns when it needs one; without it the funds count as 0.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Traffic/HelipadTraffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The site's lowest corner. It covers tiles 60 to 63 on both axes, with the hangar on 61 and 62,
// which leaves 16 - 4 = 12 pad tiles.
constexpr FIntPoint HangarSite{60, 60};

// The flight world's city with the hangar site of the helipad traffic at (60, 60): its outer ring of
// twelve pad tiles around the hangar's 2 x 2.
class VertigyroHelicopterCheckupTest : public testing::Test
{
protected:
    // Leaves the craft with 100 of 600 points missing and 50 of 80 gallons in the tank. Health and
    // fuel are written after ApplyTuningToFlightState, so they stand as the starting values
    // whatever that call puts into the flight state.
    void SetUp() override
    {
        Pawn->HelicopterTuning.MaxDamage = 600;
        Pawn->HelicopterTuning.RepairRatePerDamage = 1.0f;
        Pawn->HelicopterTuning.FuelGallons = 80.0f;
        Pawn->HelicopterTuning.FuelCostPerGallon = 1.0f;
        Pawn->ApplyTuningToFlightState();
        ASSERT_EQ(Pawn->FlightState.Params.MaxDamage, 600);
        Pawn->FlightState.Health = 500;
        Pawn->FlightState.Fuel = 50 * FixedOne;
        StandOn(HangarSite);
    }
    void StandOn(FIntPoint Tile)
    {
        Pawn->SetActorLocation(HelicopterFlightWorld::TileCentre(Tile) + FVector(0, 0, 80));
    }
    // Returns the actor so that a test can change or read Director.Money between purchases.
    AVertigyroMissionSystemActor* SpawnMissions(int32 Money)
    {
        AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
        Missions->Director.Money = Money;
        return Missions;
    }

    // Members are built in the order they are declared, and the three below are spawned into this
    // world, so it has to stay first. The city likewise comes before the traffic and the craft.
    FTestWorld World;
    AUrbanexCityActor* City = HelicopterFlightWorld::BuildFlightWorld(World);
    AVertigyroTrafficSystemActor* Traffic = SpawnHelipadTraffic(World.World, HangarSite);
    AVertigyroHelicopterPawn* Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
};
} // namespace

TEST_F(VertigyroHelicopterCheckupTest, OnlyTheOuterRingOfTheHangarSiteServices)
{
    struct FCase
    {
        FIntPoint Tile;
        bool bPad;
    };
    // The first five tiles lie on the ring, three of them at corners. The others are two hangar
    // tiles, then tiles one step outside the low X, high X and high Y edges.
    const FCase Cases[] = {
        {{60, 60}, true},  {{63, 60}, true},  {{61, 60}, true},  {{60, 62}, true},  {{63, 63}, true},
        {{61, 61}, false}, {{62, 62}, false}, {{59, 60}, false}, {{64, 61}, false}, {{60, 64}, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Tile.X << "," << Case.Tile.Y);
        StandOn(Case.Tile);
        EXPECT_EQ(Pawn->IsServicePadUnderCraft(), Case.bPad);
        EXPECT_EQ(Pawn->GetCheckupQuote().bOnHangarPad, Case.bPad);
    }

    StandOn(HangarSite);
    Pawn->SetActorLocation(FVector(1e7, 0.0, 0.0));
    EXPECT_FALSE(Pawn->IsServicePadUnderCraft()) << "off the city";
    StandOn(HangarSite);
    // The site belongs to the traffic actor, so once that is gone the same tile no longer
    // services.
    Traffic->Destroy();
    EXPECT_FALSE(Pawn->IsServicePadUnderCraft()) << "no traffic keeps the site";
}

TEST_F(VertigyroHelicopterCheckupTest, TheQuoteReadsTheCraftTheTuningAndTheMissionsMoney)
{
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::TearGas, true);
    Pawn->EquipmentState.CareerTearGasRounds = 3;
    // The quote adds both stocks: 3 career rounds + 2 debug rounds = 5.
    Pawn->EquipmentState.DebugTearGasRounds = 2;
    FVertigyroCheckupQuote Quote = Pawn->GetCheckupQuote();
    EXPECT_EQ(Quote.Condition, 500);
    EXPECT_EQ(Quote.FullCondition, 600);
    EXPECT_EQ(Quote.RepairUnitCost, FixedOne);
    EXPECT_EQ(Quote.FuelLevel, 50 * FixedOne);
    EXPECT_EQ(Quote.FuelCapacity, 80 * FixedOne);
    EXPECT_EQ(Quote.FuelUnitCost, FixedOne);
    EXPECT_TRUE(Quote.bHasTearGasLauncher);
    EXPECT_EQ(Quote.TearGasRounds, 5);
    EXPECT_TRUE(Quote.bOnHangarPad);
    EXPECT_EQ(Quote.Funds, 0) << "no mission system";
    SpawnMissions(1234);
    EXPECT_EQ(Pawn->GetCheckupQuote().Funds, 1234);

    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::TearGas, false);
    Pawn->FlightState.Params.MaxDamage = 0;
    Quote = Pawn->GetCheckupQuote();
    EXPECT_FALSE(Quote.bHasTearGasLauncher);
    // A maximum of 0 is reported as 1, so the full condition in a quote does not drop to zero.
    EXPECT_EQ(Quote.FullCondition, 1);

    // Prices round half up into 16.16 and saturate.
    struct FPriceCase
    {
        float Price;
        int32 Fixed;
    };
    const float HalfStep = 0.5f / 65536.0f;
    // One unit is 1/65536: 1.5 x 65536 = 98304. Exactly half a unit rounds up to 1, just under
    // half gives 0, and minus half also rounds up, to 0. A price of 1e9 exceeds the 32-bit range
    // and stops at its end, and NaN becomes 0.
    const FPriceCase Prices[] = {
        {1.5f, 98304},
        {HalfStep, 1},
        {HalfStep * 0.99f, 0},
        {-HalfStep, 0},
        {1e9f, std::numeric_limits<int32>::max()},
        {-1e9f, std::numeric_limits<int32>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const FPriceCase& Case : Prices)
    {
        SCOPED_TRACE(Case.Price);
        Pawn->HelicopterTuning.RepairRatePerDamage = Case.Price;
        Pawn->HelicopterTuning.FuelCostPerGallon = Case.Price;
        Pawn->HelicopterTuning.FuelGallons = Case.Price;
        Quote = Pawn->GetCheckupQuote();
        EXPECT_EQ(Quote.RepairUnitCost, Case.Fixed);
        EXPECT_EQ(Quote.FuelUnitCost, Case.Fixed);
        EXPECT_EQ(Quote.FuelCapacity, Case.Fixed);
    }
}

TEST_F(VertigyroHelicopterCheckupTest, APurchaseRepairsFirstThenFuelsThenLoadsCanisters)
{
    AVertigyroMissionSystemActor* const Missions = SpawnMissions(100);
    // The order is repair units, gallons, canisters. With 100 in hand, 80 points of repair leave
    // 20, which buys 20 of the 80 gallons asked for: 50 + 20 = 70.
    Pawn->ApplyCheckupPurchase({80, 80, 0});
    EXPECT_EQ(Pawn->FlightState.Health, 580);
    EXPECT_FLOAT_EQ(Pawn->CurrentDamage, 20.0f);
    EXPECT_EQ(Pawn->FlightState.Fuel, 70 * FixedOne) << "what the repair left: 20";
    EXPECT_FLOAT_EQ(Pawn->CurrentFuelGallons, 70.0f);
    EXPECT_EQ(Missions->Director.Money, 0);

    Missions->Director.Money = 1000;
    Pawn->ApplyCheckupPurchase({0, 0, 3});
    EXPECT_EQ(Pawn->EquipmentState.CareerTearGasRounds, 0) << "no launcher, no canisters";
    EXPECT_EQ(Missions->Director.Money, 1000);

    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::TearGas, true);
    Pawn->EquipmentState.CareerTearGasRounds = 2;
    Pawn->ApplyCheckupPurchase({0, 0, 3});
    EXPECT_EQ(Pawn->EquipmentState.CareerTearGasRounds, 5);
    // Three canisters cost 1000 - 850 = 150, or 50 each.
    EXPECT_EQ(Missions->Director.Money, 850);

    // A repair that leaves the craft under 4 points reads 0.
    Pawn->FlightState.Health = 0;
    Pawn->ApplyCheckupPurchase({3, 0, 0});
    EXPECT_EQ(Pawn->FlightState.Health, 0);
    EXPECT_FLOAT_EQ(Pawn->CurrentDamage, 600.0f);
    EXPECT_EQ(Missions->Director.Money, 847);
}

TEST_F(VertigyroHelicopterCheckupTest, WithoutMissionMoneyAPurchaseBuysNothing)
{
    // Set to match the flight state, 600 - 500 = 100 damage and 50 gallons, so a purchase that
    // touched these copies would be noticed.
    Pawn->CurrentDamage = 100.0f;
    Pawn->CurrentFuelGallons = 50.0f;
    Pawn->ApplyCheckupPurchase({80, 80, 3});
    EXPECT_EQ(Pawn->FlightState.Health, 500);
    EXPECT_EQ(Pawn->FlightState.Fuel, 50 * FixedOne);
    EXPECT_FLOAT_EQ(Pawn->CurrentDamage, 100.0f);
    EXPECT_FLOAT_EQ(Pawn->CurrentFuelGallons, 50.0f);
}
