/*
 * Looks up numbered label and value pairs in a parsed tweak section by the start of a label, and
 * compares the two scan modes. They part ways when a matching label has a value that is not a
 * number: one gives up there, the other goes on to later controls.
 */
#include "OriginalData/Tuning/TweakFileControls.h"

#include "Fixtures/Writers/Files/TweakFileWriter.h"
#include "OriginalData/Tuning/TweakFile.h"

#include <gtest/gtest.h>

TEST(TweakFileControls, ScanModesDifferOnlyAfterAValueThatIsNoNumber)
{
    // Ctrl1 and Ctrl2 both match "max speed" without regard to case, but only Ctrl2 holds a
    // number. Ctrl63 is the last index that a scan of 64 controls reaches.
    const std::string Text = FTweakFileWriter()
                                 .Section("Heli")
                                 .Value("Ctrl0_Label", "")
                                 .Value("Ctrl0_Value", 1)
                                 .Value("Ctrl1_Label", "max speed (mph)")
                                 .Value("Ctrl1_Value", "fast")
                                 .Value("Ctrl2_Label", "Max Speed")
                                 .Value("Ctrl2_Value", 95.5)
                                 .Value("Ctrl63_Label", "Fuel Gallons")
                                 .Value("Ctrl63_Value", 40)
                                 .ToString();
    FTweakFile File;
    std::string Error;
    ASSERT_TRUE(FTweakFile::Parse(Text, File, Error)) << Error;
    const FTweakSection& Section = *File.FindSection("heli");

    struct FCase
    {
        const char* Prefix;
        int32 ControlCount;
        ETweakControlScan Scan;
        bool bFound;
        float Value;
    };
    // The count is exclusive: 2 looks at Ctrl0 and Ctrl1 and so misses 95.5, and 63 stops just
    // short of Ctrl63.
    const FCase Cases[] = {
        {"MAX SPEED", 64, ETweakControlScan::FirstMatchingLabel, false, -1.0f},
        {"MAX SPEED", 64, ETweakControlScan::FirstReadableValue, true, 95.5f},
        {"Max Speed", 2, ETweakControlScan::FirstReadableValue, false, -1.0f},
        {"Fuel", 64, ETweakControlScan::FirstMatchingLabel, true, 40.0f},
        {"Fuel", 63, ETweakControlScan::FirstMatchingLabel, false, -1.0f},
        {"", 64, ETweakControlScan::FirstMatchingLabel, false, -1.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Prefix << " " << Case.ControlCount << " "
                                        << static_cast<int>(Case.Scan));
        // The preset -1 shows that a failed search leaves the caller's value alone.
        float Value = -1.0f;
        EXPECT_EQ(FindTweakControlValue(Section, Case.Prefix, Case.ControlCount, Case.Scan, Value), Case.bFound);
        EXPECT_EQ(Value, Case.Value);
    }
}
