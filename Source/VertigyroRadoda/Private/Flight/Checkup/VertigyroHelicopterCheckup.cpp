// The check-up offered at the hangar pads: the quote and what a purchase does to the craft. The
// menu itself is opened from the floor of the widgets (UI/Menu/).
#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"

#include <cmath>
#include <limits>

namespace
{
// Round half up into 16.16, saturated; a value that is not a number prices as 0.
int32 ToCheckupFixed(float Value)
{
    // Adding a half before floor rounds halves upwards: 0.1 scales to 6553.6 and gives 6554. NaN
    // passes through floor, so testing the result is enough.
    const double Scaled = std::floor(static_cast<double>(Value) * 65536.0 + 0.5);
    if (std::isnan(Scaled))
    {
        return 0;
    }
    // Both limits are tested before the cast, because converting an out-of-range double to int32
    // is undefined. Infinities end here too.
    if (Scaled >= static_cast<double>(std::numeric_limits<int32>::max()))
    {
        return std::numeric_limits<int32>::max();
    }
    if (Scaled <= static_cast<double>(std::numeric_limits<int32>::min()))
    {
        return std::numeric_limits<int32>::min();
    }
    return static_cast<int32>(Scaled);
}
} // namespace

// Gathers a snapshot of the craft, prices and funds without changing anything.
// ApplyCheckupPurchase takes a new one for itself.
FVertigyroCheckupQuote AVertigyroHelicopterPawn::GetCheckupQuote() const
{
    FVertigyroCheckupQuote Quote;
    Quote.Condition = FlightState.Health;
    // At least 1, so the full condition is never zero or negative.
    Quote.FullCondition = std::max(FlightState.Params.MaxDamage, 1);
    Quote.RepairUnitCost = ToCheckupFixed(HelicopterTuning.RepairRatePerDamage);
    Quote.FuelLevel = FlightState.Fuel;
    Quote.FuelCapacity = ToCheckupFixed(HelicopterTuning.FuelGallons);
    Quote.FuelUnitCost = ToCheckupFixed(HelicopterTuning.FuelCostPerGallon);
    Quote.bHasTearGasLauncher =
        GetToolAvailability(EVertigyroHelicopterTool::TearGas) != EVertigyroToolAvailability::Unavailable;
    // Career and debug rounds are quoted as one sum, while a purchase adds to the career rounds
    // only.
    Quote.TearGasRounds = EquipmentState.CareerTearGasRounds + EquipmentState.DebugTearGasRounds;
    Quote.bOnHangarPad = IsServicePadUnderCraft();
    const AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    Quote.Funds = Missions ? Missions->Director.Money : 0;
    return Quote;
}

// Finds the ground tile below the root component, then asks whether the hangar site has its
// helipad code there. A missing city, traffic system or root, or a failed ground sample, counts as
// no pad.
bool AVertigyroHelicopterPawn::IsServicePadUnderCraft() const
{
    const AUrbanexCityActor* const City = FindCityActor();
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor();
    const USceneComponent* const Root = GetRootComponent();
    if (!City || !Traffic || !Root)
    {
        return false;
    }
    float Height = 0.0f;
    uint8 TileClass = 0;
    FIntPoint Tile(-1, -1);
    if (!City->SampleGroundAtLocation(Root->GetComponentLocation(), Height, TileClass, &Tile))
    {
        return false;
    }
    return GetHangarSiteTileCode(Traffic->HangarSiteTile, Tile.X, Tile.Y) == HelipadBuildingCode;
}

// The request is clamped against a quote taken now, not the one a menu may have shown earlier.
// That one quote serves the repair and fuel steps, so paying for the first does not alter the
// figures of the second.
void AVertigyroHelicopterPawn::ApplyCheckupPurchase(const FVertigyroCheckupPurchase& Purchase)
{
    const FVertigyroCheckupQuote Quote = GetCheckupQuote();
    FVertigyroCheckupPurchase Clamped = Purchase;
    ClampCheckupPurchase(Quote, Clamped);
    AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    const auto Pay = [Missions](int32 Money)
    {
        if (Missions)
        {
            Missions->Director.AddMoney(-Money);
        }
    };
    if (Clamped.RepairMoney > 0)
    {
        Pay(Clamped.RepairMoney);
        const int32 Health = GetRepairForMoney(Quote, Clamped.RepairMoney);
        FlightState.Health = Health;
        const int32 Damage = Quote.FullCondition - Health;
        // Damage is the complement of health and must change with it: a full condition of 100 and
        // a health of 70 leave 30. Health above full gives 0.
        CurrentDamage = static_cast<float>(Damage >= 1 ? Damage : 0);
    }
    if (Clamped.FuelMoney > 0)
    {
        Pay(Clamped.FuelMoney);
        FlightState.Fuel = GetFuelForMoney(Quote, Clamped.FuelMoney);
        // The gallons are a float copy of the fixed-point fuel level, so both are written
        // together.
        CurrentFuelGallons = static_cast<float>(FlightState.Fuel) / static_cast<float>(FixedOne);
    }
    if (Clamped.TearGasCanisters >= 1)
    {
        // The rounds are worked out from the money paid, so the same amount goes to Pay and to
        // AddTearGasRoundsForMoney.
        const int32 Money = Clamped.TearGasCanisters * CheckupTearGasCanisterPrice;
        Pay(Money);
        EquipmentState.CareerTearGasRounds = AddTearGasRoundsForMoney(Money, EquipmentState.CareerTearGasRounds);
    }
}

bool AVertigyroHelicopterPawn::IsCheckupMenuOpen() const
{
    return CheckupMenu != nullptr;
}
