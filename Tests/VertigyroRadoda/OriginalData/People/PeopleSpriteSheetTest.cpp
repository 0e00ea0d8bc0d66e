/*
 * Checks how a mesh name is recognised as the people sheet, how a column number is read from that
 * name, and where the sheet's bitmap lies under a given root.
 */
#include "OriginalData/People/PeopleSpriteSheet.h"

#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST(PeopleSpriteSheetTest, RecognisesTheSheetNameWithItsTwoSeparators)
{
    for (const char* const Name : {"people1", "PEOPLE1:3", "people1_x", "People1:"})
    {
        EXPECT_TRUE(IsPeople1MeshName(Name)) << Name;
    }
    // Text after PEOPLE1 must begin with a colon or an underscore, so PEOPLE12 and PEOPLE1-3 both
    // fail.
    for (const char* const Name : {"PEOPLE12", "PEOPLE", "", "XPEOPLE1", "PEOPLE1-3"})
    {
        EXPECT_FALSE(IsPeople1MeshName(Name)) << Name;
    }
}

TEST(PeopleSpriteSheetTest, ColumnComesFromTheNameWhenItCarriesOne)
{
    // Numbers are held within 0 to 11: 40 and the overlong 99999999999 give 11, and -5 gives 0. A
    // leading space and trailing letters do no harm, so " 4b" reads as 4.
    const struct
    {
        const char* Name;
        int32 Column;
    } Cases[] = {
        {"PEOPLE1:3", 3},   {"PEOPLE1:40", 11}, {"PEOPLE1:-5", 0},
        {"PEOPLE1:x", 0},   {"people1_7", 7},   {"PEOPLE1:", 0},
        {"PEOPLE1: 4b", 4}, {"PEOPLE1_2:9", 1}, {"PEOPLE1:99999999999", 11},
    };
    for (const auto& Case : Cases)
    {
        // Without a number the agent's column is wanted; without an agent that is the default.
        EXPECT_EQ(GetPeople1NamedColumn(Case.Name).value_or(People1Sheet::DefaultColumn), Case.Column) << Case.Name;
    }
}

TEST(PeopleSpriteSheetTest, BitmapPathIsAbsoluteUnderTheRoot)
{
    FTemporaryFolder Folder;
    // A relative root is taken from this folder, so "../Reference/Original" steps out of Game and
    // lands beside it.
    FScopedEnvironmentVariable ProjectDir("VERTIGYRO_PROJECT_DIR", Folder.File("Game"));
    EXPECT_EQ(GetPeople1BmpPath(""), "");
    EXPECT_EQ(GetPeople1BmpPath("/data/Original/./x/.."), "/data/Original/BMP/PEOPLE1.BMP");
    EXPECT_EQ(GetPeople1BmpPath("../Reference/Original"), Folder.File("Reference/Original/BMP/PEOPLE1.BMP"));
}
