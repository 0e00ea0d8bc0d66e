/*
 * These tests cover the list behind the key binding screen: turning mapping names into labels,
 * spotting keys bound twice, reading the default bindings, and moving the current bindings out of
 * the input settings and back. A scoped project supplies a default file and a player's file, so
 * the tests read and write bindings there. The path under test runs from file to settings, from
 * settings into the list, and from the list back into settings and the player's file. Lists and
 * settings are compared as short text lines, which makes order, scale and a lost shift visible.
 */
#include "UI/InCity/VertigyroInputMappingList.h"

#include "Core/Files/FileHelper.h"
#include "Core/Logging/LogCapture.h"
#include "Fixtures/Scopes/ScopedInputProject.h"
#include "Input/Mappings/InputSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const Section = "[/Script/Engine.InputSettings]\n";

// Scales appear only for axes, because an action's scale carries no meaning. They are printed with
// six decimals, so a scale of 1 reads 1.000000 in the expected lines.
std::vector<std::string> Describe(const FVertigyroInputMappingList& Mappings)
{
    std::vector<std::string> Lines;
    for (const FVertigyroInputMappingEntry& Entry : Mappings)
    {
        Lines.push_back(Entry.Name.ToString() + (Entry.bIsAxis ? " axis " + std::to_string(Entry.Scale) : "") + ":" +
                        Entry.Key.ToString());
    }
    return Lines;
}

// Lists actions before axes, each in the order the settings hold them. Unlike Describe it marks
// shift, which is how the apply test can tell that the modifier was dropped.
std::vector<std::string> DescribeSettings(const UInputSettings& Settings)
{
    std::vector<std::string> Lines;
    for (const FInputActionKeyMapping& Mapping : Settings.GetActionMappings())
    {
        Lines.push_back(Mapping.ActionName.ToString() + (Mapping.bShift ? " shift" : "") + ":" +
                        Mapping.Key.ToString());
    }
    for (const FInputAxisKeyMapping& Mapping : Settings.GetAxisMappings())
    {
        Lines.push_back(Mapping.AxisName.ToString() + " axis " + std::to_string(Mapping.Scale) + ":" +
                        Mapping.Key.ToString());
    }
    return Lines;
}

// A list that already has an entry. If a function under test appended instead of replacing, or
// left the list alone on failure, the leftover would appear in the result.
FVertigyroInputMappingList Prefilled()
{
    return {{"Leftover", false, 1.0f, EKeys::Z}};
}
} // namespace

