#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Utf.h"

#include <gtest/gtest.h>

#include <unordered_map>

TEST(CaseRules, FoldsAsciiOnlyAndComparesByLowerCase)
{
    EXPECT_TRUE(EqualsIgnoreCase("Vyr3d1.QRL", "vyr3d1.qrl"));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    // Multi-byte UTF-8 is compared exactly: no locale folding of non-ASCII letters.
    EXPECT_FALSE(EqualsIgnoreCase("\xC3\xA9", "\xC3\x89"));
    EXPECT_TRUE(StartsWithIgnoreCase("CityRender_1", "cityrender"));
    EXPECT_TRUE(EndsWithIgnoreCase("City.UX2", ".ux2"));
    EXPECT_TRUE(ContainsIgnoreCase("/Game/CityRender", "cityrender"));
    EXPECT_EQ(FindIgnoreCase("aXbX", "x", 2), 3u);
    // '_' sits between upper and lower case letters; comparing lower-cased puts it before 'a'.
    EXPECT_LT(CompareIgnoreCase("_", "A"), 0);
    EXPECT_LT(CompareIgnoreCase("my_city", "mycity"), 0);
    EXPECT_LT(CompareIgnoreCase("a", "B"), 0);
}

TEST(CaseRules, HashMapKeysIgnoreCase)
{
    std::unordered_map<std::string, int, FCaseFoldHash, FCaseFoldEqual> Map;
    Map["Heli"] = 1;
    EXPECT_EQ(Map.count("HELI"), 1u);
    EXPECT_EQ(FCaseFoldHash{}("heli"), FCaseFoldHash{}("HeLi"));
}

TEST(Utf, RoundTripsAndReplacesMalformedInput)
{
    const std::string Text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x81"; // A, e-acute, euro sign, helicopter emoji
    const std::u16string Wide = Utf8ToUtf16(Text);
    EXPECT_EQ(Wide.size(), 5u);
    EXPECT_EQ(CountUtf16Units(Text), 5);
    EXPECT_EQ(Utf16ToUtf8(Wide), Text);
    EXPECT_FALSE(IsSevenBitAscii(Text));
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD")); // overlong '/'
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
