/*
 * Checks how TScratchArray lends arrays. A live scratch has its array to itself, leaving the scope
 * hands the array back, and the next scratch on the same thread gets that storage again, emptied
 * but with its capacity. Pointers kept past a scope are only compared, not read through.
 */
#include "Core/Memory/ScratchArray.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ScratchArray, NestedScratchesAreSeparateAndAReturnedOneComesBackEmptyWithItsCapacity)
{
    const int* OuterData = nullptr;
    std::size_t OuterCapacity = 0;
    {
        const TScratchArray<int> Outer;
        Outer->assign(100, 7);
        OuterData = Outer->data();
        OuterCapacity = Outer->capacity();
        {
            // A re-entered query must not write into its caller's array.
            const TScratchArray<int> Inner;
            EXPECT_TRUE(Inner->empty());
            EXPECT_NE(&*Inner, &*Outer);
            Inner->push_back(1);
        }
        EXPECT_EQ(Outer->size(), 100u);
    }
    // The array last handed back is the next one lent.
    const TScratchArray<int> Again;
    EXPECT_TRUE(Again->empty());
    EXPECT_EQ(Again->data(), OuterData);
    EXPECT_EQ(Again->capacity(), OuterCapacity);
}

TEST(ScratchArray, AnotherThreadDoesNotBorrowThisThreadsReturnedArray)
{
    const int* MainData = nullptr;
    {
        const TScratchArray<int> Main;
        Main->push_back(1);
        MainData = Main->data();
    }
    // Starts equal to MainData, so the last check also fails if the thread stores no pointer of
    // its own.
    const int* OtherData = MainData;
    std::thread Other(
        [&OtherData]()
        {
            const TScratchArray<int> Mine;
            Mine->push_back(2);
            OtherData = Mine->data();
        });
    Other.join();
    EXPECT_NE(OtherData, MainData);
}