TEST(InputMappingLabelTest, NamesLoseTheProductWordAndSplitIntoWords)
{
    struct FCase
    {
        const char* Name;
        bool bIsAxis;
        float Scale;
        const char* Label;
    };
    // For most axes the sign of the scale becomes a suffix, (+) or (-). The collective gets its
    // own wording instead, with 0 counted as up, but only as an axis. The product word is removed
    // regardless of case. A space goes before a capital that follows a small letter, so HUDScale2x
    // is not split inside, and the rule has to work for letters such as Ü and Ä too.
    const FCase Cases[] = {
        {"VertigyroCollective", true, 1.0f, "Collective Up / Start Engine"},
        {"VertigyroCollective", true, 0.0f, "Collective Up / Start Engine"},
        {"VertigyroCollective", true, -1.0f, "Collective Down / Stop Engine"},
        {"VertigyroCollective", false, 1.0f, "Collective"},
        {"VertigyroCycleCamera", false, 1.0f, "Cycle Camera"},
        {"VertigyroControllerLeftTrigger", true, 1.0f, "Controller Left Trigger (+)"},
        {"VertigyroPitch", true, -1.0f, "Pitch (-)"},
        {"vertigyroLookYaw", false, 1.0f, "Look Yaw"},
        // Not the product word: kept whole, only split; capitals in a run stay one word.
        {"ToggleHUDScale2x", false, 1.0f, "Toggle HUDScale2x"},
        {"VertigoCam", false, 1.0f, "Vertigo Cam"},
        {"VertigyroÜberFlugÄ", false, 1.0f, "Über Flug Ä"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(GetMappingLabel(Case.Name, Case.bIsAxis, Case.Scale).ToString(), Case.Label);
    }
}

TEST(InputMappingConflictTest, OnlyOneKeyUnderTwoNamesClashes)
{
    // The first two entries clash although one is an action and the other an axis, and although
    // the key name is written in different case. Both sides of a clash are flagged, not just the
    // later one.
    const FVertigyroInputMappingList Mappings = {
        {"VertigyroInteract", false, 1.0f, EKeys::SpaceBar},
        {"VertigyroCollective", true, 1.0f, FKey("spacebar")},
        // One axis both ways on a key, or an action listed twice, is no clash.
        {"VertigyroPitch", true, 1.0f, EKeys::W},
        {"VertigyroPitch", true, -1.0f, EKeys::W},
        {"VertigyroReleaseWater", false, 1.0f, EKeys::Enter},
        {"VertigyroReleaseWater", false, 1.0f, EKeys::Enter},
    };
    const bool Expected[] = {true, true, false, false, false, false};
    for (int32 Index = 0; Index < 6; ++Index)
    {
        EXPECT_EQ(IsMappingInConflict(Mappings, Index), Expected[Index]) << Index;
    }
    // An index before or past the list answers false instead of reading outside it. The list has
    // six entries, so 6 is the first one past the end.
    EXPECT_FALSE(IsMappingInConflict(Mappings, -1));
    EXPECT_FALSE(IsMappingInConflict(Mappings, 6));
}

TEST(InputMappingDefaultsTest, ActionsThenAxesInFileOrderWithoutModifiersOrEngineActions)
{
    FScopedInputProject Project;
    // Each line tests one rule. The missing scale becomes 1, the shift is dropped, and the engine
    // start and shutdown actions are left out whatever their case. An unknown key or a broken line
    // loses only its own entry, since the search light after them is still read.
    Project.WriteDefaults(std::string(Section) +
                          "+AxisMappings=(AxisName=\"VertigyroYaw\",Scale=-1.000000,Key=Q)\n"
                          "+ActionMappings=(ActionName=\"VertigyroEngineStart\",Key=I)\n"
                          "+ActionMappings=(ActionName=\"VertigyroCycleCamera\",bShift=True,Key=V)\n"
                          "+AxisMappings=(AxisName=\"VertigyroRopeAdjust\",Key=R)\n"
                          "+ActionMappings=(ActionName=\"vertigyroengineshutdown\",Key=O)\n"
                          "+ActionMappings=(ActionName=\"VertigyroInteract\",Key=NoSuchKey)\n"
                          "+ActionMappings=(Broken\n"
                          "+ActionMappings=(ActionName=\"VertigyroSearchLight\",Key=H)\n");
    // The player's own file is not the defaults.
    Project.WriteUserFile(std::string(Section) + "ActionMappings=(ActionName=\"VertigyroMine\",Key=M)\n");
    Project.Load();
    FVertigyroInputMappingList Mappings = Prefilled();
    ASSERT_TRUE(LoadDefaultMappings(Mappings));
    // Actions come first although the file begins with an axis. Within each group the file's order
    // is kept, so yaw stays ahead of rope adjust.
    EXPECT_EQ(Describe(Mappings),
              (std::vector<std::string>{"VertigyroCycleCamera:V", "VertigyroSearchLight:H",
                                        "VertigyroYaw axis -1.000000:Q", "VertigyroRopeAdjust axis 1.000000:R"}));
}

TEST(InputMappingDefaultsTest, AnUnusableFileGivesAnEmptyListAndFalse)
{
    FScopedInputProject Project;
    const FLogCapture Log(true);
    struct FCase
    {
        const char* What;
        std::string Text;
    };
    // In the first case the entries parse, but filtering leaves none, which counts as failure too.
    // The binary case passes its length of 8, because a string built from the literal alone would
    // end at the leading zero byte. The last case holds a valid binding, so only its size can
    // cause the rejection.
    const FCase Cases[] = {
        {"only the engine actions", std::string(Section) +
                                        "+ActionMappings=(ActionName=\"VertigyroEngineStart\",Key=I)\n"
                                        "+ActionMappings=(ActionName=\"VertigyroEngineShutdown\",Key=O)\n"},
        {"no section", "[/Script/Engine.Other]\n+ActionMappings=(ActionName=\"VertigyroInteract\",Key=X)\n"},
        {"values that do not parse", std::string(Section) + "+ActionMappings=(ActionName=\nAxisMappings=((((\n"},
        {"binary", std::string("\x00\xff\xfe[\x01]=\x80", 8)},
        {"larger than the cap", std::string(Section) + "+ActionMappings=(ActionName=\"VertigyroInteract\",Key=X)\n" +
                                    std::string(VertigyroInputMappings::MaxDefaultInputBytes, ';')},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Project.WriteDefaults(Case.Text);
        // A fresh prefilled list in each round shows that failure empties the list, so a caller
        // cannot go on showing old entries.
        FVertigyroInputMappingList Mappings = Prefilled();
        EXPECT_FALSE(LoadDefaultMappings(Mappings));
        EXPECT_TRUE(Mappings.empty());
    }
    std::filesystem::remove(Project.DefaultsPath());
    FVertigyroInputMappingList Mappings = Prefilled();
    EXPECT_FALSE(LoadDefaultMappings(Mappings)) << "no file";
    EXPECT_TRUE(Mappings.empty());
}

TEST(InputMappingApplyTest, CaptureAndApplyRewriteTheSettingsSortedWithoutShiftOrEngineActions)
{
    FScopedInputProject Project;
    Project.WriteDefaults(std::string(Section) +
                          "+ActionMappings=(ActionName=\"VertigyroToggleRope\",bShift=True,Key=T)\n"
                          "+ActionMappings=(ActionName=\"VertigyroEngineStart\",Key=I)\n"
                          "+ActionMappings=(ActionName=\"VertigyroBucketDump\",Key=B)\n"
                          "+AxisMappings=(AxisName=\"VertigyroRoll\",Scale=1.000000,Key=D)\n"
                          "+AxisMappings=(AxisName=\"VertigyroPitch\",Scale=-1.000000,Key=S)\n");
    UInputSettings& Settings = Project.Load();
    FVertigyroInputMappingList Mappings = Prefilled();
    // Reserving far more than four entries lets the next check notice if capturing swaps in a new
    // list instead of refilling this one.
    Mappings.reserve(64);
    CaptureCurrentMappings(Mappings);
    EXPECT_GE(Mappings.capacity(), 64u) << "the list keeps its memory";
    // Capturing keeps the order of the settings. The sorting seen further down therefore comes
    // from applying.
    EXPECT_EQ(Describe(Mappings),
              (std::vector<std::string>{"VertigyroToggleRope:T", "VertigyroBucketDump:B",
                                        "VertigyroRoll axis 1.000000:D", "VertigyroPitch axis -1.000000:S"}));

    const uint64 Revision = Settings.GetKeymapRevision();
    ApplyMappings(Mappings);
    // Four bindings are replaced with a single rebuild. Adding them one by one with a rebuild each
    // would raise the revision further.
    EXPECT_EQ(Settings.GetKeymapRevision(), Revision + 1) << "the key maps are rebuilt once";
    // Actions stay ahead of axes and each group is sorted by name. The engine start action
    // disappears from the settings, because capturing skipped it and applying replaces the
    // mappings as a whole.
    const std::vector<std::string> Expected = {"VertigyroBucketDump:B", "VertigyroToggleRope:T",
                                               "VertigyroPitch axis -1.000000:S", "VertigyroRoll axis 1.000000:D"};
    EXPECT_EQ(DescribeSettings(Settings), Expected);
    // Saved: a fresh read of the files gives the same.
    EXPECT_NE(Project.ReadUserFile().find("VertigyroBucketDump"), std::string::npos);
    EXPECT_EQ(DescribeSettings(Project.Load()), Expected);
}

TEST(InputMappingApplyTest, AFailedSaveIsLoggedAndTheBindingsStayLive)
{
    FScopedInputProject Project;
    Project.WriteDefaults(std::string(Section) + "+ActionMappings=(ActionName=\"VertigyroInteract\",Key=X)\n");
    UInputSettings& Settings = Project.Load();
    const FLogCapture Log(true);
    // Makes the write fail before the first byte.
    FFileHelper::TestFailWriteAfterBytes = 0;
    ApplyMappings({{"VertigyroInteract", false, 1.0f, EKeys::Y}});
    // This switch is static and would affect later writes, so it is reset right after the call and
    // before the checks.
    FFileHelper::TestFailWriteAfterBytes = -1;
    EXPECT_TRUE(Log.Contains(Project.UserFilePath())) << "the reason names the file";
    // The new key works for the running game although it was not stored. The next check confirms
    // that no partial file was left behind.
    EXPECT_EQ(DescribeSettings(Settings), (std::vector<std::string>{"VertigyroInteract:Y"}));
    EXPECT_EQ(Project.ReadUserFile(), "");
}
