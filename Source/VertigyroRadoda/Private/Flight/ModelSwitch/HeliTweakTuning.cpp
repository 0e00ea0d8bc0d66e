/*
 * Loads helicopter tuning from the tweak file into the four tuning structs, converting the file's
 * units on the way. The file is read and the type's section found before any field is written, so
 * both failures leave the structs as they were. After that nothing can fail: a FControlReader per
 * section looks up each key and writes only the fields it finds. The type's section is required,
 * while the three shared ones may be absent.
 */
#include "Flight/ModelSwitch/HeliTweakTuning.h"

#include "Core/Files/Paths.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/Install/OriginalGameFiles.h"
#include "OriginalData/Tuning/TweakFile.h"
#include "OriginalData/Tuning/TweakFileControls.h"

namespace
{
// The original editor's layout: up to 64 numbered controls per section.
constexpr int32 HeliTweakControlCount = 64;

// Reads numbers from one section into fields. It keeps only a pointer, which may be null, so the
// section must outlive the reader.
class FControlReader
{
public:
    explicit FControlReader(const FTweakSection* InSection) : Section(InSection) {}

    // Value x Scale into Field when the key's first matching control holds a number.
    void Scaled(std::string_view Key, float Scale, float& Field) const
    {
        // The number lands in a local first, so a failed lookup leaves the caller's default in
        // Field.
        float Value = 0.0f;
        if (Find(Key, Value))
        {
            Field = Value * Scale;
        }
    }
    void AsRead(std::string_view Key, float& Field) const { Scaled(Key, 1.0f, Field); }
    // Halves round up; the reader accepts any float, so the result saturates into int32.
    void Rounded(std::string_view Key, int32& Field) const
    {
        float Value = 0.0f;
        if (Find(Key, Value))
        {
            // Widening float to double is exact, so the rounding sees the very number that was
            // read.
            Field = FMath::RoundToInt(static_cast<double>(Value));
        }
    }

private:
    bool Find(std::string_view Key, float& OutValue) const
    {
        // The null test comes first, so a reader without a section finds nothing and never
        // dereferences the pointer.
        return Section && FindTweakControlValue(*Section, Key, HeliTweakControlCount,
                                                ETweakControlScan::FirstMatchingLabel, OutValue);
    }

    const FTweakSection* Section;
};
} // namespace

