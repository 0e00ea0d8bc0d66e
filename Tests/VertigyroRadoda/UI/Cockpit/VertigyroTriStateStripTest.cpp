/*
 * Checks the arithmetic behind the tri-state strip on plain values, with no widget built. It
 * covers the frame picked for a state, the state of a cell given the filled count, and how many
 * cells a value fills against its goal.
 */
#include "UI/Cockpit/VertigyroTriStateStrip.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VertigyroTriStateStrip, FramesStatesAndFilledCellsFollowTheTables)
{
    struct FFrameCase
    {
        uint8 State;
        FVertigyroArtRect Expected;
    };
    // State 7 lies past the three frames and is held at the last one, x 10 to 15.
    for (const FFrameCase& Case : {FFrameCase{0, {0, 0, 5, 13}}, FFrameCase{1, {5, 0, 10, 13}},
                                   FFrameCase{2, {10, 0, 15, 13}}, FFrameCase{7, {10, 0, 15, 13}}})
    {
        const FVertigyroArtRect Rect = GetTriStateFrameRect(Case.State, 5, 13);
        EXPECT_EQ(Rect.Left, Case.Expected.Left) << int(Case.State);
        EXPECT_EQ(Rect.Top, 0);
        EXPECT_EQ(Rect.Right, Case.Expected.Right) << int(Case.State);
        EXPECT_EQ(Rect.Bottom, 13);
    }
    // With 7 cells filled, cell 3 lies below the boundary, cell 7 is on it and cell 8 is beyond.
    EXPECT_EQ(GetFillCellState(3, 7), 0);
    EXPECT_EQ(GetFillCellState(7, 7), 1);
    EXPECT_EQ(GetFillCellState(8, 7), 2);
    EXPECT_EQ(GetFillCellState(0, 0), 1);

    constexpr int32 Big = std::numeric_limits<int32>::max() - 1;
    struct FCountCase
    {
        const char* Name;
        int32 Value;
        int32 Max;
        int32 Cells;
        int32 Expected;
    };
    // Parts of a cell are dropped: 1000 x 15 / 2000 is 7.5 and gives 7.
    const FCountCase Counts[] = {
        {"goal reached", 2000, 2000, 15, 15},
        {"half the goal", 1000, 2000, 15, 7},
        {"past the goal", 9000, 2000, 15, 15},
        {"nothing yet", 0, 2000, 15, 0},
        {"negative", -500, 2000, 15, 0},
        {"no goal", 1000, 0, 15, 0},
        {"no cells", 1000, 2000, 0, 0},
        // 32 bits would overflow Value x Cells.
        {"near 2^31", Big, Big, 15, 15},
        {"half of near 2^31", Big / 2, Big, 15, 7},
    };
    for (const FCountCase& Case : Counts)
    {
        EXPECT_EQ(GetFilledCellCount(Case.Value, Case.Max, Case.Cells), Case.Expected) << Case.Name;
    }
}
