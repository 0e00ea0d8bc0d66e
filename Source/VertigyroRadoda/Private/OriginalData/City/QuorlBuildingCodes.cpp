/*
 * Finds the building code of a mesh object either by its file stem and ordinal or from its name.
 * The first way searches a table that is kept as short runs and expanded to one row per object at
 * compile time. The second accepts a name only if everything before its last digit run is a listed
 * prefix. The functions share nothing but constant data, so they can be called in any order.
 */
#include "OriginalData/City/QuorlBuildingCodes.h"

#include "Core/Strings/CaseRules.h"

#include <array>
#include <string>
#include <unordered_set>

namespace
{
// The table written as runs in which ordinal and code both step by one, in table order.
struct FBuildingCodeRun
{
    const char* Stem;
    int32 FirstOrdinal;
    int32 LastOrdinal;
    int32 FirstCode;
};

// The run {17, 25, 224} covers nine objects with codes 224 to 232, so ordinal 20 gets 227. A new
// run is needed wherever ordinal and code stop stepping together: ordinals 12 and 13 of VYR3D1
// both have code 221, so they sit in separate runs. Several objects may therefore share one code.
constexpr FBuildingCodeRun BuildingCodeRuns[] = {
    {"VYR3D1", 1, 1, 210},     {"VYR3D1", 6, 7, 138},     {"VYR3D1", 8, 11, 170},   {"VYR3D1", 12, 12, 221},
    {"VYR3D1", 13, 14, 221},   {"VYR3D1", 17, 25, 224},   {"VYR3D1", 26, 26, 246},  {"VYR3D1", 27, 27, 251},
    {"VYR3D1", 28, 29, 254},   {"VYR3D1", 30, 31, 136},   {"VYR3D1", 32, 32, 168},  {"VYR3D1", 33, 34, 150},
    {"VYR3D1", 35, 37, 182},   {"VYR3D1", 38, 38, 187},   {"VYR3D1", 39, 39, 175},  {"VYR3D1", 40, 40, 177},
    {"VYR3D1", 41, 41, 208},   {"VYR3D1", 42, 42, 152},   {"VYR3D1", 43, 46, 154},  {"VYR3D1", 47, 47, 178},
    {"VYR3D1", 48, 48, 247},   {"VYR3D1", 49, 49, 250},   {"VYR3D1", 50, 50, 209},  {"VYR3D1", 51, 51, 245},
    {"VYR3D1", 52, 52, 212},   {"VYR3D1", 53, 54, 141},   {"VYR3D1", 55, 55, 214},  {"VYR3D1", 56, 56, 235},
    {"VYR3D1", 57, 57, 145},   {"VYR3D1", 58, 58, 148},   {"VYR3D1", 59, 59, 215},  {"VYR3D1", 60, 74, 29},
    {"VYR3D1", 88, 89, 67},    {"VYR3D1", 90, 104, 14},   {"VYR3D1", 127, 128, 67},

    {"VYR3D2", 1, 1, 132},     {"VYR3D2", 2, 2, 135},     {"VYR3D2", 3, 9, 158},    {"VYR3D2", 40, 54, 14},
    {"VYR3D2", 55, 55, 88},    {"VYR3D2", 56, 56, 88},    {"VYR3D2", 57, 57, 81},   {"VYR3D2", 58, 59, 81},
    {"VYR3D2", 60, 61, 82},    {"VYR3D2", 62, 63, 83},    {"VYR3D2", 64, 65, 84},   {"VYR3D2", 66, 67, 85},
    {"VYR3D2", 68, 68, 86},    {"VYR3D2", 71, 71, 92},    {"VYR3D2", 72, 72, 92},   {"VYR3D2", 85, 91, 6},

    {"VYR3D3", 1, 1, 165},     {"VYR3D3", 2, 2, 188},     {"VYR3D3", 3, 3, 190},    {"VYR3D3", 4, 4, 130},
    {"VYR3D3", 5, 7, 179},     {"VYR3D3", 8, 8, 186},     {"VYR3D3", 9, 26, 112},   {"VYR3D3", 27, 27, 131},
    {"VYR3D3", 28, 29, 133},   {"VYR3D3", 30, 30, 140},   {"VYR3D3", 31, 32, 143},  {"VYR3D3", 33, 34, 146},
    {"VYR3D3", 35, 35, 149},   {"VYR3D3", 36, 36, 153},   {"VYR3D3", 37, 38, 166},  {"VYR3D3", 39, 39, 169},
    {"VYR3D3", 40, 40, 174},   {"VYR3D3", 41, 41, 176},   {"VYR3D3", 42, 42, 185},  {"VYR3D3", 43, 43, 189},
    {"VYR3D3", 44, 60, 191},   {"VYR3D3", 61, 61, 211},   {"VYR3D3", 62, 63, 216},  {"VYR3D3", 64, 65, 219},
    {"VYR3D3", 66, 67, 233},   {"VYR3D3", 68, 76, 236},   {"VYR3D3", 77, 78, 248},  {"VYR3D3", 79, 80, 252},
    {"VYR3D3", 104, 104, 13},  {"VYR3D3", 105, 105, 213}, {"VYR3D3", 106, 106, 13}, {"VYR3D3", 107, 107, 213},
    {"VYR3D3", 113, 113, 218},
};

constexpr std::size_t CountRows()
{
    std::size_t Count = 0;
    for (const FBuildingCodeRun& Run : BuildingCodeRuns)
    {
        // LastOrdinal belongs to the run, hence the + 1; a run with equal ends counts as one row.
        Count += static_cast<std::size_t>(Run.LastOrdinal - Run.FirstOrdinal + 1);
    }
    return Count;
}

constexpr std::size_t BuildingCodeRowCount = CountRows();
// Adding, removing or resizing a run changes this sum and stops the build until the number here is
// changed as well.
static_assert(BuildingCodeRowCount == 219, "the building code table has 219 rows");

constexpr std::array<FGeoBuildingCodeRow, BuildingCodeRowCount> ExpandRuns()
{
    std::array<FGeoBuildingCodeRow, BuildingCodeRowCount> Rows{};
    std::size_t Next = 0;
    for (const FBuildingCodeRun& Run : BuildingCodeRuns)
    {
        for (int32 Ordinal = Run.FirstOrdinal; Ordinal <= Run.LastOrdinal; ++Ordinal)
        {
            // Next cannot pass the end of Rows, because CountRows sized the array from the same
            // runs.
            Rows[Next++] = {Run.Stem, Ordinal, Run.FirstCode + (Ordinal - Run.FirstOrdinal)};
        }
    }
    return Rows;
}

constexpr std::array<FGeoBuildingCodeRow, BuildingCodeRowCount> GeoBuildingCodeTable = ExpandRuns();

constexpr const char* BuildingNamePrefixList[] = {
    "AB", "AP", "AR", "BR", "BS", "CA", "CH", "CO", "CR", "DS", "FS", "HO", "IN", "LI", "LP",   "MA", "MH", "ML", "MS",
    "MU", "PK", "PO", "PP", "PR", "RD", "RE", "RL", "SB", "SC", "SP", "ST", "TL", "TR", "TREE", "UN", "WR", "WT", "ZO",
};

bool IsDecimalDigit(char Character)
{
    return Character >= '0' && Character <= '9';
}
} // namespace

