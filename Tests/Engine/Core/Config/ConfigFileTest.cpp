/*
 * Checks the in-memory ini model against literal text: parsing with its array prefixes, typed
 * reads, edits and the text written back. Section and key names match in any letter case, and a
 * header that repeats an earlier section continues it. Unquoted values are trimmed when read, so
 * the writer adds quotes where an edge space would be lost. Each test builds its own file objects,
 * so no state passes between them.
 */
#include "Core/Config/ConfigFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Mixes LF and CRLF endings, and includes lines that must leave no trace: a key before the first
// section, comments, a line without an equals sign and a header without its closing bracket.
const char* const ArrayOpsIni = "Key=Before any section is ignored\n"
                                "; a comment\r\n"
                                "# another comment\n"
                                "[Core.System]\r\n"
                                "Paths=../Content\n"
                                "+Paths=../Mods\n"
                                "+Paths=../Mods\n"
                                ".Paths=../Mods\n"
                                "-Paths=../Content\n"
                                "  Spaced Key  =  value with spaces  \r\n"
                                "Quoted=\"  padded \\\"q\\\"  \"\n"
                                "[Input]\n"
                                "+ActionMappings=(ActionName=\"Fire\",Key=SpaceBar)\n"
                                "+ActionMappings=(ActionName=\"Jump\",Key=J)\n"
                                "!ActionMappings\n"
                                "+ActionMappings=(ActionName=\"Land\",Key=L)\n"
                                "A line without an equals sign\n"
                                "[Broken\n"
                                "[core.system]\n"
                                "Extra=1\n"
                                "Paths=../Only\n"
                                ".Paths=../Second\n";
} // namespace

TEST(ConfigFile, ParsesArrayOperationsAndWritesTextThatReadsBackTheSame)
{
    FConfigFile File;
    File.ProcessInputFileContents(ArrayOpsIni);
    // Paths starts as Content, + adds Mods, the repeated + is skipped, the dot adds a second Mods
    // and the minus takes Content out. In the reopened section the plain set drops both Mods for
    // Only, and .Paths adds Second after Extra.
    const std::string Written = File.WriteToString();
    // A plain set takes the place of the key's first entry; later entries follow in file order.
    EXPECT_EQ(Written, "[Core.System]\n"
                       "Paths=../Only\n"
                       "Spaced Key=value with spaces\n"
                       "Quoted=\"  padded \\\"q\\\"  \"\n"
                       "Extra=1\n"
                       ".Paths=../Second\n"
                       "\n"
                       "[Input]\n"
                       "ActionMappings=(ActionName=\"Land\",Key=L)\n");

    std::string Quoted;
    ASSERT_TRUE(File.GetString("CORE.system", "quoted", Quoted));
    EXPECT_EQ(Quoted, "  padded \"q\"  ");
    std::vector<std::string> Mappings;
    ASSERT_TRUE(File.GetArray("Input", "ActionMappings", Mappings));
    // The ! line dropped Fire and Jump, so just the Land entry added after it is left.
    EXPECT_EQ(Mappings, (std::vector<std::string>{"(ActionName=\"Land\",Key=L)"}));

    FConfigFile Reread;
    Reread.ProcessInputFileContents(Written);
    EXPECT_EQ(Reread.WriteToString(), Written);
    ASSERT_EQ(Reread.GetSections().size(), 2u);
    EXPECT_EQ(Reread.GetSections()[0].GetPairs(), File.GetSections()[0].GetPairs());
}

TEST(ConfigFile, ArrayEditsKeepDuplicatesOnlyWhenAsked)
{
    FConfigFile File;
    File.ProcessInputFileContents("[S]\n+A=1\n+A=1\n.A=1\n+A=2\n-A=1\n-A=3\n");
    std::vector<std::string> Values;
    ASSERT_TRUE(File.GetArray("S", "A", Values));
    // The first + gives 1, the second is skipped, the dot gives 1, 1, then +A=2 gives 1, 1, 2. The
    // minus takes out a single 1, and -A=3 finds nothing to remove.
    EXPECT_EQ(Values, (std::vector<std::string>{"1", "2"}));

    File.SetArray("S", "A", {"x", " y"});
    ASSERT_TRUE(File.GetArray("S", "A", Values));
    EXPECT_EQ(Values, (std::vector<std::string>{"x", " y"}));
    EXPECT_EQ(File.WriteToString(), "[S]\nA=x\n.A=\" y\"\n");
    EXPECT_FALSE(File.GetArray("S", "Missing", Values));
    // A failed array lookup empties the output, unlike a failed scalar read, which leaves its
    // output alone.
    EXPECT_TRUE(Values.empty());
}

