/*
 * Checks that the generated tile walk starts at the centre, replaces old output and, for a side of
 * n from 1 up, visits n * n - 1 different tiles.
 */
#include "Ground/Tiles/VertigyroSquareSpiral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(VertigyroSquareSpiral, CoversTheSquareButItsLastCornerCentreFirst)
{
    // The old entry shows that the list is emptied even when nothing is walked.
    std::vector<FIntPoint> Tiles{{9, 9}};
    GenerateSquareSpiral(FIntPoint(10, 20), 1, Tiles);
    EXPECT_TRUE(Tiles.empty()) << "a count of 1 walks nothing";
    GenerateSquareSpiral(FIntPoint(10, 20), 0, Tiles);
    EXPECT_TRUE(Tiles.empty());

    GenerateSquareSpiral(FIntPoint(10, 20), 2, Tiles);
    EXPECT_EQ(Tiles, (std::vector<FIntPoint>{{10, 20}, {10, 19}, {11, 19}}));

    GenerateSquareSpiral(FIntPoint(10, 20), 5, Tiles);
    ASSERT_EQ(Tiles.size(), 24u);
    EXPECT_EQ(Tiles.front(), FIntPoint(10, 20));
    int32 Missing = 0;
    for (int32 Y = 18; Y <= 22; ++Y)
    {
        for (int32 X = 8; X <= 12; ++X)
        {
            // Asking for exactly 1 also catches repeats. With 24 tiles in total and 24 found once,
            // none can lie outside the 5 by 5 square.
            const bool bFound = std::count(Tiles.begin(), Tiles.end(), FIntPoint(X, Y)) == 1;
            Missing += bFound ? 0 : 1;
        }
    }
    EXPECT_EQ(Missing, 1) << "each tile once, one corner left out";
}
