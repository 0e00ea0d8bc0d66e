/*
 * Checks the memory archives from both sides: what FMemoryWriter puts into a byte vector, and what
 * the readers make of good and damaged bytes. The same operator saves and loads, so values must be
 * read in the order they were written. A reader that meets bad data sets an error that sticks and
 * yields empty or zero values, which is why callers can read a whole run and check IsError once at
 * the end.
 */
#include "Core/Serialization/ArchiveArray.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Gives the four bytes of a length or count as they stand at the front of a stored string or
// array.
std::vector<uint8> Int32Bytes(const int32 Value)
{
    std::vector<uint8> Bytes(4);
    std::memcpy(Bytes.data(), &Value, 4);
    return Bytes;
}

std::vector<uint8> Concat(std::vector<uint8> A, const std::vector<uint8>& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}
} // namespace

TEST(MemoryArchive, RoundTripsValues)
{
    int8 I8 = -128;
    uint16 U16 = 0xFFFE;
    int32 I32 = std::numeric_limits<int32>::min();
    uint64 U64 = 0x0123456789ABCDEFULL;
    // Negative zero equals zero and NaN equals nothing, so these two are checked by signbit and
    // isnan instead of by comparison.
    float F = -0.0f;
    double D = std::numeric_limits<double>::quiet_NaN();
    bool bTrue = true;
    std::string Ascii = "GEO/Vyr3d1.QRL";
    std::string Empty;
    // Not ASCII, so it is stored as UTF-16; the last character lies beyond 16 bits and needs a
    // surrogate pair.
    std::string Wide = "Z\xC3\xBCrich \xE5\x8C\x97 \xF0\x9F\x9A\x81";
    std::vector<uint8> Blob{0, 7, 255};
    std::vector<int32> Numbers{-1, 2, 3};
    std::vector<std::string> Names{"a", "", "\xC3\xA9"};

    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes, true);
    Writer << I8 << U16 << I32 << U64 << F << D << bTrue << Ascii << Empty << Wide << Blob << Numbers << Names;
    ASSERT_FALSE(Writer.IsError());
    EXPECT_TRUE(Writer.IsPersistent());
    EXPECT_EQ(Writer.Tell(), static_cast<int64>(Bytes.size()));

    int8 I8Out = 0;
    uint16 U16Out = 0;
    int32 I32Out = 0;
    uint64 U64Out = 0;
    float FOut = 1;
    double DOut = 0;
    bool bOut = false;
    // The stale text shows that loading an empty string clears the target.
    std::string AsciiOut, EmptyOut = "stale", WideOut;
    std::vector<uint8> BlobOut;
    std::vector<int32> NumbersOut;
    std::vector<std::string> NamesOut;
    FMemoryReader Reader(Bytes);
    Reader << I8Out << U16Out << I32Out << U64Out << FOut << DOut << bOut << AsciiOut << EmptyOut << WideOut << BlobOut
           << NumbersOut << NamesOut;
    ASSERT_FALSE(Reader.IsError());
    EXPECT_TRUE(Reader.AtEnd());
    EXPECT_EQ(I8Out, I8);
    EXPECT_EQ(U16Out, U16);
    EXPECT_EQ(I32Out, I32);
    EXPECT_EQ(U64Out, U64);
    EXPECT_TRUE(std::signbit(FOut));
    EXPECT_TRUE(std::isnan(DOut));
    EXPECT_TRUE(bOut);
    EXPECT_EQ(AsciiOut, Ascii);
    EXPECT_EQ(EmptyOut, "");
    EXPECT_EQ(WideOut, Wide);
    EXPECT_EQ(BlobOut, Blob);
    EXPECT_EQ(NumbersOut, Numbers);
    EXPECT_EQ(NamesOut, Names);
}

TEST(MemoryArchive, WritesTheDocumentedLayout)
{
    std::string Ascii = "ab";
    std::string Wide = "\xC3\xA9";
    std::string Empty;
    bool bFalse = false;
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes);
    Writer << Ascii << Wide << Empty << bFalse;
    // The sign of the length tells the encoding: positive counts bytes, negative counts UTF-16
    // units, both with the terminator. An empty string is a bare zero length, so the last row is
    // that length and one byte for the bool.
    EXPECT_EQ(Bytes, (std::vector<uint8>{3,    0,    0,    0,    'a',  'b', 0,    // ASCII with terminator
                                         0xFE, 0xFF, 0xFF, 0xFF, 0xE9, 0,   0, 0, // -2 UTF-16 units
                                         0,    0,    0,    0,    0}));

    // Overwrites from a seek, grows past the end, and appends with bSetOffset.
    uint16 Value = 0x0201;
    // The layout above is 20 bytes, so the two-byte value replaces byte 19 and adds byte 20, low
    // byte first.
    Writer.Seek(static_cast<int64>(Bytes.size()) - 1);
    Writer << Value;
    EXPECT_EQ(Bytes.size(), 21u);
    EXPECT_EQ(Bytes[19], 1);
    EXPECT_EQ(Bytes[20], 2);
    FMemoryWriter Appender(Bytes, false, true);
    uint8 Last = 9;
    Appender << Last;
    EXPECT_EQ(Bytes.size(), 22u);
    EXPECT_EQ(Bytes.back(), 9);
}