TEST(ConfigFile, TypedGettersParseLikeTheEngine)
{
    struct FCase
    {
        const char* Value;
        bool bBoolParsed;
        bool bBool;
        bool bIntParsed;
        int32 Int;
        bool bFloatParsed;
        float Float;
    };
    // Where a parse should fail, the value column repeats the variable's starting value.
    // 2147483648 is one above the int32 maximum, so it fails as an int and as a bool but still
    // reads as a float. The last case keeps its spaces inside the quotes, yet parses as 12.
    const FCase Cases[] = {
        {"True", true, true, false, 0, false, 0.0f},
        {"yes", true, true, false, 0, false, 0.0f},
        {"ON", true, true, false, 0, false, 0.0f},
        {"off", true, false, false, 0, false, 0.0f},
        {"No", true, false, false, 0, false, 0.0f},
        {"0", true, false, true, 0, true, 0.0f},
        {"2", true, true, true, 2, true, 2.0f},
        {"-7", true, true, true, -7, true, -7.0f},
        {"+3", true, true, true, 3, true, 3.0f},
        {"4.5", false, false, false, 0, true, 4.5f},
        {"2.5f", false, false, false, 0, true, 2.5f},
        {"1e3", false, false, false, 0, true, 1000.0f},
        {"2147483648", false, false, false, 0, true, 2147483648.0f},
        {"maybe", false, false, false, 0, false, 0.0f},
        {"", false, false, false, 0, false, 0.0f},
        {"\" 12 \"", true, true, true, 12, true, 12.0f},
    };
    for (const FCase& Case : Cases)
    {
        FConfigFile File;
        File.ProcessInputFileContents(std::string("[S]\nKey=") + Case.Value + "\n");
        bool bBool = false;
        int32 Int = 0;
        float Float = 0.0f;
        EXPECT_EQ(File.GetBool("S", "Key", bBool), Case.bBoolParsed) << Case.Value;
        EXPECT_EQ(bBool, Case.bBool) << Case.Value;
        EXPECT_EQ(File.GetInt("S", "Key", Int), Case.bIntParsed) << Case.Value;
        EXPECT_EQ(Int, Case.Int) << Case.Value;
        EXPECT_EQ(File.GetFloat("S", "Key", Float), Case.bFloatParsed) << Case.Value;
        EXPECT_EQ(Float, Case.Float) << Case.Value;
    }
}

TEST(ConfigFile, SettersWriteEngineFormsAndOnlyRealChangesMakeItDirty)
{
    FConfigFile File;
    File.SetBool("S", "bOn", true);
    File.SetFloat("S", "Scale", 0.1f);
    File.SetDouble("S", "Precise", 0.1);
    File.SetInt("S", "Count", -3);
    File.SetString("S", "Name", "Heli \"One\"");
    File.SetString("S", "Padded", " x");
    EXPECT_TRUE(File.bDirty);
    // 0.1f goes out as 0.1, without the extra digits it would show when widened to double. Padded
    // needs its quotes to keep the leading space.
    EXPECT_EQ(File.WriteToString(),
              "[S]\nbOn=True\nScale=0.1\nPrecise=0.1\nCount=-3\nName=Heli \"One\"\nPadded=\" x\"\n");

    // Clearing the flag by hand splits the test: writing equal values or removing an absent key
    // must leave it clear, while a real removal sets it again.
    File.bDirty = false;
    File.SetFloat("S", "Scale", 0.1f);
    File.SetString("S", "Padded", " x");
    EXPECT_FALSE(File.bDirty);
    EXPECT_FALSE(File.RemoveKey("S", "Missing"));
    EXPECT_FALSE(File.bDirty);
    EXPECT_TRUE(File.RemoveKey("s", "COUNT"));
    EXPECT_TRUE(File.bDirty);

    File.EmptySection("S");
    // Emptying takes the keys away but keeps the section, so its header is still written.
    EXPECT_TRUE(File.DoesSectionExist("S"));
    EXPECT_EQ(File.WriteToString(), "[S]\n");
}
