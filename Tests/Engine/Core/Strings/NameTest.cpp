/*
 * Checks FName, a base string plus a number, from parsing to storage. Text ending in an underscore
 * and a plain decimal number is split, with the number kept one higher so that zero can mean no
 * suffix. Bases are registered in a table shared by all threads and matched without regard to
 * case, and the first spelling registered is the one shown. Archives hold the text, not the table
 * index, so a loaded name is registered anew.
 */
#include "Core/Strings/Name.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <unordered_set>
#include <vector>

TEST(FNameNumbers, SuffixRules)
{
    struct FCase
    {
        const char* Input;
        const char* Plain;
        int32 InternalNumber;
    };
    // Actor_3 is kept as 4. 2147483646 is the largest suffix that still fits in an int32 after
    // adding one, so 2147483647 stays in the base. Only the last suffix is split off, which leaves
    // A_1 as the base of A_1_2.
    const FCase Cases[] = {
        {"Actor_3", "Actor", 4},
        {"Actor_0", "Actor", 1},
        {"Actor_10", "Actor", 11},
        {"Actor_2147483646", "Actor", 2147483647},
        {"A_1_2", "A_1", 3},
        // Leading zeros, no digits, no base, too large or too long: all part of the base.
        {"Actor_03", "Actor_03", 0},
        {"Actor_", "Actor_", 0},
        {"Actor", "Actor", 0},
        {"Actor3", "Actor3", 0},
        {"_3", "_3", 0},
        {"Actor_2147483647", "Actor_2147483647", 0},
        {"Actor_12345678901", "Actor_12345678901", 0},
    };
    for (const FCase& Case : Cases)
    {
        const FName Name(Case.Input);
        EXPECT_EQ(Name.GetPlainNameString(), Case.Plain) << Case.Input;
        EXPECT_EQ(Name.GetNumber(), Case.InternalNumber) << Case.Input;
        EXPECT_EQ(Name.ToString(), Case.Input) << Case.Input;
    }

    EXPECT_EQ(FName("Actor", 4), FName("Actor_3"));
    EXPECT_EQ(FName("Actor", 4).ToString(), "Actor_3");
    EXPECT_EQ(FName("Actor", NAME_EXTERNAL_TO_INTERNAL(0)).ToString(), "Actor_0");
    // The two-argument form takes the base whole.
    EXPECT_NE(FName("Actor_3", 0), FName("Actor_3"));
    EXPECT_EQ(FName("Actor_3", 0).ToString(), "Actor_3");

    FName Renumbered("Actor");
    // SetNumber takes the internal number, so 8 is shown as 7.
    Renumbered.SetNumber(8);
    EXPECT_EQ(Renumbered.ToString(), "Actor_7");
}

TEST(FNameCase, EqualIgnoringCaseAndFirstSpellingIsShown)
{
    // The spelling is settled by the first registration in the process, so nothing that runs
    // earlier may use this base in another casing.
    const FName First("NameTestFirstSpelling");
    const FName Second("nametestfirstSPELLING");
    EXPECT_EQ(First, Second);
    EXPECT_EQ(First.GetComparisonIndex(), Second.GetComparisonIndex());
    EXPECT_EQ(Second.ToString(), "NameTestFirstSpelling");
    EXPECT_EQ(FName("NAMETESTFIRSTSPELLING_5").ToString(), "NameTestFirstSpelling_5");
    EXPECT_NE(FName("NameTestFirstSpelling_5"), First);
    EXPECT_TRUE(First == "NAMETESTFIRSTSPELLING");
    EXPECT_FALSE(First == "NameTestFirstSpellin");

    std::unordered_set<FName> Set = {FName("Foo"), FName("FOO"), FName("foo_1")};
    // Foo and FOO are one key; foo_1 shares their base but differs in number.
    EXPECT_EQ(Set.size(), 2u);
}

TEST(FNameNone, EmptyAndNoneAreNone)
{
    EXPECT_TRUE(FName().IsNone());
    EXPECT_TRUE(FName("").IsNone());
    EXPECT_TRUE(FName("None").IsNone());
    EXPECT_TRUE(FName("nOnE").IsNone());
    EXPECT_TRUE(FName(NAME_None).IsNone());
    EXPECT_EQ(FName(), NAME_None);
    EXPECT_EQ(FName().ToString(), "None");
    EXPECT_TRUE(FName() == "");
    EXPECT_FALSE(FName("None_1").IsNone());
    EXPECT_FALSE(FName("Something").IsNone());
    // With an empty base the number does not matter, whereas None_1 above is a name of its own.
    EXPECT_TRUE(FName("", 5).IsNone());
}

TEST(FNameOrder, LexicalIgnoringCaseThenNumber)
{
    // The first spelling of each base is the one every copy shows.
    std::vector<FName> Names = {FName("OrderBeta"), FName("OrderAlpha_2"), FName("ORDERALPHA"), FName("orderalpha_1"),
                                FName("OrderGamma")};
    // The list is built left to right, so OrderAlpha_2 registers its base before ORDERALPHA does
    // and sets the spelling for all three. Having no suffix counts as number zero, which puts the
    // bare name ahead of _1.
    std::sort(Names.begin(), Names.end());
    std::vector<std::string> Sorted;
    for (const FName& Name : Names)
    {
        Sorted.push_back(Name.ToString());
    }
    EXPECT_EQ(Sorted,
              (std::vector<std::string>{"OrderAlpha", "OrderAlpha_1", "OrderAlpha_2", "OrderBeta", "OrderGamma"}));
    EXPECT_TRUE(FName("a").LexicalLess(FName("B")));
    EXPECT_EQ(FName("Zeta").Compare(FName("zeta")), 0);
}

TEST(FNameTable, ConcurrentRegistrationAgrees)
{
    constexpr int32 ThreadCount = 4;
    // Sized before the threads start, so each thread appends to its own inner vector and the outer
    // one never moves; only the name table is contended.
    std::vector<std::vector<FName>> PerThread(ThreadCount);
    std::vector<std::thread> Threads;
    for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
    {
        Threads.emplace_back(
            [&PerThread, ThreadIndex]()
            {
                for (int32 Index = 0; Index < 500; ++Index)
                {
                    PerThread[ThreadIndex].emplace_back(std::string("ConcurrentName") + std::to_string(Index));
                }
            });
    }
    for (std::thread& Thread : Threads)
    {
        Thread.join();
    }
    for (int32 ThreadIndex = 1; ThreadIndex < ThreadCount; ++ThreadIndex)
    {
        // Whichever thread registered a name first, all four must have ended up with equal names.
        EXPECT_EQ(PerThread[ThreadIndex], PerThread[0]);
    }
}

TEST(FNameArchive, StoredAsItsString)
{
    std::vector<uint8> Bytes;
    {
        FMemoryWriter Writer(Bytes);
        FName Saved("Actor_3");
        FName None;
        Writer << Saved << None;
    }
    // int32 length with the terminator, then the characters.
    ASSERT_EQ(Bytes.size(), (4u + 8u) + (4u + 5u));
    // Seven characters and the terminator make 8; None takes 5 in the same way, for 21 bytes in
    // total.
    EXPECT_EQ(Bytes[0], 8);
    EXPECT_EQ(std::string(Bytes.begin() + 4, Bytes.begin() + 11), "Actor_3");

    FMemoryReader Reader(Bytes);
    FName Loaded;
    // Starts as a real name, so None has to be loaded over it.
    FName LoadedNone("NotNone");
    Reader << Loaded << LoadedNone;
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Loaded, FName("Actor", 4));
    EXPECT_TRUE(LoadedNone.IsNone());
}
