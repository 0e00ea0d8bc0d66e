// The 'HELI' record's layout, one function for writing and reading, and what a read value may be.
#include "Flight/Record/VertigyroHelicopterStateRecord.h"

#include "Core/Math/MathUtility.h"
#include "Core/Serialization/ArchiveArray.h"
#include "Core/Strings/Printf.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <cmath>
#include <initializer_list>

using namespace VertigyroHelicopterRecord;

namespace
{
// Spot values are kept in fixed point, so the limit is scaled by FixedOne: a stored 511 * FixedOne
// still passes and one step more is refused.
constexpr int32 MaxSpotDistance = 511 * FixedOne;
// Applied to pitch and yaw alike, on both sides of zero.
constexpr int32 MaxSpotAim = 500 * FixedOne;
// The highest kind accepted, so a seat may be of kind 0, 1 or 2.
constexpr int32 MaxPassengerKind = 2;

// An enum or a byte-wide value as one byte, whatever it holds; the checks judge it afterwards.
template <typename T> void SerializeByte(FArchive& Ar, T& Value)
{
    // Narrowing keeps the low eight bits, so a value of 300 would be written as 44.
    uint8 Byte = static_cast<uint8>(Value);
    Ar << Byte;
    // When writing, the source must stay as it was; assigning back without this test could change
    // the caller's value to its narrowed form.
    if (Ar.IsLoading())
    {
        Value = static_cast<T>(Byte);
    }
}

// The order of these operands is the file layout, for writing and reading alike. Moving, adding or
// removing one shifts everything after it, so such a change needs a new Version.
void SerializeFlightParams(FArchive& Ar, FVertigyroFlightParams& P)
{
    Ar << P.MaxBank << P.MaxSlide << P.MaxPitch << P.PitchRate << P.YawAccel << P.RollRate << P.SlideResponse
       << P.ClimbRate << P.MaxLoad << P.MaxYawRate << P.FuelRate << P.MaxDamage << P.FuelCapacity << P.Seats;
    Ar << P.NoTailRotor;
    Ar << P.LandMaxPitch << P.LandMaxRoll << P.LandMaxSpeed << P.LandMaxClimb << P.MaxDescent << P.MinFireAltitude
       << P.MaxFireAltitude << P.CollisionDamage;
}

void SerializeFlightState(FArchive& Ar, FVertigyroFlightState& S)
{
    SerializeFlightParams(Ar, S.Params);
    Ar << S.EasyModel;
    SerializeByte(Ar, S.Mode);
    Ar << S.X << S.Altitude << S.Y << S.Heading << S.PitchCommand << S.Pitch << S.BankCommand << S.Roll
       << S.SlideCommand << S.Slide << S.YawRateCommand << S.YawRate << S.Speed << S.VerticalSpeed << S.SpeedDelta
       << S.GroundSpeed << S.VelocityX << S.VelocityY << S.StepDX << S.StepDY << S.HeightAboveTerrain << S.RotorSpeed
       << S.MainRotorAngle << S.TailRotorAngle;
    Ar << S.RotorAtSpeed;
    Ar << S.Health << S.Fuel << S.FlightTime << S.LoadPounds << S.Passengers << S.LiftFraction << S.ControlLockout
       << S.Reserved;
    // No count is written for the rings: the reader takes as many values as its own rings hold. A
    // different ring length would therefore shift every field that follows.
    for (FVertigyroTurbulenceRing* Ring : {&S.PitchRing, &S.SlideRing, &S.YawRing})
    {
        for (int32& Value : *Ring)
        {
            Ar << Value;
        }
    }
    Ar << S.TurbPitch << S.TurbSlide << S.TurbYaw << S.PrevPitchAvg << S.PrevSlideAvg << S.PrevYawAvg << S.PitchAvg
       << S.SlideAvg << S.YawAvg << S.TurbTimer << S.TurbPeriod << S.ReferencePeriod << S.ChasePeriod
       << S.RotorVisualMultiplier << S.HeatAccumulator;
    Ar << S.RandomState << S.bSeeded;
}

void SerializeCamera(FArchive& Ar, FVertigyroHelicopterStateRecord& R)
{
    SerializeByte(Ar, R.CameraMode);
    Ar << R.CameraYawOffsetDeg << R.CameraPitchOffsetDeg << R.CameraZoomAlpha << R.CameraGroundLiftCm
       << R.CameraPullInFraction;
    Ar << R.CameraAvoidance << R.CockpitAttitude << R.bCockpitAttitudeInitialized;
    // One float for each camera mode, again without a count, so changing CameraModeCount changes
    // the layout too.
    for (float& Offset : R.CameraPanOffsetCm)
    {
        Ar << Offset;
    }
    Ar << R.RopeZoomAlpha << R.SmoothedCameraArmLengthCm << R.SmoothedCameraTargetOffset << R.SmoothedCameraRotation
       << R.bCameraViewInitialized;
}

void SerializeToolsAndRope(FArchive& Ar, FVertigyroHelicopterStateRecord& R)
{
    SerializeByte(Ar, R.SelectedTool);
    SerializeByte(Ar, R.SelectedMegaphoneMessage);
    Ar << R.ToolCooldownSeconds << R.CareerEquipmentMask << R.CareerTearGasRounds;
    // Unlike the pan offsets, the size of this list comes from the file and may differ from what
    // the pawn needs; CheckHelicopterStateRecord insists on five afterwards.
    SerializeArray(Ar, R.MegaphoneVoiceCursors);
    Ar << R.bWaterCannonInstalled << R.BucketWaterFraction << R.BucketWaterPounds;
    Ar << R.bRopeDeployed << R.bHarnessOnHook << R.bPersonOnHarness;
    FVertigyroWinchState& W = R.Winch;
    Ar << W.Step << W.bBucketStowed << W.bHarnessStowed << W.Command;
    SerializeByte(Ar, W.HookKind);
    Ar << W.PendingCommand;
    Ar << R.RopeStep << R.bRopeInitialised;
    // The last argument comes to 3 * 8 = 24, the bytes that three doubles take for one point.
    SerializeArray(Ar, R.RopePoints, 3 * static_cast<int64>(sizeof(double)));
    Ar << R.PreviousAnchor << R.PreviousRopeEnd << R.PreviousRopeEndDirection;
}

void SerializeSpotlight(FArchive& Ar, FVertigyroHelicopterStateRecord& R)
{
    FVertigyroSpotlightTarget& T = R.SpotlightTarget;
    Ar << R.SpotAimPitch << R.SpotAimYaw << R.SpotDistance;
    Ar << R.bSpotlightTargetFrozen << T.bValid << T.Location << T.Normal << T.TileX << T.TileY << T.DistanceUnits
       << T.Band << T.TargetCode;
    Ar << R.bSearchLightVisible;
}

bool IsFinite(const FVector& V)
{
    return FMath::AreAllFinite({V.X, V.Y, V.Z});
}

bool IsFinite(const FRotator& R)
{
    return FMath::AreAllFinite({R.Pitch, R.Yaw, R.Roll});
}

// The name of the first group holding a value that is not finite, null when every one is.
const char* FindNonFinite(const FVertigyroHelicopterStateRecord& R)
{
    // Finiteness is all that is asked of the transform; the rotation is not tested for unit length
    // here.
    const FTransform& T = R.ActorTransform;
    if (!FMath::AreAllFinite({T.Rotation.X, T.Rotation.Y, T.Rotation.Z, T.Rotation.W}) || !IsFinite(T.Translation) ||
        !IsFinite(T.Scale3D))
    {
        return "the actor transform";
    }
    if (!IsFinite(R.FlightVelocityCmPerSec) || !FMath::AreAllFinite({R.ModelPitchDeg, R.ModelRollDeg}))
    {
        return "the flight velocity or attitude";
    }
    if (!FMath::AreAllFinite({R.CurrentFuelGallons, R.CurrentDamage, R.EngineStartTimer, R.EngineShutdownTimer}))
    {
        return "the fuel, damage or engine timers";
    }
    // The pan offsets are named one by one, 0 to 3, so a fifth camera mode would need its own
    // entry here to be tested.
    if (!FMath::AreAllFinite({R.CameraYawOffsetDeg, R.CameraPitchOffsetDeg, R.CameraZoomAlpha, R.CameraGroundLiftCm,
                              R.CameraPullInFraction, R.CameraPanOffsetCm[0], R.CameraPanOffsetCm[1],
                              R.CameraPanOffsetCm[2], R.CameraPanOffsetCm[3], R.RopeZoomAlpha,
                              R.SmoothedCameraArmLengthCm}) ||
        !IsFinite(R.CameraAvoidance) || !IsFinite(R.CockpitAttitude) || !IsFinite(R.SmoothedCameraTargetOffset) ||
        !IsFinite(R.SmoothedCameraRotation))
    {
        return "the camera";
    }
    if (!FMath::AreAllFinite(
            {R.GroundClearanceCm, R.ForwardObstacleDistanceCm, R.ToolCooldownSeconds, R.BucketWaterFraction}))
    {
        return "the clearances, tool cooldown or bucket";
    }
    // A record with no rope points passes this loop, and the remembered anchor and rope end are
    // still tested below.
    for (const FVector& Point : R.RopePoints)
    {
        if (!IsFinite(Point))
        {
            return "the rope";
        }
    }
    if (!IsFinite(R.PreviousAnchor) || !IsFinite(R.PreviousRopeEnd) || !IsFinite(R.PreviousRopeEndDirection))
    {
        return "the rope";
    }
    // Tested whether or not bValid is set, because the commit copies the target as a whole. The
    // tile, band and code fields are left out of this test.
    const FVertigyroSpotlightTarget& Spot = R.SpotlightTarget;
    if (!IsFinite(Spot.Location) || !IsFinite(Spot.Normal) || !std::isfinite(Spot.DistanceUnits))
    {
        return "the spotlight target";
    }
    return nullptr;
}

// A list of accepted modes rather than a range, because the values have a gap: 0, 1, 5 and 6 pass,
// while 2 is refused.
bool IsSavedFlightMode(EVertigyroFlightMode Mode)
{
    return Mode == EVertigyroFlightMode::Landed || Mode == EVertigyroFlightMode::Flying ||
           Mode == EVertigyroFlightMode::Crashing || Mode == EVertigyroFlightMode::Crashed;
}
} // namespace