bool ReadHeliTweakTuning(std::string_view DataRoot, std::string_view TypeSection, const FHeliTweakScales& Scales,
                         FVertigyroHelicopterTypeTuning& HelicopterTuning, FVertigyroLandingTuning& LandingTuning,
                         FVertigyroRopeTuning& RopeTuning, FVertigyroDamageTuning& DamageTuning, std::string& OutError)
{
    // Drops any message left from an earlier call.
    OutError.clear();
    const std::string Path = FPaths::Combine(DataRoot, OriginalGameFiles::HelicopterTweaks);
    FTweakFile File;
    if (!FTweakFile::Read(Path, File, OutError))
    {
        return false;
    }
    const FTweakSection* Type = File.FindSection(TypeSection);
    if (!Type)
    {
        // A string_view need not end in a null character, so its length is passed as the precision
        // of %.*s.
        OutError = Printf("Could not find helicopter tuning section '%.*s' in '%s'.",
                          static_cast<int>(TypeSection.size()), TypeSection.data(), Path.c_str());
        return false;
    }

    // "Fuel (" must not take "Fuel Rate": the first label with the key's start decides.
    const FControlReader Heli(Type);
    FVertigyroHelicopterTypeTuning& H = HelicopterTuning;
    // With the default scale of 0.1 the file's tenths become degrees: 426.7 is stored as 42.67.
    Heli.Scaled("MaxBank", Scales.AngleScale, H.MaxBankDeg);
    Heli.Scaled("MaxSlide", Scales.AngleScale, H.MaxSlideDeg);
    Heli.Scaled("MaxPitch", Scales.AngleScale, H.MaxPitchDeg);
    Heli.Scaled("PitchRate", Scales.AngleScale, H.PitchRateDegPerSec);
    // The file's "YawRate" is the yaw acceleration and "Max YawRate" the limit. Both are read
    // without AngleScale, as MakeFlightParams takes them in degrees without multiplying by ten.
    Heli.AsRead("YawRate", H.YawAccelDegPerSec);
    Heli.Scaled("RollRate", Scales.AngleScale, H.RollRateDegPerSec);
    Heli.AsRead("SlideRate", H.SlideResponse);
    // MakeFlightParams divides this by its own climb scale, so the two scales must agree for the
    // file's number to come back: 7.1 x 100 = 710, then 710 / 100 = 7.1.
    Heli.Scaled("ClimbRate", Scales.ClimbToCmPerSec, H.ClimbRateCmPerSec);
    Heli.Rounded("Max Load", H.MaxLoadPounds);
    Heli.AsRead("Max YawRate", H.MaxYawRateDegPerSec);
    Heli.AsRead("Fuel Rate", H.FuelRateGallonsPerHour);
    Heli.Rounded("New Cost", H.NewCostDollars);
    Heli.Rounded("Max Damage", H.MaxDamage);
    Heli.AsRead("Fuel (", H.FuelGallons);
    Heli.AsRead("Repair Rate", H.RepairRatePerDamage);
    Heli.AsRead("Fuel Cost", H.FuelCostPerGallon);

    // A missing shared section reads nothing and keeps its struct.
    const FControlReader Landing(File.FindSection("Heli Landing"));
    Landing.Scaled("Pitch", Scales.AngleScale, LandingTuning.MaxPitchDeg);
    // The file's landing "Slide" limit is kept as the roll limit.
    Landing.Scaled("Slide", Scales.AngleScale, LandingTuning.MaxRollDeg);
    Landing.Scaled("Speed", Scales.SpeedToCmPerSec, LandingTuning.MaxHorizontalSpeedCmPerSec);
    // "Y Speed" is the vertical limit. Keys match from the start of a label, so "Speed" above does
    // not take this one.
    Landing.Scaled("Y Speed", Scales.SpeedToCmPerSec, LandingTuning.MaxVerticalSpeedCmPerSec);
    Landing.Scaled("Max Descent Rate", Scales.SpeedToCmPerSec, LandingTuning.MaxDescentRateCmPerSec);

    const FControlReader Rope(File.FindSection("Heli Ropestuff"));
    // The rope figures are stored as read, and the bucket rates are pounds per frame, not per
    // second.
    Rope.AsRead("Bucket Fill Rate", RopeTuning.BucketFillPoundsPerFrame);
    Rope.AsRead("Bucket Dump Rate", RopeTuning.BucketDumpPoundsPerFrame);
    Rope.AsRead("Rope Load Factor", RopeTuning.RopeLoadFactor);
    Rope.AsRead("Rope Tension", RopeTuning.RopeTension);
    Rope.AsRead("Water Throw", RopeTuning.WaterThrow);
    Rope.AsRead("Cannon Force", RopeTuning.CannonForce);

    const FControlReader Damage(File.FindSection("Heli Damage"));
    // Altitudes may be negative: -48 in the file becomes -4800 cm.
    Damage.Scaled("Min Fire Alt", Scales.AltitudeToCm, DamageTuning.MinFireAltitudeCm);
    Damage.Scaled("Max Fire Alt", Scales.AltitudeToCm, DamageTuning.MaxFireAltitudeCm);
    Damage.AsRead("Depreciate", DamageTuning.DepreciateDollarsPerSec);
    Damage.AsRead("Collision Subtract Val", DamageTuning.CollisionDamageScale);
    Damage.AsRead("Repair Dist. Val", DamageTuning.RepairDistanceValue);
    Damage.AsRead("Fuel Dist. Val", DamageTuning.FuelDistanceValue);
    // True means the file and the type's section were there, not that each key was found.
    return true;
}
