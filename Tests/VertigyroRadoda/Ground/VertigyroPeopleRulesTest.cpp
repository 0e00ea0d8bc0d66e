/*
 * Checks which side value, 1 to 4, each building code belongs to, using ranges that run from 0 to
 * 255 without gaps or overlaps.
 */
#include "Ground/VertigyroPeopleRules.h"

#include <gtest/gtest.h>

TEST(VertigyroPeopleRules, BuildingFootprintSideByCodeRange)
{
    struct FRange
    {
        int32 First;
        int32 Last;
        int32 Side;
    };
    const FRange Ranges[] = {
        {0, 72, 1},    {73, 80, 2},   {81, 96, 1},   {97, 107, 2},  {108, 139, 1},
        {140, 173, 2}, {174, 197, 3}, {198, 200, 1}, {201, 207, 4}, {208, 214, 3},
        {215, 218, 4}, {219, 234, 1}, {235, 247, 2}, {248, 250, 3}, {251, 255, 4},
    };
    int32 Covered = 0;
    for (const FRange& Range : Ranges)
    {
        // The counter is wider than a byte because a uint8 could never pass 255, and the last
        // range would not end.
        for (int32 Code = Range.First; Code <= Range.Last; ++Code)
        {
            ASSERT_EQ(GetBuildingCodeClass(static_cast<uint8>(Code)), Range.Side) << Code;
            ++Covered;
        }
    }
    EXPECT_EQ(Covered, 256);
}
