/*
 * Checks how a mesh name, and optionally an object, select a column of the people sprite sheet,
 * and how the path of the sheet's bitmap is built. A column written in the name wins and is
 * clamped to 0 to 11. Without one, the object's name is hashed into 1 to 11, and a null object
 * gives 1.
 */
#include "OriginalData/PeopleSpriteSheet.h"

#include "Core/Strings/Printf.h"
#include "Fixtures/ScopedEnvironmentVariable.h"
#include "Fixtures/TemporaryFolder.h"
#include "Object/ObjectGlobals.h"

#include "Engine/Render/RootObjectScope.h"

#include <gtest/gtest.h>

TEST(PeopleSpriteSheetTest, RecognisesTheSheetNameWithItsTwoSeparators)
{
    // Matching ignores case, and the base name must either end there or be followed by ':' or '_',
    // so PEOPLE12 and PEOPLE1-3 fail.
    for (const char* const Name : {"people1", "PEOPLE1:3", "people1_x", "People1:"})
    {
        EXPECT_TRUE(IsPeople1MeshName(Name)) << Name;
    }
    for (const char* const Name : {"PEOPLE12", "PEOPLE", "", "XPEOPLE1", "PEOPLE1-3"})
    {
        EXPECT_FALSE(IsPeople1MeshName(Name)) << Name;
    }
}

TEST(PeopleSpriteSheetTest, ColumnComesFromTheNameWhenItCarriesOne)
{
    // Leading blanks and trailing letters around the digits are ignored, and text without digits
    // reads as 0. PEOPLE1_2:9 yields neither number but 1, the same as a plain name without an
    // object.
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
        EXPECT_EQ(GetPeople1SpriteVariant(Case.Name, nullptr), Case.Column) << Case.Name;
    }
}

TEST(PeopleSpriteSheetTest, AgentsGetColumnsOneToElevenFromTheirObjectName)
{
    FRootObjectScope Scope;
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1", nullptr), 1);
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1:-1", nullptr), 1);

    UObject* const Agent = Scope.Make<UObject>("GroundAgent_7");
    const FName Name = Agent->GetFName();
    // The arithmetic is unsigned and may wrap. The remainder 0 to 10 plus 1 can never give column
    // 0.
    const uint32 Sum = Name.GetComparisonIndex() + static_cast<uint32>(Name.GetNumber());
    const uint32 Hash = Sum ^ ((Sum * 64u) + 0x9E3779B9u + Name.GetComparisonIndex() + (Sum / 4u));
    const int32 Expected = 1 + static_cast<int32>(Hash % 11u);
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1", Agent), Expected);
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1:-1", Agent), Expected) << "-1 asks for the agent's own column";
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1:5", Agent), 5);

    // Twelve slots let column 11 be an index; slot 0 stays false, so a count of 11 means columns 1
    // to 11 were all hit.
    std::vector<bool> Seen(12, false);
    for (int32 Index = 0; Index < 200; ++Index)
    {
        const int32 Column = GetPeople1SpriteVariant("PEOPLE1", Scope.Make<UObject>(Printf("Walker_%d", Index)));
        ASSERT_GE(Column, 1);
        ASSERT_LE(Column, 11);
        Seen[Column] = true;
    }
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), true), 11) << "every person of the sheet but the first turns up";
}

TEST(PeopleSpriteSheetTest, BitmapPathIsAbsoluteUnderTheRoot)
{
    FTemporaryFolder Folder;
    // Relative roots start at the project directory, so "../Reference" climbs out of Game into the
    // temporary folder.
    FScopedEnvironmentVariable ProjectDir("VERTIGYRO_PROJECT_DIR", Folder.File("Game"));
    EXPECT_EQ(GetPeople1BmpPath(""), "");
    EXPECT_EQ(GetPeople1BmpPath("/data/Original/./x/.."), "/data/Original/BMP/PEOPLE1.BMP");
    EXPECT_EQ(GetPeople1BmpPath("../Reference/Original"), Folder.File("Reference/Original/BMP/PEOPLE1.BMP"));
}