std::span<const FGeoBuildingCodeRow> GetGeoBuildingCodeTable()
{
    // The span refers to a constant with static storage, so callers may keep it for the whole run
    // of the program.
    return GeoBuildingCodeTable;
}

std::optional<int32> FindGeoBuildingCode(std::string_view Stem, int32 Ordinal)
{
    for (const FGeoBuildingCodeRow& Row : GeoBuildingCodeTable)
    {
        if (Row.Ordinal == Ordinal && EqualsIgnoreCase(Stem, Row.Stem))
        {
            return Row.BuildingCode;
        }
    }
    return std::nullopt;
}

int32 GetMeshNamePriority(std::string_view Name)
{
    // As the lowest priority wins, a name such as "TR12H" gives way to "TR12" when both stand for
    // the same code.
    if (EndsWithIgnoreCase(Name, "F") || EndsWithIgnoreCase(Name, "H") || EndsWithIgnoreCase(Name, "L"))
    {
        return 5;
    }
    return 0;
}

bool IsBuildingNamePrefix(std::string_view Prefix)
{
    // Built once, on the first call. The case-folding hash and equality must agree with each
    // other, or a prefix in another case would be missed.
    static const std::unordered_set<std::string, FCaseFoldHash, FCaseFoldEqual> Prefixes(
        std::begin(BuildingNamePrefixList), std::end(BuildingNamePrefixList));
    return Prefixes.find(Prefix) != Prefixes.end();
}

std::optional<int32> ParseBuildingCodeFromMeshName(std::string_view Name)
{
    if (StartsWithIgnoreCase(Name, "BASE"))
    {
        return std::nullopt;
    }

    // Scans back from the end, first over trailing non-digits and then over the digits. For
    // "TR12H", RunEnd goes from 5 to 4 and RunStart stops at 2, leaving the prefix "TR" and the
    // digits "12".
    std::size_t RunEnd = Name.size();
    while (RunEnd > 0 && !IsDecimalDigit(Name[RunEnd - 1]))
    {
        --RunEnd;
    }
    if (RunEnd == 0)
    {
        return std::nullopt;
    }
    std::size_t RunStart = RunEnd;
    while (RunStart > 0 && IsDecimalDigit(Name[RunStart - 1]))
    {
        --RunStart;
    }
    // The whole text before the digits has to be a listed prefix, so "RD1A2" fails: its last run
    // is "2" and "RD1A" is not listed. A name that starts with its only digit run has no prefix at
    // all.
    if (RunStart == 0 || !IsBuildingNamePrefix(Name.substr(0, RunStart)))
    {
        return std::nullopt;
    }

    // Any run may be long; stop counting once it is past the code range.
    int32 Value = 0;
    for (std::size_t Index = RunStart; Index < RunEnd; ++Index)
    {
        Value = Value * 10 + (Name[Index] - '0');
        // Testing after each digit keeps Value at 255 or less before the next multiplication, so
        // it cannot overflow. "RD300" is turned down at its third digit, while leading zeros do no
        // harm: "RD029" gives 29.
        if (Value > MaxBuildingCode)
        {
            return std::nullopt;
        }
    }
    // Only a run made up entirely of zeros gets here with a value below 1.
    if (Value < MinBuildingCode)
    {
        return std::nullopt;
    }
    return Value;
}
