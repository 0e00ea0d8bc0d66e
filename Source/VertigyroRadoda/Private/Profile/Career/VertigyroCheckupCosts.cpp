#include "Profile/Career/VertigyroCheckupCosts.h"

#include "Core/Math/MathUtility.h"

#include <algorithm>

namespace
{
constexpr int32 FixedOne = 1 << 16;
constexpr int32 OffPadFactor = 3;
constexpr int32 MinimumConditionPoints = 4;

int32 Saturate(__int128 Value)
{
    return static_cast<int32>(std::clamp<__int128>(Value, MIN_int32, MAX_int32));
}

// Whole money for a 16.16 amount at a 16.16 unit cost. The original shifts the 64-bit product
// right 16, keeps 32 bits and shifts right 16 again; one 32-bit shift of the wide product agrees
// wherever the kept 32 bits did not wrap.
int64 PriceOf(int64 FixedAmount, int32 FixedUnitCost)
{
    return static_cast<int64>((static_cast<__int128>(FixedAmount) * FixedUnitCost) >> 32);
}

int32 CostOf(int64 FixedMissing, int32 FixedUnitCost, bool bOnHangarPad)
{
    int64 Cost = PriceOf(FixedMissing, FixedUnitCost);
    if (!bOnHangarPad)
    {
        Cost *= OffPadFactor;
    }
    return Cost < 1 ? 0 : Saturate(Cost);
}

// A sum of money turned into a 16.16 quantity at a 16.16 unit cost (the unit cost 0 counts as
// free: the money itself as the quantity).
int64 FixedQuantityForMoney(int32 Money, bool bOnHangarPad, int32 FixedUnitCost)
{
    const int64 Spent = bOnHangarPad ? Money : Money / OffPadFactor;
    const int64 Fixed = Spent * FixedOne;
    if (FixedUnitCost == 0)
    {
        return Fixed;
    }
    return static_cast<int64>((static_cast<__int128>(Fixed) * FixedOne) / FixedUnitCost);
}
} // namespace

int32 GetRepairCost(const FVertigyroCheckupQuote& Quote)
{
    const int64 Missing = static_cast<int64>(Quote.FullCondition) - Quote.Condition;
    if (Missing < 1)
    {
        return 0;
    }
    return CostOf(Missing * FixedOne, Quote.RepairUnitCost, Quote.bOnHangarPad);
}

int32 GetRefuelCost(const FVertigyroCheckupQuote& Quote)
{
    const int64 Missing = static_cast<int64>(Quote.FuelCapacity) - Quote.FuelLevel;
    if (Missing < 1)
    {
        return 0;
    }
    return CostOf(Missing, Quote.FuelUnitCost, Quote.bOnHangarPad);
}

int32 GetTearGasRoundsToFill(const FVertigyroCheckupQuote& Quote)
{
    if (!Quote.bHasTearGasLauncher)
    {
        return 0;
    }
    return Saturate(std::max<int64>(10 - static_cast<int64>(Quote.TearGasRounds), 0));
}

FVertigyroCheckupPurchase ClampCheckupPurchase(const FVertigyroCheckupQuote& Quote, FVertigyroCheckupPurchase& Purchase)
{
    int32 Repair = std::clamp(Purchase.RepairMoney, 0, GetRepairCost(Quote));
    int32 Fuel = std::clamp(Purchase.FuelMoney, 0, GetRefuelCost(Quote));
    int32 Canisters = std::clamp(Purchase.TearGasCanisters, 0, GetTearGasRoundsToFill(Quote));

    int32 Available = std::max(Quote.Funds, 0);
    Repair = std::min(Repair, Available);
    Available -= Repair;
    Fuel = std::min(Fuel, Available);
    Available -= Fuel;
    Canisters = std::min(Canisters, Available / CheckupTearGasCanisterPrice);

    Purchase = FVertigyroCheckupPurchase{Repair, Fuel, Canisters};
    return Purchase;
}

int32 GetCheckupPurchaseTotal(const FVertigyroCheckupPurchase& Purchase)
{
    return Saturate(static_cast<int64>(Purchase.TearGasCanisters) * CheckupTearGasCanisterPrice +
                    static_cast<int64>(Purchase.FuelMoney) + Purchase.RepairMoney);
}

int32 GetRepairForMoney(const FVertigyroCheckupQuote& Quote, int32 Money)
{
    const int64 Bought = FixedQuantityForMoney(Money, Quote.bOnHangarPad, Quote.RepairUnitCost);
    // The arithmetic shift of the original: whole points rounded toward negative infinity.
    const int64 Condition = std::min<int64>(Quote.Condition + (Bought >> 16), Quote.FullCondition);
    return Condition < MinimumConditionPoints ? 0 : Saturate(Condition);
}

int32 GetFuelForMoney(const FVertigyroCheckupQuote& Quote, int32 Money)
{
    const int64 Bought = FixedQuantityForMoney(Money, Quote.bOnHangarPad, Quote.FuelUnitCost);
    return Saturate(std::min<int64>(Quote.FuelLevel + Bought, Quote.FuelCapacity));
}

int32 AddTearGasRoundsForMoney(int32 Money, int32 Rounds)
{
    return Saturate(static_cast<int64>(Rounds) + Money / CheckupTearGasCanisterPrice);
}
