// The pawn's type switch: tuning, candidate builds, their checks and their application.
#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"

#include <algorithm>

namespace
{
// 400000 / 65536: the original's forward speed per unit of pitch.
constexpr float ForwardSpeedPerPitchDeg = 6.103515625f;
// Floor for the divisor when the old fuel level is turned into a fraction, so a tank capacity of
// zero cannot cause a division by zero.
constexpr float MinFuelCapacityGallons = 0.0001f;
// Keeps the lowest five bits of a mask: 0x25 becomes 0x05.
constexpr int32 CareerEquipmentBits = 0x1F;

// Fuel into the flight state's 16.16, saturating for any tuning the reader accepted.
int32 ToFixedFuel(float Gallons)
{
    // The scale is 65536 steps per gallon, so 1.5 gallons become 98304.
    return FMath::RoundToInt(static_cast<double>(Gallons) * 65536.0);
}

// The values are filled in by position, so their order must follow the order of the fields in
// FHeliTweakScales.
FHeliTweakScales GetTweakScales(const AVertigyroHelicopterPawn& Pawn)
{
    return {Pawn.TweakAngleScale, Pawn.TweakSpeedToCmPerSec, Pawn.TweakClimbToCmPerSec, Pawn.TweakAltitudeToCm};
}

// Whole must be above zero; the callers put a floor under it. 30 of 120 gives 0.25, and a value
// beyond Whole gives 1.
float Fraction(float Value, float Whole)
{
    return FMath::Clamp(Value / Whole, 0.0f, 1.0f);
}
} // namespace

bool AVertigyroHelicopterPawn::ReadHeliTweakTuning(const std::string& Section,
                                                   FVertigyroHelicopterTypeTuning& InOutHelicopter,
                                                   FVertigyroLandingTuning& InOutLanding,
                                                   FVertigyroRopeTuning& InOutRope, FVertigyroDamageTuning& InOutDamage,
                                                   std::string& OutError) const
{
    // The leading :: selects the free function. Without it the member of the same name would hide
    // that function.
    return ::ReadHeliTweakTuning(ResolveOriginalGameRoot(), Section, GetTweakScales(*this), InOutHelicopter,
                                 InOutLanding, InOutRope, InOutDamage, OutError);
}

// Gathers the pawn's settings and fills OutBuild alone. Being const, it lets a switch be tried and
// refused without disturbing the craft in flight.
void AVertigyroHelicopterPawn::BuildHelicopter(int32 TypeIndex, FVertigyroHelicopterBuild& OutBuild) const
{
    FVertigyroHelicopterBuildSettings Settings;
    Settings.DataRoot = ResolveOriginalGameRoot();
    Settings.TweakScales = GetTweakScales(*this);
    Settings.ModelUnitsPerCentimeter = ModelUnitsPerCentimeter;
    Settings.ModelScale = ModelScale;
    Settings.bRenderModelBackfaces = bRenderModelBackfaces;
    Settings.bShowSeparateTailRotor = bShowSeparateTailRotor;
    Settings.OriginalUnitToCm = OriginalUnitToCm;
    BuildHelicopterCandidate(TypeIndex, Settings, OutBuild);
}

// Decides whether a candidate may replace the live craft, and reports the first obstacle found.
// Definition comes first because the later messages need its name. Body, main rotor and tuning are
// required; the other meshes may be missing.
bool AVertigyroHelicopterPawn::ValidateHelicopterBuild(const FVertigyroHelicopterBuild& Build,
                                                       std::string& OutReason) const
{
    OutReason.clear();
    const FVertigyroHelicopterDefinition* Definition = Build.Definition;
    if (!Definition)
    {
        OutReason = Build.Errors.empty() ? "Unknown helicopter type." : Build.JoinErrors();
        return false;
    }
    const char* Name = Definition->DisplayName.c_str();
    if (!HasMeshTriangle(Build.BodyMesh))
    {
        OutReason = Printf("%s: body mesh unavailable (%s)", Name, Build.JoinErrors().c_str());
        return false;
    }
    if (!Build.bMainRotorBuilt)
    {
        OutReason = Printf("%s: main rotor mesh unavailable (%s)", Name, Build.JoinErrors().c_str());
        return false;
    }
    if (!Build.bTuningLoaded)
    {
        OutReason = Printf("%s: heli.twk tuning unavailable (%s)", Name, Build.JoinErrors().c_str());
        return false;
    }
    // The larger of the slot list and the flight state's count decides, so a disagreement between
    // them cannot strand anyone. With 3 slots and a count of 2, a two-seat type is refused.
    const int32 Aboard = std::max(static_cast<int32>(MissionPassengerSlots.size()), FlightState.Passengers);
    if (Definition->PassengerSeats < Aboard)
    {
        OutReason = Printf("%s has %d seats but %d passenger(s) are aboard.", Name, Definition->PassengerSeats, Aboard);
        return false;
    }
    if (bPersonOnHarness)
    {
        OutReason = "A Vyr is riding the rescue harness; raise them aboard first.";
        return false;
    }
    return true;
}

