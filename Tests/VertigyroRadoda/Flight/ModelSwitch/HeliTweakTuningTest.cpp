/*
 * Checks how ReadHeliTweakTuning turns a tweak file into the helicopter, landing, rope and damage
 * structs. The fixture's Read writes a file built by the test to tweak/heli.twk in a temporary
 * folder and reads it back into shared members, so a test looks at Tuning and Error afterwards.
 * The tests cover a full file, awkward labels and values, and failures that must leave the structs
 * as they were. The last case calls the reader directly, because it needs a root without a file.
 */
#include "Flight/ModelSwitch/HeliTweakTuning.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/TweakFileWriter.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Bundles the reader's four output structs. They start at their defaults, so a field the reader
// leaves alone can be compared with a freshly constructed struct.
struct FTuning
{
    FVertigyroHelicopterTypeTuning Helicopter;
    FVertigyroLandingTuning Landing;
    FVertigyroRopeTuning Rope;
    FVertigyroDamageTuning Damage;
};

class HeliTweakTuningTest : public testing::Test
{
protected:
    FTemporaryFolder Folder;
    FTuning Tuning;
    std::string Error;

    // Neither Tuning nor Error is reset here: a second call in one test starts from what the first
    // one left behind.
    bool Read(const FTweakFileWriter& File, std::string_view Section = "Jet Ranger")
    {
        Folder.WriteFile("tweak/heli.twk", File.ToString());
        return ReadHeliTweakTuning(Folder.Path(), Section, FHeliTweakScales(), Tuning.Helicopter, Tuning.Landing,
                                   Tuning.Rope, Tuning.Damage, Error);
    }
};
} // namespace

TEST_F(HeliTweakTuningTest, FullFileFillsEveryFieldWithItsConversion)
{
    FHelicopterInstallWriter Install;
    Install.AddType({.TypeIndex = 0, .FuelGallons = 80.5, .MaxLoadPounds = 1000.5, .MaxDamage = 700.49});
    // The lower-case name with a blank at each end must still find the type's section, so the
    // section match ignores case and surrounding spaces.
    ASSERT_TRUE(Read(Install.MakeTweakFile(), " jet ranger ")) << Error;
    EXPECT_EQ(Error, "");
    const FVertigyroHelicopterTypeTuning& H = Tuning.Helicopter;
    EXPECT_FLOAT_EQ(H.MaxBankDeg, 40.0f);
    EXPECT_FLOAT_EQ(H.MaxSlideDeg, 15.0f);
    EXPECT_FLOAT_EQ(H.MaxPitchDeg, 20.0f);
    EXPECT_FLOAT_EQ(H.PitchRateDegPerSec, 45.0f);
    EXPECT_FLOAT_EQ(H.YawAccelDegPerSec, 100.0f);
    EXPECT_FLOAT_EQ(H.RollRateDegPerSec, 20.0f);
    EXPECT_FLOAT_EQ(H.SlideResponse, 8.0f);
    EXPECT_FLOAT_EQ(H.ClimbRateCmPerSec, 700.0f);
    EXPECT_EQ(H.MaxLoadPounds, 1001); // halves round up
    EXPECT_FLOAT_EQ(H.MaxYawRateDegPerSec, 60.0f);
    EXPECT_FLOAT_EQ(H.FuelRateGallonsPerHour, 230.0f);
    EXPECT_EQ(H.NewCostDollars, 9000);
    // 700.49 rounds down to 700, while the fuel capacity on the next line is a float and keeps its
    // fraction.
    EXPECT_EQ(H.MaxDamage, 700);
    EXPECT_FLOAT_EQ(H.FuelGallons, 80.5f);
    EXPECT_FLOAT_EQ(H.RepairRatePerDamage, 1.5f);
    EXPECT_FLOAT_EQ(H.FuelCostPerGallon, 2.5f);
    // The landing, rope and damage values come from shared sections, not from the type's own. The
    // next test leaves those sections out and gets defaults here.
    EXPECT_FLOAT_EQ(Tuning.Landing.MaxPitchDeg, 6.0f);
    EXPECT_FLOAT_EQ(Tuning.Landing.MaxRollDeg, 5.0f);
    EXPECT_FLOAT_EQ(Tuning.Landing.MaxHorizontalSpeedCmPerSec, 1000.0f);
    EXPECT_FLOAT_EQ(Tuning.Landing.MaxVerticalSpeedCmPerSec, 500.0f);
    EXPECT_FLOAT_EQ(Tuning.Landing.MaxDescentRateCmPerSec, 475.0f);
    EXPECT_FLOAT_EQ(Tuning.Rope.BucketFillPoundsPerFrame, 31.0f);
    EXPECT_FLOAT_EQ(Tuning.Rope.BucketDumpPoundsPerFrame, 22.0f);
    EXPECT_FLOAT_EQ(Tuning.Rope.RopeLoadFactor, 103.0f);
    EXPECT_FLOAT_EQ(Tuning.Rope.RopeTension, 0.6f);
    EXPECT_FLOAT_EQ(Tuning.Rope.WaterThrow, 50.0f);
    EXPECT_FLOAT_EQ(Tuning.Rope.CannonForce, 130.0f);
    EXPECT_FLOAT_EQ(Tuning.Damage.MinFireAltitudeCm, -5000.0f);
    EXPECT_FLOAT_EQ(Tuning.Damage.MaxFireAltitudeCm, 6000.0f);
    EXPECT_FLOAT_EQ(Tuning.Damage.DepreciateDollarsPerSec, 0.75f);
    EXPECT_FLOAT_EQ(Tuning.Damage.CollisionDamageScale, 28.0f);
    EXPECT_FLOAT_EQ(Tuning.Damage.RepairDistanceValue, 26.0f);
    EXPECT_FLOAT_EQ(Tuning.Damage.FuelDistanceValue, 27.0f);
}

