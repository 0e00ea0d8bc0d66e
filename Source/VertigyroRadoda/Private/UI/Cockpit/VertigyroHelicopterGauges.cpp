// What the cockpit reads off the pawn: gauge values and the tool availability labels. Pure reads;
// none divides by zero.
#include "City/Actor/UrbanexCityActor.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "World/Components/SceneComponent.h"

#include <algorithm>

namespace
{
// Below this an original unit would blow the altitude up.
constexpr float MinOriginalUnitToCm = 0.01f;
} // namespace

float AVertigyroHelicopterPawn::GetGroundSpeed() const
{
    return FixedToFloat(FlightState.GroundSpeed);
}

float AVertigyroHelicopterPawn::GetAltitudeUnits() const
{
    // Without a built city there is no base height to measure from, so the flight state's own
    // fixed-point altitude is given instead.
    const AUrbanexCityActor* const City = FindCityActor();
    if (!City || !City->IsCityBuilt())
    {
        return FixedToFloat(FlightState.Altitude);
    }
    const USceneComponent* const Root = GetRootComponent();
    const float RootZ = Root ? static_cast<float>(Root->GetComponentLocation().Z) : 0.0f;
    // Height above the city's base in centimetres, divided by the centimetres in one unit: 250 cm
    // above the base with OriginalUnitToCm at 100 reads 2.5. A root below the base reads 0.
    const float Units = (RootZ - City->GetCityBaseHeight()) / std::max(OriginalUnitToCm, MinOriginalUnitToCm);
    return std::max(Units, 0.0f);
}

float AVertigyroHelicopterPawn::GetFuelFraction() const
{
    // A tank size of zero or less reads as empty.
    if (HelicopterTuning.FuelGallons <= 0.0f)
    {
        return 0.0f;
    }
    return std::clamp(CurrentFuelGallons / HelicopterTuning.FuelGallons, 0.0f, 1.0f);
}

float AVertigyroHelicopterPawn::GetDamageFraction() const
{
    if (HelicopterTuning.MaxDamage <= 0)
    {
        return 0.0f;
    }
    // MaxDamage is an integer, so the cast makes this a float division: damage 30 of 120 gives
    // 0.25. Damage past the maximum stays at 1.
    return std::clamp(CurrentDamage / static_cast<float>(HelicopterTuning.MaxDamage), 0.0f, 1.0f);
}

int32 AVertigyroHelicopterPawn::GetPassengerCount() const
{
    return FlightState.Passengers;
}

int32 AVertigyroHelicopterPawn::GetPassengerSeatCount() const
{
    return FlightState.Params.Seats;
}

std::string AVertigyroHelicopterPawn::GetToolAvailabilityLabel(EVertigyroHelicopterTool Tool) const
{
    // Any availability without a case of its own gets the last label.
    switch (GetToolAvailability(Tool))
    {
    case EVertigyroToolAvailability::Career:
        return "CAREER";
    case EVertigyroToolAvailability::DebugGrant:
        return "DEBUG GRANT";
    case EVertigyroToolAvailability::Model:
        return "MODEL";
    default:
        return "UNAVAILABLE";
    }
}
