/*
 * Feeds short run-length coded byte lists to the decoder and compares the output or the exact
 * error message. A control byte of 1 to 127 copies that many bytes, 129 to 255 repeats the next
 * byte control - 127 times, 0 does nothing and 128 is refused. Passing -1 as the expected size
 * drops the exact size check, leaving the overall limit that the last test reaches.
 */
#include "OriginalData/City/CityChunkRle.h"

#include <gtest/gtest.h>

namespace
{
struct FDecodeCase
{
    const char* Name;
    std::vector<uint8> Stored;
    int32 ExpectedSize;
    std::vector<uint8> Decoded;
};

std::vector<uint8> Repeated(std::size_t Count, uint8 Value)
{
    return std::vector<uint8>(Count, Value);
}
} // namespace

TEST(CityChunkRle, DecodesLiteralAndRepeatRuns)
{
    const FDecodeCase Cases[] = {
        {"LongestRepeat", {255, 7}, 128, Repeated(128, 7)},
        {"ShortestRepeat", {129, 9}, -1, Repeated(2, 9)},
        {"LiteralThenRepeat", {3, 1, 2, 3, 130, 4}, 6, {1, 2, 3, 4, 4, 4}},
        {"EmptyLiteralRunsAreSkipped", {0, 0, 1, 5, 0}, 1, {5}},
        {"LongestLiteral",
         []
         {
             std::vector<uint8> Stored = {127};
             Stored.insert(Stored.end(), 127, 200);
             return Stored;
         }(),
         -1, Repeated(127, 200)},
        {"NothingStored", {}, -1, {}},
    };
    for (const FDecodeCase& Case : Cases)
    {
        // The leftover 99 must be gone afterwards: decoding replaces what the output held, even
        // when nothing is stored.
        std::vector<uint8> Decoded = {99};
        std::string Error;
        EXPECT_TRUE(DecodeCityChunkRle(Case.Stored, Case.ExpectedSize, Decoded, Error)) << Case.Name << ": " << Error;
        EXPECT_EQ(Decoded, Case.Decoded) << Case.Name;
    }
}

TEST(CityChunkRle, RejectsMalformedRunsWithTheirMessages)
{
    const struct
    {
        std::vector<uint8> Stored;
        int32 ExpectedSize;
        const char* Message;
    } Cases[] = {
        {{4, 1, 2, 3}, -1, "Literal run exceeds compressed data length."},
        {{128, 1}, -1, "RLE control byte 128 is reserved and not valid in UX2 data."},
        {{2, 1, 2, 128}, 2, "RLE control byte 128 is reserved and not valid in UX2 data."},
        {{1, 5, 200}, -1, "Repeat run is missing its byte value."},
        {{255, 7}, 127, "Decoded RLE size was 128 bytes, expected 127."},
        {{255, 7, 255, 7, 1, 0}, 16, "Decoded RLE size was 257 bytes, expected 16."},
        {{}, 1, "Decoded RLE size was 0 bytes, expected 1."},
    };
    for (const auto& Case : Cases)
    {
        std::vector<uint8> Decoded;
        std::string Error;
        EXPECT_FALSE(DecodeCityChunkRle(Case.Stored, Case.ExpectedSize, Decoded, Error));
        EXPECT_EQ(Error, Case.Message);
        // With -1 there is no expected size to hold the output against.
        if (Case.ExpectedSize > 0)
        {
            EXPECT_LE(Decoded.size(), static_cast<std::size_t>(Case.ExpectedSize)) << "wrote past the expected size";
        }
    }
}

TEST(CityChunkRle, CapsChunksWithoutAFixedSize)
{
    // 4194304 / 128 gives 32768 runs of the longest repeat, which land exactly on the limit and
    // are still accepted.
    const std::size_t RepeatRunsToLimit = MaxUnsizedCityChunkDecodedBytes / 128;
    std::vector<uint8> Stored;
    for (std::size_t Run = 0; Run < RepeatRunsToLimit; ++Run)
    {
        Stored.insert(Stored.end(), {255, 1});
    }
    std::vector<uint8> Decoded;
    std::string Error;
    ASSERT_TRUE(DecodeCityChunkRle(Stored, -1, Decoded, Error)) << Error;
    EXPECT_EQ(Decoded.size(), static_cast<std::size_t>(MaxUnsizedCityChunkDecodedBytes));

    // A single literal byte more is enough to cross the limit.
    Stored.insert(Stored.end(), {1, 0});
    EXPECT_FALSE(DecodeCityChunkRle(Stored, -1, Decoded, Error));
    EXPECT_EQ(Error, "Decoded RLE size exceeds the limit of 4194304 bytes.");
    EXPECT_LE(Decoded.size(), static_cast<std::size_t>(MaxUnsizedCityChunkDecodedBytes));
}
