/*
 * Checks the career ladder of cities: which cities follow each one, which are open at the start,
 * and the level and name lookups. Indices outside the ladder give empty lists and names instead of
 * failing.
 */
#include "Profile/Career/VertigyroCareerLadder.h"

#include <gtest/gtest.h>

TEST(VertigyroCareerLadder, SuccessorsInTableOrderAndNoneOutsideTheLadder)
{
    struct FCase
    {
        int32 City;
        std::vector<int32> Successors;
    };
    const FCase Cases[] = {
        {0, {3, 4, 1}}, {18, {19, 21}}, {27, {29}}, {29, {}}, {30, {}}, {-1, {}},
    };
    // The leftover 99 proves that the call replaces the list rather than appending to it.
    std::vector<int32> Found = {99};
    for (const FCase& Case : Cases)
    {
        GetCareerCitySuccessors(Case.City, Found);
        EXPECT_EQ(Found, Case.Successors) << "city " << Case.City;
    }
    GetStartingCareerCities(Found);
    EXPECT_EQ(Found, (std::vector<int32>{0, 1, 2}));
}

TEST(VertigyroCareerLadder, LevelsAndNames)
{
    std::vector<int32> CitiesPerLevel(CareerLevelCount, 0);
    for (int32 City = 0; City < CareerCityCount; ++City)
    {
        EXPECT_FALSE(GetCareerCityName(City).IsEmpty()) << City;
        ++CitiesPerLevel[static_cast<std::size_t>(GetCareerCityLevel(City))];
    }
    // The counts add up to 30 cities on 12 levels, narrowing to one at the top.
    EXPECT_EQ(CitiesPerLevel, (std::vector<int32>{3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 1}));
    EXPECT_EQ(GetCareerCityLevel(29), 11);
    // An unknown city reports level 0, which is also a real level, so the result cannot serve as a
    // range check.
    EXPECT_EQ(GetCareerCityLevel(30), 0);
    EXPECT_TRUE(GetCareerCityName(30).IsEmpty());
    EXPECT_TRUE(GetCareerCityName(-1).IsEmpty());

    // Levels count from 0 but their names from 1, and the last has a name of its own.
    EXPECT_EQ(GetCareerLevelName(0).ToString(), "Level 1");
    EXPECT_EQ(GetCareerLevelName(10).ToString(), "Level 11");
    EXPECT_EQ(GetCareerLevelName(11).ToString(), "Final Level");
    EXPECT_TRUE(GetCareerLevelName(12).IsEmpty());
    EXPECT_TRUE(GetCareerLevelName(-1).IsEmpty());
}