// The one path for both directions, so writer and reader cannot drift apart. It returns text for a
// wrong header or passenger count during a read; a short read returns an empty string, and the
// caller has to ask the archive for its error. Most value ranges are left to
// CheckHelicopterStateRecord.
std::string SerializeHelicopterStateRecord(FArchive& Ar, FVertigyroHelicopterStateRecord& Record)
{
    // Copies, because the archive operator writes into its operand when loading and the constants
    // cannot be overwritten.
    int32 RecordMagic = Magic;
    int32 RecordVersion = Version;
    Ar << RecordMagic << RecordVersion;
    // If the bytes ran out inside the header, the comparisons are skipped, so that the caller
    // reports a short record and not a wrong magic.
    if (Ar.IsLoading() && !Ar.IsError())
    {
        if (RecordMagic != Magic)
        {
            return "HELI: wrong magic";
        }
        // The match must be exact: an older or newer version is refused, not converted.
        if (RecordVersion != Version)
        {
            return Printf("HELI: version %d, not %d", RecordVersion, Version);
        }
    }
    Ar << Record.ActorTransform;
    SerializeFlightState(Ar, Record.Flight);
    Ar << Record.FlightVelocityCmPerSec << Record.ModelPitchDeg << Record.ModelRollDeg;
    Ar << Record.CurrentFuelGallons << Record.CurrentDamage << Record.bEngineRunning;
    Ar << Record.EngineStartTimer << Record.EngineShutdownTimer;
    SerializeCamera(Ar, Record);
    Ar << Record.bIsLanded << Record.GroundClearanceCm << Record.ForwardObstacleDistanceCm;
    Ar << Record.bCheckupArmed << Record.bCheckupOpenedThisLanding;
    SerializeToolsAndRope(Ar, Record);
    SerializeSpotlight(Ar, Record);
    // The nested records travel as plain byte arrays, so their own layouts can change without
    // moving the fields around them.
    SerializeArray(Ar, Record.EffectsRecord);
    SerializeArray(Ar, Record.TearGasRecord);
    SerializeArray(Ar, Record.WeaponsRecord);

    // The count is handled by hand so that it can be judged before any seat is allocated or read.
    int32 PassengerCount = static_cast<int32>(Record.Passengers.size());
    Ar << PassengerCount;
    if (Ar.IsLoading())
    {
        // After a failed read the count cannot be relied on, so it is neither judged nor used. The
        // empty answer is not a success: DecodeStateRecord looks at the error flag first.
        if (Ar.IsError())
        {
            return {};
        }
        // Must come before the cast to size_t below, which would turn -1 into an enormous size.
        if (PassengerCount < 0)
        {
            return Printf("HELI: %d passengers, at least 0", PassengerCount);
        }
        if (PassengerCount > MaxPassengers)
        {
            return Printf("HELI: %d passengers, at most %d", PassengerCount, MaxPassengers);
        }
        // Replaces the seats gathered from the pawn with fresh defaults. If the pawn had three and
        // the file says one, the loop below reads exactly one and no old seat remains.
        Record.Passengers.assign(static_cast<size_t>(PassengerCount), FVertigyroHelicopterPassengerRecord());
    }
    for (FVertigyroHelicopterPassengerRecord& Slot : Record.Passengers)
    {
        Ar << Slot.EventId << Slot.Kind << Slot.HeadImageIndex << Slot.PortraitState << Slot.PersonName;
    }
    return {};
}

