/*
 * Checks the JSON reader for part adjustments and the lookups on its result. A successful parse
 * stores the parts and clears the error text; a failed one sets the message and leaves the target
 * untouched. Figures and parts are then found by name regardless of case, with null for one that
 * is absent.
 */
#include "OriginalData/Figures/FigureAdjustments.h"

#include <gtest/gtest.h>

namespace
{
// Wraps the JSON of one part as Blonde/head in an otherwise valid file, so a case built with it
// can fail on that part alone.
std::string MakeFile(std::string_view Part)
{
    return std::string(R"({"version": 1, "figures": {"Blonde": {"head": )") + std::string(Part) + "}}}";
}
} // namespace

TEST(FigureAdjustmentsTest, ReadsPartsByFigureIgnoringCase)
{
    // Offsets of 10000 either way and scales of 0.01 and 100 must still be accepted.
    const std::string Text = R"({
        "version": 1, "comment": "ignored",
        "figures": {
            "Blonde": {"head": {"visible": false, "offset": [1, -2.5, 3], "scale": [100, 100, 100], "note": 1},
                       "HEAD": {"offset": [10000, -10000, 0], "scale": [0.01, 1, 2]}},
            "Ranger": {}
        }})";
    FFigureAdjustments Adjustments;
    std::string Error = "stale";
    ASSERT_TRUE(ParseFigureAdjustments(Text, Adjustments, Error)) << Error;
    EXPECT_EQ(Error, "");
    const FFigurePartAdjustmentMap* const Blonde = FFigureAdjustments::FindFigure(Adjustments, "BLONDE");
    ASSERT_NE(Blonde, nullptr);
    const FFigurePartAdjustment* const Head = FFigureAdjustments::FindPart(*Blonde, "Head");
    ASSERT_NE(Head, nullptr);
    // The first entry sets visible to false and the second leaves it out, so true shows that the
    // later entry replaces the earlier one whole instead of merging with it.
    EXPECT_TRUE(Head->bVisible) << "a part name given twice keeps the last entry";
    EXPECT_EQ(Head->Offset, FVector(10000, -10000, 0));
    EXPECT_EQ(Head->Scale, FVector(0.01, 1, 2));
    EXPECT_EQ(FFigureAdjustments::FindPart(*Blonde, "legs"), nullptr);
    EXPECT_EQ(FFigureAdjustments::FindFigure(Adjustments, "Ranger"), nullptr) << "created on its first part";
    EXPECT_EQ(FFigureAdjustments::FindFigure(Adjustments, "Nobody"), nullptr);

    ASSERT_TRUE(ParseFigureAdjustments(MakeFile(R"({"visible": false, "offset": [0,0,0], "scale": [1,1,1]})"),
                                       Adjustments, Error));
    EXPECT_FALSE(
        FFigureAdjustments::FindPart(*FFigureAdjustments::FindFigure(Adjustments, "blonde"), "head")->bVisible);
}

TEST(FigureAdjustmentsTest, TheFirstFailureRejectsTheWholeFile)
{
    const std::string Header = "Expected figure adjustments version 1 and a figures object.";
    const std::string OffsetScale = "Invalid offset/scale for Blonde/head.";
    // Version must be the number 1, so true is refused. A part may omit visible but not offset or
    // scale, and values just past the limits, 100.5 and 10000.5, are refused.
    const std::pair<std::string, std::string> Cases[] = {
        {R"({"version": 2, "figures": {}})", Header},
        {R"({"version": true, "figures": {}})", Header},
        {R"({"version": 1})", Header},
        {R"({"version": 1, "figures": []})", Header},
        {"[1]", Header},
        {"not json", Header},
        {R"({"version": 1, "figures": {"Blonde": 3}})", "Invalid figure object."},
        {MakeFile("[]"), "Invalid part object."},
        {MakeFile(R"({"visible": "false", "offset": [0,0,0], "scale": [1,1,1]})"),
         "Part visibility must be true or false."},
        {MakeFile(R"({"visible": false})"), OffsetScale},
        {MakeFile(R"({"offset": [0,0,0], "scale": [1,1,0]})"), OffsetScale},
        {MakeFile(R"({"offset": [0,0,0], "scale": [1,1,100.5]})"), OffsetScale},
        {MakeFile(R"({"offset": [0,0,10000.5], "scale": [1,1,1]})"), OffsetScale},
        {MakeFile(R"({"offset": [0,0], "scale": [1,1,1]})"), OffsetScale},
        {MakeFile(R"({"offset": [0,0,"1"], "scale": [1,1,1]})"), OffsetScale},
    };
    for (const auto& [Text, Message] : Cases)
    {
        FFigureAdjustments Adjustments;
        // The entry put in beforehand exposes a parser that clears or half fills its target before
        // it fails.
        Adjustments.PartsByFigure["Kept"]["part"] = FFigurePartAdjustment();
        std::string Error;
        EXPECT_FALSE(ParseFigureAdjustments(Text, Adjustments, Error)) << Text;
        EXPECT_EQ(Error, Message) << Text;
        EXPECT_EQ(Adjustments.PartsByFigure.size(), 1u) << "left as it was: " << Text;
    }
}

TEST(FigureAdjustmentsTest, WithoutTheFileNothingIsAdjusted)
{
    // The test environment ships no Config/FigureAdjustments.json.
    const FFigureAdjustments& Adjustments = GetFigureAdjustments();
    EXPECT_TRUE(Adjustments.PartsByFigure.empty());
    // Both calls must give the same object, so a reference to it can be kept.
    EXPECT_EQ(&GetFigureAdjustments(), &Adjustments);
}