// Makes a validated candidate the live craft. Fuel, damage and health carry over as shares of
// their maximum, while bucket water carries over in pounds. The old shares must be taken before
// the tuning is replaced, and the new amounts worked out after it.
void AVertigyroHelicopterPawn::ApplyHelicopterBuild(const FVertigyroHelicopterBuild& Build)
{
    const FVertigyroHelicopterDefinition* Definition = Build.Definition;
    if (!Definition)
    {
        return;
    }
    // A tank at 60 of 120 gallons gives 0.5, which becomes 100 gallons in a type that holds 200.
    const float FuelFraction =
        Fraction(CurrentFuelGallons, std::max(HelicopterTuning.FuelGallons, MinFuelCapacityGallons));
    const float DamageFraction = Fraction(CurrentDamage, static_cast<float>(std::max(HelicopterTuning.MaxDamage, 1)));
    // Saved now because the new maximum is later read from the same flight state field, once
    // ApplyTuningToFlightState has run.
    const int32 OldHealth = FlightState.Health;
    const int32 OldMaxHealth = FlightState.Params.MaxDamage;

    // Held and pending tool inputs end with the old craft, so none of them carries on by itself in
    // the new one.
    bPrimaryToolHeld = false;
    bPrimaryToolUsePending = false;
    bBucketDumpHeld = false;
    bWaterCannonHeld = false;

    ActiveHelicopterTypeIndex = Definition->InternalTypeIndex;
    HelicopterTypeName = Definition->DisplayName;
    HelicopterTuning = Build.HelicopterTuning;
    LandingTuning = Build.LandingTuning;
    RopeTuning = Build.RopeTuning;
    DamageTuning = Build.DamageTuning;

    ApplyHelicopterMeshes(Build);

    // Both calls work from the tuning assigned above, so they cannot move ahead of it.
    RecomputeMaxForwardSpeed();
    ApplyTuningToFlightState();

    CurrentFuelGallons = FuelFraction * HelicopterTuning.FuelGallons;
    CurrentDamage = DamageFraction * static_cast<float>(HelicopterTuning.MaxDamage);
    FlightState.Fuel = ToFixedFuel(CurrentFuelGallons);

    const int32 NewMaxHealth = FlightState.Params.MaxDamage;
    // The cast makes the division fractional: health of 75 out of 100 becomes 150 out of 200. The
    // floor of 1 covers an old maximum of zero.
    const double Health = static_cast<double>(OldHealth) / std::max(OldMaxHealth, 1) * NewMaxHealth;
    FlightState.Health = std::clamp(FMath::RoundToInt(Health), 0, std::max(NewMaxHealth, 0));

    // The floor of zero keeps the clamp's bounds in order, as std::clamp requires. With 1200 lb in
    // the bucket and a limit of 800, 800 stay and 400 are reported as dumped.
    const int32 WaterLimit = std::max(HelicopterTuning.MaxLoadPounds, 0);
    const int32 OldWater = BucketWaterPounds;
    BucketWaterPounds = std::clamp(OldWater, 0, WaterLimit);
    FlightState.LoadPounds = BucketWaterPounds;
    const int64 DumpedPounds = OldWater > WaterLimit ? static_cast<int64>(OldWater) - WaterLimit : 0;

    UpdateToolFallbackNotice();
    LastModelLoadError.clear();

    const std::string Dumped =
        DumpedPounds > 0 ? Printf("  (dumped %lld lb over capacity)", static_cast<long long>(DumpedPounds)) : "";
    LastModelSwitchStatus =
        Printf("%s (type %d) %s/%s  seats %d  max load %d lb%s%s", Definition->DisplayName.c_str(),
               Definition->InternalTypeIndex, Definition->BodyObjectName.c_str(),
               Definition->MainRotorObjectName.c_str(), Definition->PassengerSeats, HelicopterTuning.MaxLoadPounds,
               Definition->bNoTailRotor ? "  NOTAR" : "", Dumped.c_str());

    // Brings the flight state's passenger count back in line with the slot list and clamps the
    // passenger selection.
    OnPassengerListChanged();
    // The controller overlay and the crosshair come with their own parts.
    RefreshToolStatus();
}

