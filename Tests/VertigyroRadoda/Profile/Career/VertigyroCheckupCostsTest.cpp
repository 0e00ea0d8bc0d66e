/*
 * Prices repairs, fuel and tear gas from a quote, cuts a requested purchase down to what is needed
 * and affordable, and works out what a given sum buys. Unit costs and fuel amounts are 16.16 fixed
 * point, while money, condition and rounds are whole numbers. Away from a hangar pad repair and
 * fuel cost three times as much. Results that would exceed int32 saturate at its maximum.
 */
#include "Profile/Career/VertigyroCheckupCosts.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int32 One = 1 << 16;
constexpr int32 MaxInt = std::numeric_limits<int32>::max();

// On a pad: 40 points missing at 2.5 a point, 40 gallons missing at 1.0, four canisters aboard.
FVertigyroCheckupQuote PadQuote()
{
    FVertigyroCheckupQuote Quote;
    Quote.Condition = 60;
    Quote.FullCondition = 100;
    // Multiplying before halving keeps the fraction: 2.5 in 16.16 is 163840.
    Quote.RepairUnitCost = One * 5 / 2;
    Quote.FuelLevel = 10 * One;
    Quote.FuelCapacity = 50 * One;
    Quote.FuelUnitCost = One;
    Quote.bHasTearGasLauncher = true;
    // Ten rounds are the full load, which leaves room for six.
    Quote.TearGasRounds = 4;
    Quote.bOnHangarPad = true;
    Quote.Funds = 1000;
    return Quote;
}

// Each case starts from a fresh copy of the pad quote and changes only the fields it is about.
template <typename FEdit> FVertigyroCheckupQuote PadQuoteWith(FEdit&& Edit)
{
    FVertigyroCheckupQuote Quote = PadQuote();
    Edit(Quote);
    return Quote;
}

// The comparisons below go through EXPECT_TRUE because argument-dependent lookup from inside gtest
// would not find an operator declared in this unnamed namespace.
bool operator==(const FVertigyroCheckupPurchase& A, const FVertigyroCheckupPurchase& B)
{
    return A.RepairMoney == B.RepairMoney && A.FuelMoney == B.FuelMoney && A.TearGasCanisters == B.TearGasCanisters;
}
} // namespace

