// The flight sub-step and its coupling to the world.
#include "Flight/Model/FlightFixedPoint.h"
#include "Flight/VertigyroHelicopterPawn.h"

#include <algorithm>

void AVertigyroHelicopterPawn::StepFlight(float DeltaSeconds)
{
    (void)DeltaSeconds;
    // What the HUD, the tools and the passengers read stays in step with the state.
    bIsLanded = FlightState.IsLanded();
    CurrentFuelGallons = static_cast<float>(FlightState.Fuel) / static_cast<float>(FixedOne);
    const int32 MaxHealth = FlightState.Params.MaxDamage;
    CurrentDamage = static_cast<float>(std::clamp(MaxHealth - FlightState.Health, 0, std::max(MaxHealth, 0)));
}

void AVertigyroHelicopterPawn::SeedFlightStateFromActor() {}

void AVertigyroHelicopterPawn::LoadFlightModelSettings() {}

void AVertigyroHelicopterPawn::RunGroundProbe() {}

void AVertigyroHelicopterPawn::RunForwardProbe() {}

void AVertigyroHelicopterPawn::UpdateRotorWash() {}
