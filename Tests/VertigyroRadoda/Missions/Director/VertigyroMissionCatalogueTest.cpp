/*
 * Checks the mission catalogue's size, row order and notes, and the lookup that turns an event's
 * type flags into a display name.
 */
#include "Missions/Director/VertigyroMissionCatalogue.h"

#include <gtest/gtest.h>

TEST(MissionCatalogue, SixteenRowsInCommandOrder)
{
    const auto Catalogue = GetMissionCatalogue();
    ASSERT_EQ(Catalogue.size(), 16u);
    EXPECT_EQ(Catalogue[0].TypeFlags, 0x1);
    EXPECT_EQ(Catalogue[1].TypeFlags, 0x408);
    EXPECT_EQ(Catalogue[1].Name, "Car Fire");
    EXPECT_EQ(Catalogue[10].Name, "Train Rescue");
    EXPECT_EQ(Catalogue[10].TypeFlags, 0x110);
    EXPECT_EQ(Catalogue[13].Name, "MedEvac");
    EXPECT_EQ(Catalogue[15].Category, "(none)");
    for (const FVertigyroMissionCatalogueRow& Row : Catalogue)
    {
        EXPECT_FALSE(Row.Note.empty()) << Row.Name;
    }
}

TEST(MissionCatalogue, TypeNameOfTheMostSpecificContainedRow)
{
    // A row matches when all its bits are present: 0x5 contains 0x1 and gives "Fire", while 0x8
    // alone lacks the rest of 0x408 and stays "Unknown". With 0x80030 both 0x80010 and 0x20 fit,
    // and the row with more bits wins.
    const std::pair<int32, std::string_view> Cases[] = {
        {0x408, "Burning Car"},
        {0x110, "Train Rescue"},
        {0x5, "Fire"},
        {0x8, "Unknown"},
        {0, "Unknown"},
        {0x80010, "Rooftop Rescue"},
        {0x80030, "Rooftop Rescue"},
        {0x100000, "Non-Mission Event"},
        {0x20, "Medevac"},
    };
    for (const auto& [Flags, Name] : Cases)
    {
        EXPECT_EQ(MissionTypeNameForFlags(Flags), Name) << Flags;
    }
}
