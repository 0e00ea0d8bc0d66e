// What a saved game restores of a helicopter before its state record: type, equipment, fuel,
// damage and tool; and what of it a finished career city carries over.
#include "Core/Math/MathUtility.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <algorithm>
#include <cmath>

namespace
{
// A saved fraction of a tank or of the damage; a value that is not a number counts as none.
float ClampSavedFraction(float Fraction)
{
    return std::isfinite(Fraction) ? std::clamp(Fraction, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void AVertigyroHelicopterPawn::ApplySavedState(int32 TypeIndex, int32 EquipmentMask, int32 TearGasRounds,
                                               float FuelFraction, float DamageFraction, uint8 Tool)
{
    SwitchHelicopterModel(TypeIndex);

    EquipmentState.CareerEquipmentMask = EquipmentMask & AllEquipmentBits;
    EquipmentState.DebugGrantedEquipmentMask = 0;
    EquipmentState.DebugTearGasRounds = 0;
    EquipmentState.CareerTearGasRounds = std::clamp(TearGasRounds, 0, TearGasLauncherRounds);
    if (TearGasPool)
    {
        TearGasPool->ClearAllCanisters();
    }

    const int32 MaxDamage = HelicopterTuning.MaxDamage;
    CurrentFuelGallons = ClampSavedFraction(FuelFraction) * HelicopterTuning.FuelGallons;
    CurrentDamage = ClampSavedFraction(DamageFraction) * static_cast<float>(MaxDamage);
    FlightState.Fuel = ToFixed(CurrentFuelGallons);
    FlightState.Health = std::clamp(MaxDamage - FMath::RoundToInt(CurrentDamage), 0, std::max(MaxDamage, 0));

    if (Tool < static_cast<uint8>(EVertigyroHelicopterTool::Count))
    {
        SelectedTool = static_cast<EVertigyroHelicopterTool>(Tool);
    }
    bPrimaryToolHeld = false;
    bPrimaryToolUsePending = false;
    RefreshToolStatus();
    bBucketDumpHeld = false;
    bWaterCannonHeld = false;
    RefreshToolStatus();

    bWaterCannonInstalled = IsToolAvailable(EVertigyroHelicopterTool::WaterCannon);
    UpdateToolFallbackNotice();
    // The selection, and with it the dashboard's seats.
    ClampPassengerSelection();
    RefreshToolStatus();
}

void AVertigyroHelicopterPawn::FillCareerCityTransfer(FVertigyroCareerCityTransfer& Transfer) const
{
    Transfer.ActiveHelicopterTypeIndex = ActiveHelicopterTypeIndex;
    Transfer.CareerEquipmentMask = EquipmentState.CareerEquipmentMask;
    Transfer.CareerTearGasRounds = EquipmentState.CareerTearGasRounds;
}
