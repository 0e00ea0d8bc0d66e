/*
 * Tests a table that turns names into small indices and back, ignoring letter case. Intern returns
 * the index of a known name or appends a new one, and returns None for an empty name or a full
 * table. Assign replaces the whole contents. The stamp tells holders of indices whether theirs
 * still apply.
 */
#include "Replay/Hooks/VertigyroReplayNameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VertigyroReplayNameTableTest, InternIgnoresCaseAndRefusesEmptyNames)
{
    FVertigyroReplayNameTable Table;
    EXPECT_EQ(Table.Intern(""), FVertigyroReplayNameTable::None);
    EXPECT_EQ(Table.Intern("Walk"), 0);
    EXPECT_EQ(Table.Intern("Run"), 1);
    EXPECT_EQ(Table.Intern("WALK"), 0);
    EXPECT_EQ(Table.GetNames(), (std::vector<std::string>{"Walk", "Run"}));
    EXPECT_EQ(Table.Get(1), "Run");
    EXPECT_EQ(Table.Get(2), std::nullopt);
}

TEST(VertigyroReplayNameTableTest, TheNameAfterTheLastIndexIsRefusedAndNothingAdded)
{
    FVertigyroReplayNameTable Table;
    // None is 65535, so the usable indices run from 0 to 65534 and the loop fills the table
    // completely.
    for (int32 Index = 0; Index < FVertigyroReplayNameTable::None; ++Index)
    {
        ASSERT_EQ(Table.Intern("n" + std::to_string(Index)), Index);
    }
    EXPECT_EQ(Table.Intern("one too many"), FVertigyroReplayNameTable::None);
    EXPECT_EQ(Table.GetNames().size(), 65535u);
    // A full table still finds the names it has, here in another letter case.
    EXPECT_EQ(Table.Intern("N65534"), 65534);
    EXPECT_EQ(Table.Get(FVertigyroReplayNameTable::None), std::nullopt);
}

TEST(VertigyroReplayNameTableTest, AssignIndexesTheFirstNamesWithTheLaterDuplicateFound)
{
    FVertigyroReplayNameTable Table;
    Table.Intern("old");
    std::vector<std::string> Names(70000);
    for (std::size_t Index = 0; Index < Names.size(); ++Index)
    {
        Names[Index] = "n" + std::to_string(Index);
    }
    // Both spellings fold to one key: the lookup ends at the later index 9, while Get(3) still
    // returns the first spelling.
    Names[3] = "Walk";
    Names[9] = "WALK";
    // This index equals None, so Assign stores the name but Intern cannot return it.
    Names[65535] = "beyond";
    Table.Assign(Names);

    EXPECT_EQ(Table.GetNames().size(), 70000u);
    EXPECT_EQ(Table.Intern("walk"), 9);
    EXPECT_EQ(Table.Get(3), "Walk");
    // Past the lookup's reach, and the table is full.
    EXPECT_EQ(Table.Intern("beyond"), FVertigyroReplayNameTable::None);
    EXPECT_EQ(Table.Intern("old"), FVertigyroReplayNameTable::None);

    Table.Reset();
    EXPECT_TRUE(Table.GetNames().empty());
    EXPECT_EQ(Table.Intern("walk"), 0);
}

TEST(VertigyroReplayNameTableTest, TheStampHoldsWhileIndicesDoAndNoTwoTablesShareOne)
{
    FVertigyroReplayNameTable Table;
    Table.Intern("Walk");
    const uint64 First = Table.GetStamp();
    Table.Intern("Run");
    EXPECT_EQ(Table.GetStamp(), First) << "a new name leaves the earlier indices as they were";

    // A copy may gain different names from here on, so it needs a stamp of its own.
    const FVertigyroReplayNameTable Copy(Table);
    FVertigyroReplayNameTable Assigned;
    const uint64 AssignedBefore = Assigned.GetStamp();
    Assigned = Table;
    EXPECT_NE(Copy.GetStamp(), First);
    EXPECT_NE(Assigned.GetStamp(), First);
    EXPECT_NE(Assigned.GetStamp(), AssignedBefore);

    Table.Reset();
    const uint64 AfterReset = Table.GetStamp();
    EXPECT_NE(AfterReset, First);
    Table.Assign({"Run"});
    EXPECT_NE(Table.GetStamp(), AfterReset);
}
