/*
 * Checks the lookup from a stem and an ordinal to a building code, and the separate route that
 * reads a code out of a mesh name. The table is first checked as a whole, for unique keys, codes
 * from 1 to 255 and row counts, then probed at single rows. The name cases cover the digits that
 * carry the code, the accepted prefixes and the priority.
 */
#include "OriginalData/City/QuorlBuildingCodes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

TEST(QuorlBuildingCodes, TableHoldsEachStemsRowsOnce)
{
    std::map<std::string, int32> RowsPerStem;
    std::set<std::pair<std::string, int32>> Keys;
    for (const FGeoBuildingCodeRow& Row : GetGeoBuildingCodeTable())
    {
        ++RowsPerStem[Row.Stem];
        // The pair of stem and ordinal must be unique, or a lookup by that pair would have two
        // candidate rows.
        EXPECT_TRUE(Keys.emplace(Row.Stem, Row.Ordinal).second) << Row.Stem << " " << Row.Ordinal;
        EXPECT_GE(Row.BuildingCode, 1);
        EXPECT_LE(Row.BuildingCode, 255);
    }
    EXPECT_EQ(RowsPerStem["VYR3D1"], 87);
    EXPECT_EQ(RowsPerStem["VYR3D2"], 47);
    EXPECT_EQ(RowsPerStem["VYR3D3"], 85);
}

TEST(QuorlBuildingCodes, FindsRowsByStemIgnoringCaseAndOrdinal)
{
    struct FCase
    {
        const char* Stem;
        int32 Ordinal;
        int32 Code; // -1: no row
    };
    const FCase Cases[] = {
        {"VYR3D1", 1, 210},  {"vyr3d1", 1, 210},  {"VYR3D1", 2, -1},   {"VYR3D1", 12, 221},  {"VYR3D1", 13, 221},
        {"VYR3D1", 14, 222}, {"VYR3D1", 60, 29},  {"VYR3D1", 74, 43},  {"VYR3D1", 104, 28},  {"VYR3D1", 128, 68},
        {"VYR3D2", 3, 158},  {"VYR3D2", 9, 164},  {"VYR3D2", 56, 88},  {"VYR3D2", 59, 82},   {"VYR3D2", 91, 12},
        {"VYR3D3", 9, 112},  {"VYR3D3", 26, 129}, {"VYR3D3", 60, 207}, {"VYR3D3", 113, 218}, {"VYR3D3", 0, -1},
        {"VYR3D4", 1, -1},   {"VYR3D3", -1, -1},
    };
    for (const FCase& Case : Cases)
    {
        const std::optional<int32> Code = FindGeoBuildingCode(Case.Stem, Case.Ordinal);
        // Codes start at 1, so -1 can stand for an empty result without hiding a real code.
        EXPECT_EQ(Code.value_or(-1), Case.Code) << Case.Stem << " " << Case.Ordinal;
    }
}

TEST(QuorlBuildingCodes, DerivesCodesFromNames)
{
    struct FCase
    {
        const char* Name;
        int32 Code; // -1: none
        int32 Priority;
    };
    // A letter after the digits, as in TR12H, gives priority 5. AB256 is one past the largest
    // code, while the long run of zeros shows that the value counts and not the number of digits.
    const FCase Cases[] = {
        {"RD29", 29, 0},
        {"TR12H", 12, 5},
        {"TREE05", 5, 0},
        {"rd7f", 7, 5},
        {"ZO255L", 255, 5},
        {"ST1X2", -1, 0}, // the prefix is all before the last run of digits: "ST1X"
        {"BASE12", -1, 0},
        {"base12", -1, 0},
        {"XY12", -1, 0},
        {"12", -1, 0},
        {"AB0", -1, 0},
        {"AB256", -1, 0},
        {"AB", -1, 0},
        {"", -1, 0},
        {"AB00000000000000000000007", 7, 0},
        {"AB99999999999", -1, 0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(ParseBuildingCodeFromMeshName(Case.Name).value_or(-1), Case.Code) << Case.Name;
        EXPECT_EQ(GetMeshNamePriority(Case.Name), Case.Priority) << Case.Name;
    }
    EXPECT_TRUE(IsBuildingNamePrefix("tree"));
    EXPECT_FALSE(IsBuildingNamePrefix("TRE"));
}