TEST(MemoryArchive, ReadsAnyNonZeroByteAsTrue)
{
    const uint8 Data[] = {0, 1, 2, 255};
    FMemoryReaderView Reader(Data, sizeof(Data));
    // Each flag starts as the opposite of what its byte should give, so a read that stores nothing
    // is noticed.
    bool bValues[4] = {true, false, false, false};
    for (bool& bValue : bValues)
    {
        Reader << bValue;
    }
    EXPECT_FALSE(bValues[0]);
    EXPECT_TRUE(bValues[1] && bValues[2] && bValues[3]);
}

TEST(MemoryArchive, ReadPastTheEndSetsTheErrorAndYieldsZeros)
{
    const std::vector<uint8> Bytes{1, 2, 3};
    FMemoryReader Reader(Bytes);
    int32 Value = -1;
    Reader << Value;
    EXPECT_TRUE(Reader.IsError());
    EXPECT_EQ(Value, 0);
    // The three bytes present are not consumed in part; the position stays where the read began.
    EXPECT_EQ(Reader.Tell(), 0);

    // Bytes are there, but an archive in error no longer reads them.
    uint8 Byte = 7;
    Reader << Byte;
    EXPECT_EQ(Byte, 0);

    FMemoryReader Seeker(Bytes);
    // One past the size of three: the seek is refused and the position does not move.
    Seeker.Seek(4);
    EXPECT_TRUE(Seeker.IsError());
    EXPECT_EQ(Seeker.Tell(), 0);
}

TEST(MemoryArchive, RefusesCountsLargerThanTheBytesLeft)
{
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Bytes;
    };
    // Three UTF-16 units need six bytes where four are left. The most negative int32 has no
    // positive counterpart, so negating it to get a count would overflow. In the cases without a
    // terminator all the bytes are there, but the last unit is not zero.
    const FCase StringCases[] = {
        {"ascii longer than data", Concat(Int32Bytes(5), {'a', 'b', 0})},
        {"huge ascii", Int32Bytes(std::numeric_limits<int32>::max())},
        {"utf16 longer than data", Concat(Int32Bytes(-3), {'a', 0, 0, 0})},
        {"most negative length", Concat(Int32Bytes(std::numeric_limits<int32>::min()), {0, 0, 0, 0})},
        {"ascii without terminator", Concat(Int32Bytes(2), {'a', 'b'})},
        {"utf16 without terminator", Concat(Int32Bytes(-1), {'a', 0})},
        {"truncated length", {1, 0}},
    };
    for (const FCase& Case : StringCases)
    {
        FMemoryReader Reader(Case.Bytes);
        std::string Value = "stale";
        Reader << Value;
        EXPECT_TRUE(Reader.IsError()) << Case.Name;
        EXPECT_EQ(Value, "") << Case.Name;
    }

    const FCase ArrayCases[] = {
        {"bytes", Concat(Int32Bytes(4), {1, 2, 3})},
        {"negative count", Concat(Int32Bytes(-1), {1, 2, 3})},
        {"huge count", Int32Bytes(std::numeric_limits<int32>::max())},
    };
    for (const FCase& Case : ArrayCases)
    {
        FMemoryReader Reader(Case.Bytes);
        std::vector<uint8> Value{9};
        Reader << Value;
        EXPECT_TRUE(Reader.IsError()) << Case.Name;
        EXPECT_TRUE(Value.empty()) << Case.Name;
    }

    // The floor is the element's smallest encoding: three int32 cannot fit in eight bytes, nor
    // three strings in eight bytes.
    const std::vector<uint8> EightLeft = Concat(Int32Bytes(3), std::vector<uint8>(8, 0));
    // Either array needs at least twelve bytes: an int32 takes four, and so does an empty string,
    // being a bare length.
    FMemoryReader IntReader(EightLeft);
    std::vector<int32> Ints;
    IntReader << Ints;
    EXPECT_TRUE(IntReader.IsError());
    FMemoryReader StringReader(EightLeft);
    std::vector<std::string> Strings;
    StringReader << Strings;
    EXPECT_TRUE(StringReader.IsError());
}

TEST(MemoryArchive, WidensOneByteStringsFromLatin1)
{
    // A positive length means one byte per character, so 0xE9 is U+00E9 and becomes two bytes in
    // UTF-8.
    const std::vector<uint8> Bytes = Concat(Int32Bytes(3), {'a', 0xE9, 0});
    FMemoryReader Reader(Bytes);
    std::string Value;
    Reader << Value;
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Value, "a\xC3\xA9");
}
