/*
 * Checks how the flap layout is read from JSON text and written back. Parse wraps ParseFlapLayout
 * for texts that have to be accepted, and the tests then look into the global scale and the two
 * maps of offsets and scales, keyed by element name. One test covers defaults and bounds, one
 * sends a layout through WriteFlapLayout and back, and the last feeds refused texts, then texts
 * right at the limits.
 */
#include "UI/Cockpit/Flaps/VertigyroFlapLayoutFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives 7 for whatever name it is asked, so a 7 read back can only have come from this callback.
FVector2D NoDefaultScale(std::string_view)
{
    return FVector2D(7.0, 7.0);
}

// A refusal is reported with its reason but does not stop the test: the caller still gets the
// layout as ParseFlapLayout left it.
FVertigyroFlapLayout Parse(const std::string& Text)
{
    FVertigyroFlapLayout Layout;
    std::string Reason;
    EXPECT_TRUE(ParseFlapLayout(Text, Layout, Reason)) << Reason;
    return Layout;
}
} // namespace

TEST(VertigyroFlapLayoutFileTest, MembersGiveOffsetsAndScalesWithTheirOwnDefaultsAndBounds)
{
    const FVertigyroFlapLayout Layout = Parse(R"({
        "GlobalScale": 0.3,
        "Button_Megaphone": {"x": 2},
        "CanisterLamp_1": {"x": -3.5, "y": null, "scaleX": 0.5, "scaleY": "big"},
        "Far": {"x": 1e9, "y": -1e9, "scaleX": 0.001, "scaleY": 500},
        "globalscale": {"x": 4},
        "NotAnObject": 5,
        "Unknown_Thing": {"y": 1, "extra": true}
    })");
    ASSERT_TRUE(Layout.GlobalScale);
    EXPECT_DOUBLE_EQ(*Layout.GlobalScale, 0.3);
    // The file's element replaces the built-in offset and scale: missing values are 0 and 1.
    EXPECT_EQ(Layout.Offsets.at("button_megaphone"), FVector2D(2.0, 0.0));
    // The offset was looked up in lower case and the scale as written; both are found because
    // names match without regard to case.
    EXPECT_EQ(Layout.Scales.at("Button_Megaphone"), FVector2D(1.0, 1.0));
    // A value that is not a number counts as missing.
    EXPECT_EQ(Layout.Offsets.at("CanisterLamp_1"), FVector2D(-3.5, 0.0));
    EXPECT_EQ(Layout.Scales.at("CanisterLamp_1"), FVector2D(0.5, 1.0));
    // Offsets are held to 10000 either way and scales to 0.05 through 20, so 1e9 becomes 10000 and
    // 0.001 becomes 0.05.
    EXPECT_EQ(Layout.Offsets.at("Far"), FVector2D(10000.0, -10000.0));
    EXPECT_EQ(Layout.Scales.at("Far"), FVector2D(0.05, 20.0));
    EXPECT_EQ(Layout.Offsets.at("Unknown_Thing"), FVector2D(0.0, 1.0));
    EXPECT_EQ(Layout.Offsets.count("GlobalScale"), 0u) << "GlobalScale in any case is not an element";
    EXPECT_EQ(Layout.Offsets.count("NotAnObject"), 0u);
    // Of the seven members, both spellings of GlobalScale and NotAnObject drop out.
    EXPECT_EQ(Layout.Offsets.size(), 4u);

    struct FGlobalCase
    {
        const char* Text;
        std::optional<double> Expected;
    };
    // The lower bound itself is refused: 0.1 gives no scale, 0.11 is taken. Too large a value is
    // cut instead, 50 to 10.
    const FGlobalCase Globals[] = {
        {R"({"GlobalScale": 0.1})", std::nullopt},  {R"({"GlobalScale": 0.11})", 0.11},
        {R"({"GlobalScale": 50})", 10.0},           {R"({"GlobalScale": "2"})", std::nullopt},
        {R"({"GlobalScale": null})", std::nullopt}, {R"({})", std::nullopt},
    };
    for (const FGlobalCase& Case : Globals)
    {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(Parse(Case.Text).GlobalScale, Case.Expected);
    }
}