TEST_F(HeliTweakTuningTest, FirstMatchingLabelDecidesAndBadValuesKeepTheField)
{
    // The empty label of control 0 comes before all the others. If it matched the fuel keys, its
    // 1.0 would turn up below instead of 55 and 180.
    FTweakFileWriter File;
    File.Section("Jet Ranger")
        .Value("Ctrl0_Label", "")
        .Value("Ctrl0_Value", 1.0)
        // Lower case matches "Fuel (" and must not be taken for "Fuel Rate".
        .Value("Ctrl1_Label", "fuel (gallons)")
        .Value("Ctrl1_Value", 55.0)
        .Value("Ctrl2_Label", "Fuel Rate")
        .Value("Ctrl2_Value", 180.0)
        // A value that is no number ends the search for its key: the later control is not read.
        .Value("Ctrl3_Label", "Max Load")
        .Value("Ctrl3_Value", "heavy")
        .Value("Ctrl4_Label", "Max Load (again)")
        .Value("Ctrl4_Value", 2000.0)
        // Rounded keys saturate.
        .Value("Ctrl5_Label", "New Cost")
        .Value("Ctrl5_Value", "1e30")
        .Value("Ctrl6_Label", "Max Damage")
        .Value("Ctrl6_Value", "-1e30")
        // Beyond the 64 controls of the layout.
        .Value("Ctrl64_Label", "MaxBank")
        .Value("Ctrl64_Value", 999.0);
    ASSERT_TRUE(Read(File)) << Error;
    const FVertigyroHelicopterTypeTuning Defaults;
    EXPECT_FLOAT_EQ(Tuning.Helicopter.FuelGallons, 55.0f);
    EXPECT_FLOAT_EQ(Tuning.Helicopter.FuelRateGallonsPerHour, 180.0f);
    EXPECT_EQ(Tuning.Helicopter.MaxLoadPounds, Defaults.MaxLoadPounds);
    // Converting 1e30 straight to int32 is undefined in C++, so the value has to be clamped before
    // the conversion. It ends at 2147483647, and -1e30 at -2147483648.
    EXPECT_EQ(Tuning.Helicopter.NewCostDollars, std::numeric_limits<int32>::max());
    EXPECT_EQ(Tuning.Helicopter.MaxDamage, std::numeric_limits<int32>::min());
    // Controls are numbered 0 to 63, so Ctrl64 is the first one past the end and its 999 must not
    // arrive here.
    EXPECT_FLOAT_EQ(Tuning.Helicopter.MaxBankDeg, Defaults.MaxBankDeg);
    // No shared section: each struct stays as it was, and that is no error.
    EXPECT_FLOAT_EQ(Tuning.Damage.MinFireAltitudeCm, FVertigyroDamageTuning().MinFireAltitudeCm);
    EXPECT_FLOAT_EQ(Tuning.Landing.MaxPitchDeg, FVertigyroLandingTuning().MaxPitchDeg);
    EXPECT_FLOAT_EQ(Tuning.Rope.CannonForce, FVertigyroRopeTuning().CannonForce);
}

TEST_F(HeliTweakTuningTest, MissingSectionOrFileChangesNothing)
{
    FTweakFileWriter File;
    // The wanted type is absent, but the shared damage section is there. Its 9.0 must not be
    // applied either: a missing type section fails the whole read, not just the helicopter part.
    File.Section("Hughes 500").Value("Ctrl0_Label", "Max Load").Value("Ctrl0_Value", 5.0);
    File.Section("Heli Damage").Value("Ctrl0_Label", "Depreciate").Value("Ctrl0_Value", 9.0);
    EXPECT_FALSE(Read(File, "Jet Ranger"));
    EXPECT_EQ(Error,
              "Could not find helicopter tuning section 'Jet Ranger' in '" + Folder.File("tweak/heli.twk") + "'.");
    EXPECT_FLOAT_EQ(Tuning.Damage.DepreciateDollarsPerSec, FVertigyroDamageTuning().DepreciateDollarsPerSec);
    EXPECT_EQ(Tuning.Helicopter.MaxLoadPounds, FVertigyroHelicopterTypeTuning().MaxLoadPounds);

    FTuning Untouched;
    // Read would create the file, hence the direct call. Error still holds the previous message,
    // so the check after it also shows that a new failure replaces the old text.
    EXPECT_FALSE(ReadHeliTweakTuning(Folder.File("nowhere"), "Hughes 500", FHeliTweakScales(), Untouched.Helicopter,
                                     Untouched.Landing, Untouched.Rope, Untouched.Damage, Error));
    EXPECT_EQ(Error, "Could not read tweak file '" + Folder.File("nowhere/tweak/heli.twk") + "'.");
    EXPECT_EQ(Untouched.Helicopter.MaxLoadPounds, FVertigyroHelicopterTypeTuning().MaxLoadPounds);
}
