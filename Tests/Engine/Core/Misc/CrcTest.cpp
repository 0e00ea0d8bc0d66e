#include "Core/Misc/Crc.h"
#include "Core/Misc/HashCombine.h"

#include <gtest/gtest.h>

TEST(Crc, StrihashFoldsUtf16UnitsUpperCasedWithoutFinalInversion)
{
    // Values from an independent reference of the same fold.
    EXPECT_EQ(FCrc::Strihash(""), 0u);
    EXPECT_EQ(FCrc::Strihash("A"), 0x5DBAD7F4u);
    EXPECT_EQ(FCrc::Strihash("FIXTURE CITY"), 0xBF2BBF7Fu);
    EXPECT_EQ(FCrc::Strihash("Fixture City"), 0xBF2BBF7Fu);
    // Only a to z change case; the high byte of a unit beyond Latin-1 is folded in too.
    EXPECT_EQ(FCrc::Strihash("Z\xC3\xBCrich"), 0xA984177Au);
    EXPECT_NE(FCrc::Strihash("\xC3\xBC"), FCrc::Strihash("\xC3\x9C"));
    EXPECT_EQ(FCrc::Strihash(u"MIXED"), FCrc::Strihash("mixed"));
}

TEST(HashCombine, TellsTheOrderAndEveryFieldApart)
{
    EXPECT_NE(HashCombine(1, 2), HashCombine(2, 1));
    EXPECT_NE(HashCombine(HashCombine(5, 0xFFFFFFFFu), 7), HashCombine(HashCombine(5, 0xFFFFFFFFu), 8));
    EXPECT_EQ(HashCombine(3, 4), HashCombine(3, 4));
}

TEST(Crc, MemCrc32MatchesTheReflectedIeeeCheckValues)
{
    EXPECT_EQ(FCrc::MemCrc32("", 0), 0u);
    EXPECT_EQ(FCrc::MemCrc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(FCrc::MemCrc32("a", 1), 0xE8B7BE43u);
}
