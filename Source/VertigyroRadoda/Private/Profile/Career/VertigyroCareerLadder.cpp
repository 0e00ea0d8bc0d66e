/*
 * Answers questions about the career's cities from one constant table, in which a city's index is
 * its row. Queries by city go through FindRow, which turns an index outside the table into a null
 * row and so into an empty or zero answer. Nothing here keeps state or records progress.
 */
#include "Profile/Career/VertigyroCareerLadder.h"

#include "Core/Strings/Printf.h"

#include <array>

namespace
{
struct FCareerCityRow
{
    const char* Name;
    int32 Level;
    std::array<int32, 3> Successors; // -1 = none
};

// Successors refer to rows by position, so moving a row means renumbering them. A successor lies
// on the same level or the next: city 0 leads to 3 and 4 on level 1, but also to 1 on level 0.
// Fewer rows than CareerCityCount would still compile, the rest being zero-filled with a null
// name.
constexpr std::array<FCareerCityRow, CareerCityCount> CareerLadder = {{
    {"Brindlewick", 0, {3, 4, 1}},           // 0
    {"Coldharbour Flats", 0, {3, 4, 5}},     // 1
    {"Marrowgate", 0, {1, 4, 5}},            // 2
    {"Tessly Junction", 1, {4, 6, 7}},       // 3
    {"Oakum Reach", 1, {6, 7, 8}},           // 4
    {"Pellory Sound", 1, {4, 7, 8}},         // 5
    {"Quillan Heights", 2, {7, 9, 10}},      // 6
    {"Farrowmere", 2, {9, 10, 11}},          // 7
    {"Saltreed", 2, {7, 10, 11}},            // 8
    {"Vennick Port", 3, {10, 12, 13}},       // 9
    {"Ambergast", 3, {12, 13, 14}},          // 10
    {"Hollin Cross", 3, {10, 13, 14}},       // 11
    {"Dunmarrow", 4, {13, 15, 16}},          // 12
    {"Gristle Bay", 4, {15, 16, 17}},        // 13
    {"Larkspire", 4, {13, 16, 17}},          // 14
    {"Corvane", 5, {16, 18, 19}},            // 15
    {"Ellish Falls", 5, {18, 19, 20}},       // 16
    {"Thornquay", 5, {16, 19, 20}},          // 17
    {"Westmoral", 6, {19, 21, -1}},          // 18
    {"Kestle Ridge", 6, {21, 22, -1}},       // 19
    {"Norrington Docks", 6, {19, 22, -1}},   // 20
    {"Ravensholm", 7, {23, 24, -1}},         // 21
    {"Silvercombe", 7, {23, 24, -1}},        // 22
    {"Ironbarrow", 8, {25, 26, -1}},         // 23
    {"Fennwater", 8, {25, 26, -1}},          // 24
    {"Greyhallow", 9, {27, 28, -1}},         // 25
    {"Maplestow", 9, {27, 28, -1}},          // 26
    {"Highcastor", 10, {29, -1, -1}},        // 27
    {"Blackwood Harbour", 10, {29, -1, -1}}, // 28
    {"Summitgrave", 11, {-1, -1, -1}},       // 29
}};

constexpr std::array<int32, 3> StartingCareerCities = {0, 1, 2};

const FCareerCityRow* FindRow(int32 CityIndex)
{
    if (CityIndex < 0 || CityIndex >= CareerCityCount)
    {
        return nullptr;
    }
    return &CareerLadder[static_cast<std::size_t>(CityIndex)];
}
} // namespace

FText GetCareerCityName(int32 CityIndex)
{
    const FCareerCityRow* Row = FindRow(CityIndex);
    return Row ? FText::FromString(Row->Name) : FText::GetEmpty();
}

int32 GetCareerCityLevel(int32 CityIndex)
{
    const FCareerCityRow* Row = FindRow(CityIndex);
    // 0 is also the real level of the first cities, so the result alone does not reveal a bad
    // index.
    return Row ? Row->Level : 0;
}

FText GetCareerLevelName(int32 Level)
{
    if (Level < 0 || Level >= CareerLevelCount)
    {
        return FText::GetEmpty();
    }
    // Levels count from 0 but are shown from 1: level 0 reads "Level 1", 10 reads "Level 11", and
    // 11 takes the special name.
    if (Level == CareerLevelCount - 1)
    {
        return FText::FromString("Final Level");
    }
    return FText::FromString(Printf("Level %d", Level + 1));
}

void GetStartingCareerCities(std::vector<int32>& OutCityIndices)
{
    OutCityIndices.assign(StartingCareerCities.begin(), StartingCareerCities.end());
}

void GetCareerCitySuccessors(int32 CityIndex, std::vector<int32>& OutCityIndices)
{
    OutCityIndices.clear();
    const FCareerCityRow* Row = FindRow(CityIndex);
    if (!Row)
    {
        return;
    }
    for (const int32 Successor : Row->Successors)
    {
        // Drops the -1 fillers, so city 18 yields just 19 and 21, and city 29 yields an empty
        // list.
        if (Successor >= 0 && Successor < CareerCityCount)
        {
            OutCityIndices.push_back(Successor);
        }
    }
}