// Judges values after a complete read, and the first failing test names the reason. The enum bytes
// must pass here because CommitStateRecord casts them without looking.
std::string CheckHelicopterStateRecord(const FVertigyroHelicopterStateRecord& Record)
{
    const FVertigyroFlightState& Flight = Record.Flight;
    if (!IsSavedFlightMode(Flight.Mode))
    {
        return Printf("HELI: flight mode %d, not 0, 1, 5 or 6", static_cast<int>(Flight.Mode));
    }
    // The mode is an unsigned byte, so the upper bound is enough: 3 passes and 4 is refused.
    if (Record.CameraMode >= CameraModeCount)
    {
        return Printf("HELI: camera mode %d, at most %d", Record.CameraMode, CameraModeCount - 1);
    }
    constexpr int32 ToolCount = static_cast<int32>(EVertigyroHelicopterTool::Count);
    if (Record.SelectedTool >= ToolCount)
    {
        return Printf("HELI: tool %d, at most %d", Record.SelectedTool, ToolCount - 1);
    }
    constexpr int32 MessageCount = static_cast<int32>(EVertigyroMegaphoneMessage::Count);
    if (Record.SelectedMegaphoneMessage >= MessageCount)
    {
        return Printf("HELI: megaphone message %d, at most %d", Record.SelectedMegaphoneMessage, MessageCount - 1);
    }
    if (Record.Winch.HookKind > FVertigyroWinchState::HarnessHook)
    {
        return Printf("HELI: hook kind %d, at most %d", Record.Winch.HookKind, FVertigyroWinchState::HarnessHook);
    }
    // Both ends belong to the range, so a fully lowered and a fully raised winch are accepted.
    if (Record.Winch.Step < FVertigyroWinchState::LowestStep || Record.Winch.Step > FVertigyroWinchState::RaisedStep)
    {
        return Printf("HELI: winch step %d outside %d..%d", Record.Winch.Step, FVertigyroWinchState::LowestStep,
                      FVertigyroWinchState::RaisedStep);
    }
    // Inclusive as well: 3 and 19 pass, 2 and 20 do not.
    if (Record.RopeStep < MinRopeStep || Record.RopeStep > MaxRopeStep)
    {
        return Printf("HELI: rope step %d outside %d..%d", Record.RopeStep, MinRopeStep, MaxRopeStep);
    }
    for (size_t Index = 0; Index < Record.Passengers.size(); ++Index)
    {
        if (Record.Passengers[Index].Kind > MaxPassengerKind)
        {
            return Printf("HELI: passenger %zu of kind %d, at most %d", Index, Record.Passengers[Index].Kind,
                          MaxPassengerKind);
        }
    }
    // Each divides a step length in the turbulence and the chase.
    if (Flight.TurbPeriod < 1 || Flight.ReferencePeriod < 1 || Flight.ChasePeriod < 1)
    {
        return Printf("HELI: periods %d, %d and %d, each at least 1", Flight.TurbPeriod, Flight.ReferencePeriod,
                      Flight.ChasePeriod);
    }
    // An exact size, not a maximum: the commit copies the whole list over the pawn's cursors, so
    // more would run past five and fewer would leave old ones behind.
    if (Record.MegaphoneVoiceCursors.size() != static_cast<size_t>(MegaphoneCursorCount))
    {
        return Printf("HELI: %zu megaphone cursors, not %d", Record.MegaphoneVoiceCursors.size(), MegaphoneCursorCount);
    }
    // Twenty points pass and 21 are refused; an empty rope is allowed.
    if (Record.RopePoints.size() > static_cast<size_t>(MaxRopePoints))
    {
        return Printf("HELI: %zu rope points, at most %d", Record.RopePoints.size(), MaxRopePoints);
    }
    // The distance has no negative side, while the aim below may go as far one way as the other.
    if (Record.SpotDistance < 0 || Record.SpotDistance > MaxSpotDistance)
    {
        return "HELI: spot distance outside 0..511.0";
    }
    if (Record.SpotAimPitch < -MaxSpotAim || Record.SpotAimPitch > MaxSpotAim || Record.SpotAimYaw < -MaxSpotAim ||
        Record.SpotAimYaw > MaxSpotAim)
    {
        return "HELI: spot aim outside -500.0..500.0";
    }
    // Covers the floating-point groups, where a NaN could slip through ordinary range comparisons
    // because each comparison with it is false.
    if (const char* Group = FindNonFinite(Record))
    {
        return Printf("HELI: %s is not finite", Group);
    }
    return {};
}