TEST(VertigyroCheckupCosts, CostsAndClampedPurchases)
{
    struct FCase
    {
        const char* Name;
        FVertigyroCheckupQuote Quote;
        // The braces give repair money, fuel money and canisters, in that order.
        FVertigyroCheckupPurchase Request;
        int32 RepairCost;
        int32 RefuelCost;
        int32 RoundsToFill;
        FVertigyroCheckupPurchase Clamped;
    };
    // A purchase is limited first by need and then by funds, with repair served before fuel and
    // fuel before canisters. With funds of 100 and requests of 80, 80 and 3, repair takes 80, fuel
    // gets the last 20 and no canister is bought. A canister costs 50, so 149 left over pays for
    // two. Negative requests and negative funds count as 0. Costs truncate: 1.5 gallons at about
    // 3.3 come to 4.95 and are charged as 4.
    const FCase Cases[] = {
        {"each to its need", PadQuote(), {500, 500, 50}, 100, 40, 6, {100, 40, 6}},
        {"negative requests", PadQuote(), {-5, -5, -5}, 100, 40, 6, {0, 0, 0}},
        {"all full",
         PadQuoteWith([](auto& Q) { Q.Condition = 100, Q.FuelLevel = Q.FuelCapacity, Q.TearGasRounds = 10; }),
         {50, 50, 5},
         0,
         0,
         0,
         {0, 0, 0}},
        {"repair first, then fuel",
         PadQuoteWith([](auto& Q) { Q.Funds = 100, Q.FuelLevel = 0, Q.FuelCapacity = 100 * One; }),
         {80, 80, 3},
         100,
         100,
         6,
         {80, 20, 0}},
        {"149 left buys two canisters",
         PadQuoteWith([](auto& Q) { Q.Funds = 100 + 40 + 149; }),
         {100, 40, 6},
         100,
         40,
         6,
         {100, 40, 2}},
        {"negative funds", PadQuoteWith([](auto& Q) { Q.Funds = -500; }), {100, 40, 6}, 100, 40, 6, {0, 0, 0}},
        {"no launcher", PadQuoteWith([](auto& Q) { Q.bHasTearGasLauncher = false; }), {0, 0, 6}, 100, 40, 0, {0, 0, 0}},
        {"off the pads three times",
         PadQuoteWith([](auto& Q) { Q.bOnHangarPad = false, Q.Funds = 99999; }),
         {500, 500, 50},
         300,
         120,
         6,
         {300, 120, 6}},
        {"fractions truncate",
         PadQuoteWith([](auto& Q) { Q.FuelLevel = Q.FuelCapacity - One * 3 / 2, Q.FuelUnitCost = 216268; }),
         {0, 10, 0},
         100,
         4,
         6,
         {0, 4, 0}},
        {"less than one step of fuel",
         PadQuoteWith([](auto& Q) { Q.FuelLevel = Q.FuelCapacity - 1; }),
         {0, 10, 0},
         100,
         0,
         6,
         {0, 0, 0}},
        {"more rounds than fit", PadQuoteWith([](auto& Q) { Q.TearGasRounds = 14; }), {0, 0, 3}, 100, 40, 0, {0, 0, 0}},
        // Where the original's 32-bit steps wrapped, costs saturate.
        {"cost above 32767",
         PadQuoteWith([](auto& Q)
                      { Q.Condition = 0, Q.FullCondition = 40000, Q.RepairUnitCost = One, Q.Funds = MaxInt; }),
         {MaxInt, 0, 0},
         40000,
         40,
         6,
         {40000, 0, 0}},
        {"tripled beyond int32",
         PadQuoteWith([](auto& Q)
                      { Q.Condition = 0, Q.FullCondition = MaxInt, Q.RepairUnitCost = One, Q.bOnHangarPad = false; }),
         {MaxInt, 0, 0},
         MaxInt,
         120,
         6,
         {1000, 0, 0}},
        {"missing condition beyond int32",
         PadQuoteWith([](auto& Q) { Q.Condition = std::numeric_limits<int32>::min(), Q.RepairUnitCost = One; }),
         {0, 0, 0},
         MaxInt,
         40,
         6,
         {0, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(GetRepairCost(Case.Quote), Case.RepairCost);
        EXPECT_EQ(GetRefuelCost(Case.Quote), Case.RefuelCost);
        EXPECT_EQ(GetTearGasRoundsToFill(Case.Quote), Case.RoundsToFill);
        // The clamp edits its argument and also returns the result, so both are compared.
        FVertigyroCheckupPurchase Purchase = Case.Request;
        EXPECT_TRUE(ClampCheckupPurchase(Case.Quote, Purchase) == Case.Clamped);
        EXPECT_TRUE(Purchase == Case.Clamped) << "written back";
    }
}

TEST(VertigyroCheckupCosts, WhatMoneyBuys)
{
    const FVertigyroCheckupQuote Pad = PadQuote();
    const FVertigyroCheckupQuote OffPad = PadQuoteWith([](auto& Q) { Q.bOnHangarPad = false; });
    struct FCase
    {
        const char* Name;
        FVertigyroCheckupQuote Quote;
        int32 Money;
        int32 Condition;
        int32 FuelLevel;
    };
    // On a pad 10 buys 10 / 2.5 = 4 points and 10 gallons. Off the pads the money is first cut to
    // a third in whole units, 10 / 3 = 3, which buys one point and exactly 3 gallons. From
    // condition 0, 7 would buy 2 points, and a total below 4 is returned as 0. Fuel keeps its
    // fraction: 7 at about 3.3 adds 2.12 gallons, or 139016 raw. A unit cost of 0 is not divided
    // by; each unit of money then adds one point or gallon.
    const FCase Cases[] = {
        {"on a pad", Pad, 10, 64, 20 * One},
        {"a third off the pads", OffPad, 10, 61, 10 * One + 3 * One},
        {"capped when full", Pad, 100000, 100, 50 * One},
        {"below four points reads 0", PadQuoteWith([](auto& Q) { Q.Condition = 0; }), 7, 0, 17 * One},
        {"four points stay", PadQuoteWith([](auto& Q) { Q.Condition = 0; }), 10, 4, 20 * One},
        {"fractional fuel", PadQuoteWith([](auto& Q) { Q.FuelUnitCost = 216268; }), 7, 62, 10 * One + 139016},
        {"unit cost 0 counts the money itself", PadQuoteWith([](auto& Q) { Q.RepairUnitCost = 0, Q.FuelUnitCost = 0; }),
         5, 65, 15 * One},
        // The original shifted money above 32767 into 16.16 in 32 bits and lowered the condition.
        {"money above 32767",
         PadQuoteWith([](auto& Q)
                      { Q.Condition = 0, Q.FullCondition = 100000, Q.RepairUnitCost = One, Q.FuelCapacity = MaxInt; }),
         40000, 40000, MaxInt},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(GetRepairForMoney(Case.Quote, Case.Money), Case.Condition);
        EXPECT_EQ(GetFuelForMoney(Case.Quote, Case.Money), Case.FuelLevel);
    }

    // Only whole canisters count: 149 / 50 gives 2, added to the 3 aboard, with the other 49
    // buying nothing.
    EXPECT_EQ(AddTearGasRoundsForMoney(149, 3), 5);
    EXPECT_EQ(AddTearGasRoundsForMoney(0, 3), 3);
    EXPECT_EQ(GetCheckupPurchaseTotal({80, 20, 2}), 200);
    // The sum does not fit int32, so it stops at the maximum instead of turning negative.
    EXPECT_EQ(GetCheckupPurchaseTotal({MaxInt, MaxInt, 1}), MaxInt);
}
