// One flight sub-step: engine start, controls, the model's step and the reactions to its events.
#include "City/Actor/UrbanexCityActor.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/FixedPoint/FixedPointHelpers.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <algorithm>

namespace
{
// Dead zone for the key axes. The comparisons are strict, so a deflection of exactly 0.25 still
// counts as neutral.
constexpr float AxisThreshold = 0.25f;
constexpr float MinFuelToStartGallons = 0.01f;

int32 AxisToCollective(float Axis, int32 PadCollective)
{
    if (Axis > AxisThreshold)
    {
        return 1;
    }
    return Axis < -AxisThreshold ? -1 : PadCollective;
}
} // namespace

// The order matters here. Engine state decides whether the controls count, FlightState.Step moves
// the model, ApplyFlightStateToActor carries the result into the world, and only then do
// passengers, sounds, probes and respawn react to the events gathered on the way.
void AVertigyroHelicopterPawn::StepFlight(float DeltaSeconds)
{
    const bool bUp = bCollectiveUpKeyHeld || bPadCollectiveUp;
    const bool bDown = bCollectiveDownKeyHeld || bPadCollectiveDown;
    // Holding up and down together counts as neither: bUp equals bDown, and the last branch clears
    // the hold timer just as down alone does.
    if (bUp != bDown && bDown)
    {
        EngineStartHoldAlpha = EngineStartTimer = 0.0f;
    }
    else if (bUp != bDown)
    {
        if (!bEngineRunning && CurrentFuelGallons > MinFuelToStartGallons &&
            CurrentDamage < static_cast<float>(HelicopterTuning.MaxDamage))
        {
            EngineStartTimer += DeltaSeconds;
            // With a hold of 2 seconds, a timer of 0.5 shows as 0.25. A hold time of zero skips
            // the division, shows 1 and starts the engine in this same step.
            EngineStartHoldAlpha = EngineStartHoldSeconds > 0.0f
                                       ? std::clamp(EngineStartTimer / EngineStartHoldSeconds, 0.0f, 1.0f)
                                       : 1.0f;
            if (EngineStartTimer >= EngineStartHoldSeconds)
            {
                bEngineRunning = true;
                EngineStartHoldAlpha = EngineStartTimer = 0.0f;
            }
        }
    }
    else
    {
        EngineStartHoldAlpha = EngineStartTimer = 0.0f;
    }
    // Landing and letting go of the collective shuts the engine down; take-off needs the hold again.
    if (bIsLanded && !(bUp && !bDown))
    {
        // bIsLanded still holds the result of the previous step here. An engine started just above
        // on the ground survives, because up is necessarily the only collective direction held.
        bEngineRunning = false;
    }
    EngineShutdownHoldAlpha = 0.0f;

    if (!FlightState.bSeeded)
    {
        // The model needs the actor's position before its first step. Later calls skip this until
        // something clears bSeeded.
        SeedFlightStateFromActor();
    }
    FlightState.LoadPounds = BucketWaterPounds;

    if (IsWaterCannonFiring() && IsWaterCannonFitted() && BucketWaterPounds > 0)
    {
        // Time and force are multiplied in fixed point, so half a second at a force of 10 takes 5
        // units off the pitch command, or 2.5 with the easy model. It is applied before Step so
        // that this step already works with it.
        int32 Recoil = FixedMul(ToFixed(DeltaSeconds), ToFixed(RopeTuning.CannonForce));
        if (FlightState.EasyModel)
        {
            Recoil /= 2;
        }
        FlightState.PitchCommand = WrapSub(FlightState.PitchCommand, Recoil);
    }

    // With the engine off the controls keep their default values, so neither keys nor pad reach
    // the model.
    FVertigyroFlightControls Controls;
    if (bEngineRunning)
    {
        const FVertigyroGamepadFlightInput Pad = BuildCurrentGamepadFlightInput();
        Controls.TurnLeft = RollAxisInput < -AxisThreshold;
        Controls.TurnRight = RollAxisInput > AxisThreshold;
        Controls.PitchForward = PitchAxisInput > AxisThreshold;
        Controls.PitchBack = PitchAxisInput < -AxisThreshold;
        Controls.SlideLeft = YawAxisInput < -AxisThreshold;
        Controls.SlideRight = YawAxisInput > AxisThreshold;
        Controls.Collective = AxisToCollective(CollectiveAxisInput, Pad.Collective);
        Controls.PitchStick = Pad.PitchStick;
        Controls.TurnStick = Pad.TurnStick;
        Controls.SlideStick = Pad.SlideStick;
    }

    // Taken before the move, so the model judges the ground beneath the position the craft is
    // leaving.
    const FVertigyroGroundSample Sample = SampleGroundUnderCraft();
    LastCollective = Controls.Collective;
    LastHeightAboveFire = Sample.HeightAboveFire;
    // Cleared for each step, because both Step and ApplyFlightStateToActor add to this one record.
    LastFlightEvents = FVertigyroFlightEvents();
    FlightState.Step(DeltaSeconds, Controls, Sample, LastFlightEvents);
    ApplyFlightStateToActor();
    // Copied only after the actor has moved, so that damage and push-out events from the swept
    // move are included in the reactions below.
    const FVertigyroFlightEvents Events = LastFlightEvents;

    // A damaging hit updates everyone aboard, but not when it also starts a crash: that case
    // belongs to WipeOutPassengers below.
    if (Events.DamageTaken > 0 && (Events.bGroundHit || Events.bWaterHit || Events.bCollision) && !Events.bCrashStarted)
    {
        for (const FVertigyroMissionPassengerSlot& Slot : MissionPassengerSlots)
        {
            if (AVertigyroGroundAgent* Person = Cast<AVertigyroGroundAgent>(Slot.Person.Get()))
            {
                Person->UpdateWhileAboard();
            }
        }
    }
    if (Events.bCrashStarted)
    {
        WipeOutPassengers();
    }
    PlayFlightEventSounds(Events);
    // Both probes start from the actor's location, so they must follow the move. The clearance
    // found here feeds the alighting timer a few lines down.
    RunGroundProbe();
    RunForwardProbe();
    UpdateRopeAndWater(DeltaSeconds);

    SecondsWithinAlightClearance =
        PassengerAlightClearanceCm > GroundClearanceCm ? SecondsWithinAlightClearance + DeltaSeconds : 0.0f;

    bIsLanded = FlightState.IsLanded();
    CurrentFuelGallons = static_cast<float>(FlightState.Fuel) / static_cast<float>(FixedOne);
    const int32 MaxHealth = FlightState.Params.MaxDamage;
    // With a maximum of 100, a health of 30 gives 70 damage, and a health of -5 gives 100 rather
    // than 105. The inner max keeps the upper clamp bound from falling below the lower one.
    CurrentDamage = static_cast<float>(std::clamp(MaxHealth - FlightState.Health, 0, std::max(MaxHealth, 0)));

    // The point effect takes the city's tile so it can tell water from land itself.
    const auto CityTileUnderCraft = [this]()
    {
        FIntPoint Tile(-1, -1);
        if (const AUrbanexCityActor* City = FindCityActor())
        {
            float Height = 0.0f;
            uint8 TileClass = 0;
            if (!City->SampleGroundAtLocation(GetActorLocation(), Height, TileClass, &Tile))
            {
                // A failed sample may have touched Tile, so it is put back to the pair that means
                // no tile.
                Tile = FIntPoint(-1, -1);
            }
        }
        return Tile;
    };
    if (Events.bCrashed)
    {
        // The effect must come before CrashRespawn, which moves the craft to a pad. Seeding first
        // means the state is already rebuilt at the present spot if no pad is free and the craft
        // stays there.
        ShowCrashPointEffect(GetActorLocation(), CityTileUnderCraft());
        bEngineRunning = false;
        SeedFlightStateFromActor();
        CrashRespawn();
    }
    else if (Events.bGroundHit || Events.bWaterHit)
    {
        ShowCrashPointEffect(GetActorLocation(), CityTileUnderCraft());
    }

    if (FlightState.Mode == EVertigyroFlightMode::Crashing)
    {
        // Counts time spent in the crashing mode. A fall that never ends in a crash event, for
        // instance when the craft is wedged, gets the same recovery as a finished crash once the
        // limit is reached.
        CrashFallSeconds += DeltaSeconds;
        if (CrashFallSeconds >= StuckFallRecoverySeconds)
        {
            CrashFallSeconds = 0.0f;
            bEngineRunning = false;
            SeedFlightStateFromActor();
            CrashRespawn();
        }
    }
    else
    {
        CrashFallSeconds = 0.0f;
    }

    if (bImpactPending)
    {
        // The flag and ImpactLocation were set during the swept move. On the step that ends a
        // crash the spark is dropped, since the crash effect has already been shown.
        bImpactPending = false;
        if (!Events.bCrashed)
        {
            ShowImpactSpark(ImpactLocation);
        }
    }
}
