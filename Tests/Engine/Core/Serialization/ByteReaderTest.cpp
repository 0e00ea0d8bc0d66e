/*
 * Checks reads of fixed-width integers from a byte span in either byte order, and the bounds test
 * behind the checked reads, which report failure through their result.
 */
#include "Core/Serialization/ByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(ByteReader, ReadsBothByteOrders)
{
    const uint8 Bytes[] = {0x12, 0x34, 0x56, 0x80};
    const FByteReader Reader(Bytes);
    EXPECT_EQ(Reader.UInt16LE(0), 0x3412);
    EXPECT_EQ(Reader.UInt16BE(0), 0x1234);
    EXPECT_EQ(Reader.UInt32LE(0), 0x80563412u);
    EXPECT_EQ(Reader.UInt32BE(0), 0x12345680u);
    EXPECT_EQ(Reader.Int32LE(0), static_cast<int32>(0x80563412u)) << "the top bit is the sign";
}

TEST(ByteReader, CheckedReadsRefuseAnythingNotWhollyInside)
{
    const uint8 Bytes[] = {1, 2, 3, 4, 5};
    const FByteReader Reader(Bytes);
    uint32 Value = 7;
    EXPECT_TRUE(Reader.ReadUInt32LE(1, Value));
    EXPECT_EQ(Value, 0x05040302u);
    constexpr int64 Max = std::numeric_limits<int64>::max();
    // Position 2 leaves only three of the four bytes needed. Near Max, Position + 4 would
    // overflow, so the bounds test cannot rely on that sum.
    for (const int64 Position : {int64(2), int64(5), int64(-1), Max, Max - 2, std::numeric_limits<int64>::min()})
    {
        Value = 7;
        EXPECT_FALSE(Reader.ReadUInt32LE(Position, Value)) << Position;
        EXPECT_EQ(Value, 7u) << "a refused read leaves the value alone";
    }
    // A read of no bytes may start right at the end, but not past it.
    EXPECT_TRUE(Reader.Has(5, 0));
    EXPECT_FALSE(Reader.Has(6, 0));
    EXPECT_FALSE(Reader.Has(0, Max));
    EXPECT_FALSE(Reader.Has(1, -1));
    uint16 Word = 0;
    EXPECT_FALSE(FByteReader().ReadUInt16BE(0, Word)) << "an empty span has nothing to read";
}