TEST(VertigyroFlapLayoutFileTest, WriteThenReadGivesTheSameStoreAndSkipsScaleOnlyElements)
{
    FVertigyroFlapLayout::FElementVectors Offsets{{"Button_Megaphone", FVector2D(1.25, -0.5655175)},
                                                  {"Kept_Unknown", FVector2D(-3.0, 9999.5)}};
    // The first key differs in case from its offset's key and must still be joined with it.
    FVertigyroFlapLayout::FElementVectors Scales{{"button_megaphone", FVector2D(1.1, 0.79999995)},
                                                 {"Wheel_Only", FVector2D(2.0, 2.0)}};
    const std::string Text = WriteFlapLayout(1.768292, Offsets, Scales, &NoDefaultScale);
    const FVertigyroFlapLayout Read = Parse(Text);
    EXPECT_EQ(Read.GlobalScale, 1.768292);
    EXPECT_EQ(Read.Offsets, Offsets);
    EXPECT_EQ(Read.Scales.at("Button_Megaphone"), FVector2D(1.1, 0.79999995));
    EXPECT_EQ(Read.Scales.at("Kept_Unknown"), FVector2D(7.0, 7.0)) << "an offset without a scale takes the default";
    EXPECT_EQ(Read.Scales.count("Wheel_Only"), 0u) << "an element with only a scale is not written";
    EXPECT_LT(Text.find("GlobalScale"), Text.find("Button_Megaphone"));
}

TEST(VertigyroFlapLayoutFileTest, RefusedFilesLeaveTheLayoutEmptyWithAReason)
{
    std::string ManyMembers = "{";
    // The loop includes 512, which makes 513 members, one too many.
    for (int32 Index = 0; Index <= 512; ++Index)
    {
        ManyMembers += (Index ? ",\"E" : "\"E") + std::to_string(Index) + "\":{}";
    }
    ManyMembers += "}";
    struct FRefusal
    {
        const char* What;
        std::string Text;
        const char* Reason;
    };
    // The oversized text is valid JSON followed by spaces, so only its length can refuse it. In
    // the bad UTF-8 case, C3 needs a continuation byte and 28 is not one.
    const FRefusal Refusals[] = {
        {"too large", "{\"Button_Megaphone\":{\"x\":1}}" + std::string(256 * 1024, ' '), "larger than 256 KiB"},
        {"empty", "", "not UTF-8 JSON"},
        {"cut off", R"({"Button_Megaphone": {"x": 1)", "not UTF-8 JSON"},
        {"bad UTF-8", "{\"Button_\xC3\x28\": {\"x\": 1}}", "not UTF-8 JSON"},
        {"a number past double", R"({"Button_Megaphone": {"x": 1e400}})", "not UTF-8 JSON"},
        {"an array", R"([{"x": 1}])", "not a JSON object"},
        {"too many members", ManyMembers, "more than 512 members"},
        {"long name", "{\"" + std::string(129, 'N') + "\": {\"x\": 1}, \"GlobalScale\": 2}",
         "a member name longer than 128 bytes"},
    };
    for (const FRefusal& Case : Refusals)
    {
        SCOPED_TRACE(Case.What);
        FVertigyroFlapLayout Layout;
        // The stale entry shows that a refusal clears the layout and does not merely leave it
        // unfilled.
        Layout.Offsets["Stale"] = FVector2D(1.0, 1.0);
        std::string Reason;
        EXPECT_FALSE(ParseFlapLayout(Case.Text, Layout, Reason));
        EXPECT_EQ(Reason, Case.Reason);
        EXPECT_TRUE(Layout.Offsets.empty() && Layout.Scales.empty() && !Layout.GlobalScale);
    }
    // At the limits the file is still taken.
    EXPECT_EQ(Parse("{\"" + std::string(128, 'N') + "\": {\"x\": 1}}").Offsets.size(), 1u);
    // The most elements, with the global scale the writer adds beside them, still read back.
    std::string MostElements = "{\"GlobalScale\": 2";
    // With GlobalScale this makes 513 members, the count refused above, so the limit must leave
    // the global scale out.
    for (int32 Index = 0; Index < 512; ++Index)
    {
        MostElements += ",\"E" + std::to_string(Index) + "\":{\"x\": 1}";
    }
    MostElements += "}";
    FVertigyroFlapLayout Most;
    std::string Reason;
    EXPECT_TRUE(ParseFlapLayout(MostElements, Most, Reason)) << Reason;
    EXPECT_EQ(Most.Offsets.size(), 512u);
}