// Builds and checks the new type in full before applying it, so a refusal leaves the craft
// unchanged and puts the reason in LastModelSwitchStatus. Asking for the active type counts as
// success, but while the fallback body is showing it is built again to retry its meshes.
bool AVertigyroHelicopterPawn::SwitchHelicopterModel(int32 TypeIndex)
{
    if (TypeIndex == ActiveHelicopterTypeIndex && bUsingOriginalMesh)
    {
        LastModelSwitchStatus = Printf("Already flying runtime type %d.", TypeIndex);
        return true;
    }
    FVertigyroHelicopterBuild Build;
    BuildHelicopter(TypeIndex, Build);
    std::string Reason;
    if (!ValidateHelicopterBuild(Build, Reason))
    {
        LastModelSwitchStatus = Printf("Switch refused: %s", Reason.c_str());
        return false;
    }
    ApplyHelicopterBuild(Build);
    return true;
}

// Moves by Step and keeps moving by the same amount past types that are refused. A step of 2 among
// 4 types therefore tries only every second one. False means that Step was zero, there are no
// types, or each one tried was refused; the last refusal then remains as the status.
bool AVertigyroHelicopterPawn::CycleHelicopterModel(int32 Step)
{
    if (Step == 0)
    {
        return false;
    }
    const int64 Count = GetHelicopterTypeCount();
    const int64 Current = ActiveHelicopterTypeIndex;
    for (int64 Turn = 1; Turn <= Count; ++Turn)
    {
        // Formed in 64 bits so any console step and any stored index stay in range.
        const int32 Candidate = static_cast<int32>(((Current + Step * Turn) % Count + Count) % Count);
        // Coming back round to the type already flown ends the search as a success, since nothing
        // needs to change. The second modulo above keeps backward steps in range: from type 0 with
        // a step of -1 and 9 types, -1 + 9 gives 8.
        if (Candidate == ActiveHelicopterTypeIndex && bUsingOriginalMesh)
        {
            LastModelSwitchStatus = Printf("Already flying runtime type %d.", Candidate);
            return true;
        }
        if (SwitchHelicopterModel(Candidate))
        {
            return true;
        }
    }
    return false;
}

// Reads the active type's tuning section, or the one named by HelicopterTypeName when no
// definition is found. Success also refills the tank. A failed read returns before the speed,
// flight state and fuel are updated, and leaves its message in LastTuningLoadError.
bool AVertigyroHelicopterPawn::LoadTuningFromOriginalGameRoot()
{
    LastTuningLoadError.clear();
    const FVertigyroHelicopterDefinition* Definition = GetCurrentHelicopterDefinition();
    const std::string Section = Definition ? Definition->TweakSection : HelicopterTypeName;
    if (!ReadHeliTweakTuning(Section, HelicopterTuning, LandingTuning, RopeTuning, DamageTuning, LastTuningLoadError))
    {
        return false;
    }
    RecomputeMaxForwardSpeed();
    ApplyTuningToFlightState();
    CurrentFuelGallons = HelicopterTuning.FuelGallons;
    return true;
}

// Starts a career craft with a full tank, no damage and only its career equipment. If the switch
// is refused, the type already active stays and its tuning supplies these values.
void AVertigyroHelicopterPawn::ApplyCareerLoadout(int32 TypeIndex, int32 EquipmentMask, int32 TearGasRounds)
{
    SwitchHelicopterModel(TypeIndex);
    // The switch carries the old fuel, damage and health shares over, so the fresh values must be
    // set after it.
    CurrentFuelGallons = HelicopterTuning.FuelGallons;
    EquipmentState.CareerEquipmentMask = EquipmentMask & CareerEquipmentBits;
    EquipmentState.DebugGrantedEquipmentMask = 0;
    EquipmentState.DebugTearGasRounds = 0;
    EquipmentState.CareerTearGasRounds = std::clamp(TearGasRounds, 0, TearGasLauncherRounds);
    CurrentDamage = 0.0f;
    FlightState.Fuel = ToFixedFuel(CurrentFuelGallons);
    FlightState.Health = std::max(HelicopterTuning.MaxDamage, 0);
    bWaterCannonInstalled = IsToolAvailable(EVertigyroHelicopterTool::WaterCannon);
    UpdateToolFallbackNotice();
    ClampPassengerSelection();
    RefreshToolStatus();
}

// Must run again whenever the tuning changes. A maximum pitch of 20 at 6.25 cm per unit gives 20 *
// 6.103515625 * 6.25, about 763 cm/s. The floor of 1 keeps the speed positive when the pitch is
// zero or negative.
void AVertigyroHelicopterPawn::RecomputeMaxForwardSpeed()
{
    MaxForwardSpeedCmPerSec = std::max(HelicopterTuning.MaxPitchDeg * ForwardSpeedPerPitchDeg * OriginalUnitToCm, 1.0f);
}
