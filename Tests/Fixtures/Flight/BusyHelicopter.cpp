/*
 * Fills a helicopter pawn with distinct, mostly non-default values, so that state lost or mixed up
 * in a save or copy shows as a difference. The plain fields are written directly, group by group:
 * flight, camera, tools, rope, spotlight and passengers. The missiles, canisters, rounds and
 * effects go through the pools' own launch calls instead. Those pools must already exist on the
 * pawn when the shape asks for anything from them.
 */
#include "Fixtures/Flight/BusyHelicopter.h"

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/Rope/VertigyroRopeGeometry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

void MakeHelicopterBusy(AVertigyroHelicopterPawn& Pawn, const FBusyHelicopterShape& Shape)
{
    Pawn.SetActorLocationAndRotation(FVector(1200.0, -800.0, 3400.0), FRotator(0.0, 37.5, 0.0));
    FVertigyroFlightState& Flight = Pawn.FlightState;
    Flight.Mode = EVertigyroFlightMode::Flying;
    Flight.X = 40 * FixedOne;
    Flight.Y = -25 * FixedOne;
    Flight.Altitude = 300 * FixedOne;
    // The heading holds ten times the actor's yaw: 375 here beside 37.5 degrees above.
    Flight.Heading = 375 * FixedOne;
    Flight.PitchCommand = 60 * FixedOne;
    Flight.Pitch = 55 * FixedOne;
    Flight.Speed = 12 * FixedOne;
    Flight.RotorSpeed = 360 * FixedOne;
    Flight.RotorAtSpeed = true;
    // The odd 77 and 5 leave a fraction below a whole unit, so storing these angles as whole
    // numbers would change them.
    Flight.MainRotorAngle = 1234 * FixedOne + 77;
    Flight.TailRotorAngle = 321 * FixedOne + 5;
    Flight.RandomState = 0x2468ACE1u;
    Flight.bSeeded = true;
    Flight.TurbTimer = 1000;
    Flight.PitchRing = {3, -7, 11, -13, 17, -19, 23, -29, 31};
    // Seats are only ever raised: two passengers in a four-seat helicopter leave four, six
    // passengers make it six.
    Flight.Params.Seats = std::max(Shape.Passengers, Flight.Params.Seats);
    Pawn.bEngineRunning = true;
    Pawn.ModelPitchDeg = 4.5f;
    Pawn.ModelRollDeg = -2.25f;
    Pawn.FlightVelocityCmPerSec = FVector(310.0, -20.0, 4.0);
    Pawn.CurrentFuelGallons = 61.5f;
    Pawn.CurrentDamage = 42.0f;

    Pawn.CameraMode = EVertigyroCameraMode::Rescue;
    Pawn.CameraYawOffsetDeg = 15.0f;
    Pawn.CameraAvoidancePitchDeg = 7.5;
    Pawn.CockpitAttitude = FRotator(2.0, 0.0, -1.0);
    Pawn.CameraPanOffsetCm[2] = 120.0f;
    Pawn.SmoothedCameraTargetOffset = FVector(10.0, 0.0, -40.0);

    Pawn.SelectedTool = EVertigyroHelicopterTool::TearGas;
    Pawn.SelectedMegaphoneMessage = 3;
    Pawn.EquipmentState.CareerEquipmentMask = 0x1F;
    Pawn.EquipmentState.CareerTearGasRounds = 6;
    Pawn.MegaphoneVoiceCursors = {1, 0, 2, 0, 4};

    Pawn.bRopeDeployed = true;
    Pawn.WinchState.Step = 5;
    Pawn.WinchState.bBucketStowed = false;
    Pawn.WinchState.Command = VertigyroWinchCommand::LowerBucket;
    Pawn.RopeStep = 5;
    Pawn.bRopeInitialised = true;
    // Emptied first, so a second call does not append another rope to the old one.
    Pawn.RopePoints.clear();
    for (int32 Index = 0; Index < VertigyroRope::PointCount; ++Index)
    {
        // Points 0 to 5 share one height, matching the rope step of 5, and each later one hangs 25
        // lower: point 7 is at 3295. The small shift in X keeps the level points apart.
        Pawn.RopePoints.push_back(FVector(1200.0 + Index, -800.0, 3345.0 - 25.0 * std::max(Index - 5, 0)));
    }
    // Taken from the finished rope, so the remembered ends agree with its points; this has to
    // follow the loop.
    Pawn.PreviousAnchor = Pawn.RopePoints.front();
    Pawn.PreviousRopeEnd = Pawn.RopePoints.back();
    Pawn.BucketWaterPounds = 640;
    Pawn.BucketWaterFraction = 0.41f;

    Pawn.SpotAimPitch = -120 * FixedOne;
    Pawn.SpotAimYaw = 45 * FixedOne;
    Pawn.SpotDistance = 300 * FixedOne;
    Pawn.bSpotlightTargetFrozen = true;
    Pawn.SpotlightTarget.bValid = true;
    Pawn.SpotlightTarget.Location = FVector(1500.0, -700.0, 20.0);
    Pawn.SpotlightTarget.TileX = 3;
    Pawn.SpotlightTarget.TileY = 70;
    Pawn.SpotlightTarget.DistanceUnits = 51.5f;
    Pawn.SpotlightTarget.Band = 1;

    Pawn.MissionPassengerSlots.clear();
    Pawn.PendingPassengerNames.clear();
    for (int32 Seat = 0; Seat < Shape.Passengers; ++Seat)
    {
        FVertigyroMissionPassengerSlot Slot;
        // The values cycle with the seat so that neighbours differ: seat 4 gets event 5, kind 1,
        // head image 11 and portrait state 0.
        Slot.EventId = 4 + Seat % 3;
        Slot.Kind = static_cast<EVertigyroMissionPassengerKind>(Seat % 3);
        Slot.HeadImageIndex = 7 + Seat;
        Slot.PortraitState = Seat % 2;
        Pawn.MissionPassengerSlots.push_back(Slot);
        // An FName number of 0 means no number at all, so counting from 1 gives the first seat a
        // numbered name too.
        Pawn.PendingPassengerNames.push_back(FName("BusyPassenger", Seat + 1));
    }
    // Kept equal to the number of slots filled above.
    Pawn.FlightState.Passengers = Shape.Passengers;

    for (int32 Canister = 0; Canister < Shape.Canisters; ++Canister)
    {
        // Each canister starts 100 further along X and each missile 100 further along Y, so no two
        // share a position. The pools are not emptied first, so a second call adds to what is
        // already flying.
        Pawn.TearGasPool->LaunchCanister(FVector(100.0 * Canister, 0.0, 5000.0), FVector(1.0, 0.0, 0.3), 5 * FixedOne,
                                         Canister);
    }
    for (int32 Missile = 0; Missile < Shape.Missiles; ++Missile)
    {
        Pawn.VuvedePool->LaunchMissile(FVector(0.0, 100.0 * Missile, 5000.0), FVector(1.0, 0.0, -0.2), 5 * FixedOne);
    }
    for (int32 Round = 0; Round < Shape.Rounds; ++Round)
    {
        // Rounds leave from one point and fan out by 0.01 in Y per round.
        Pawn.VuvedePool->FireMachineGun(FVector(0.0, 0.0, 5000.0), FVector(1.0, Round * 0.01, 0.0), 0);
    }
    for (int32 Effect = 0; Effect < Shape.Effects; ++Effect)
    {
        const FVector Location(10.0 * Effect, 0.0, 900.0);
        if (Effect % 2 == 0)
        {
            // Even effects step through types 1 to 14 and then wrap: effect 0 is type 1, effect 2
            // is type 2, effect 28 is type 1 again.
            Pawn.WaterFXComponent->SpawnTypedEffect(static_cast<uint8>(1 + Effect / 2 % 14), Location,
                                                    FVector(0.0, 50.0, 10.0), 0.0f, -1, -1);
        }
        else
        {
            Pawn.WaterFXComponent->SpawnDirectionalEffect(Location, FVector(20.0, 0.0, 80.0), 0.0f, FLinearColor::White,
                                                          2.0f, -100.0f);
        }
    }
}
