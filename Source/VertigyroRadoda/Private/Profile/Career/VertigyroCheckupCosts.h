#pragma once

#include "Core/CoreTypes.h"

// The check-up's arithmetic between the helicopter's quote and the menu's purchase, in the original
// game's 16.16 prices. Plain functions: no state, no allocation. Where the original's 32-bit steps
// would wrap (costs above 32767, sums of money shifted into 16.16) the results saturate instead;
// in range they are the original's bit for bit.

struct FVertigyroCheckupQuote
{
    // Whole points.
    int32 Condition = 0;
    // Whole points, at least 1.
    int32 FullCondition = 1;
    // 16.16 money per point.
    int32 RepairUnitCost = 0;
    // 16.16 gallons.
    int32 FuelLevel = 0;
    int32 FuelCapacity = 0;
    // 16.16 money per gallon.
    int32 FuelUnitCost = 0;
    bool bHasTearGasLauncher = false;
    // Career and granted rounds together.
    int32 TearGasRounds = 0;
    bool bOnHangarPad = false;
    int32 Funds = 0;
};

struct FVertigyroCheckupPurchase
{
    int32 RepairMoney = 0;
    int32 FuelMoney = 0;
    int32 TearGasCanisters = 0;
};

inline constexpr int32 CheckupTearGasCanisterPrice = 50;

// Money to repair fully; three times as much away from the hangar pads.
int32 GetRepairCost(const FVertigyroCheckupQuote& Quote);
// Money to fill the tank; three times as much away from the hangar pads.
int32 GetRefuelCost(const FVertigyroCheckupQuote& Quote);
// 0 without a launcher.
int32 GetTearGasRoundsToFill(const FVertigyroCheckupQuote& Quote);
// Each amount to its need, then the funds to repair first, then fuel, then whole canisters.
// Writes the clamped amounts back into Purchase and returns them.
FVertigyroCheckupPurchase ClampCheckupPurchase(const FVertigyroCheckupQuote& Quote,
                                               FVertigyroCheckupPurchase& Purchase);
int32 GetCheckupPurchaseTotal(const FVertigyroCheckupPurchase& Purchase);
// Condition after spending Money on repair, at most full; below 4 points the craft reads 0, as the
// original did.
int32 GetRepairForMoney(const FVertigyroCheckupQuote& Quote, int32 Money);
// 16.16 fuel level after spending Money on fuel, at most the capacity.
int32 GetFuelForMoney(const FVertigyroCheckupQuote& Quote, int32 Money);
int32 AddTearGasRoundsForMoney(int32 Money, int32 Rounds);
