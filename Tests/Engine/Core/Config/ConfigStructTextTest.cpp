/*
 * Covers the parenthesised Name=Value text used for structs, in both directions. Parsing splits
 * the text into ordered fields, each with a kind that says whether its value was quoted, bare or
 * nested; writing follows those kinds but quotes a bare value that would not read back. Malformed
 * text gives one error with a position, and no fields.
 */
#include "Core/Config/ConfigStructText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using EKind = EConfigStructValueKind;

TEST(ConfigStructText, ParsesQuotedBareAndNestedFields)
{
    struct FCase
    {
        const char* Text;
        std::vector<FConfigStructField> Fields;
    };
    // Nested text is kept raw with its parentheses, so (X=1,Y=(2)) stays one value. Inside quotes
    // a parenthesis or comma is plain text and a backslash escapes; in a bare path the backslash
    // is literal.
    const FCase Cases[] = {
        {"(ActionName=\"X\",Key=SpaceBar)", {{"ActionName", "X", EKind::Quoted}, {"Key", "SpaceBar", EKind::Bare}}},
        {" ( ActionName = \"Say \\\"hi\\\", \\\\ (ok)\" , bShift = False ) ",
         {{"ActionName", "Say \"hi\", \\ (ok)", EKind::Quoted}, {"bShift", "False", EKind::Bare}}},
        {"(Offset=(X=1,Y=(2)),Name=\"a)\")", {{"Offset", "(X=1,Y=(2))", EKind::Nested}, {"Name", "a)", EKind::Quoted}}},
        {"(Empty=,Path=C:\\Games\\Heli)", {{"Empty", "", EKind::Bare}, {"Path", "C:\\Games\\Heli", EKind::Bare}}},
        {"()", {}},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<FConfigStructField> Fields;
        std::string Error;
        EXPECT_TRUE(ParseConfigStructText(Case.Text, Fields, Error)) << Case.Text << ": " << Error;
        EXPECT_EQ(Fields, Case.Fields) << Case.Text;

        // Written back, the text parses to the same fields.
        std::vector<FConfigStructField> Reparsed;
        EXPECT_TRUE(ParseConfigStructText(WriteConfigStructText(Fields), Reparsed, Error)) << Case.Text;
        EXPECT_EQ(Reparsed, Case.Fields) << Case.Text;
    }
}

TEST(ConfigStructText, MalformedTextNamesWhatWasExpectedAndWhere)
{
    struct FCase
    {
        const char* Text;
        const char* Error;
    };
    // Positions count from 1. An unclosed quote or nested value is reported where it opened: in
    // the second case the quote is character 13. Text that ends too soon is reported one past its
    // end, so (A=1 with its four characters gives 5.
    const FCase Cases[] = {
        {"ActionName=\"X\"", "Struct text: expected '(' at character 1"},
        {"(ActionName=\"X", "Struct text: unterminated quoted value at character 13"},
        {"(ActionName \"X\")", "Struct text: expected '=' after a field name at character 13"},
        {"(=1)", "Struct text: expected a field name at character 2"},
        {"(A=\"1\" B=2)", "Struct text: expected ',' or ')' at character 8"},
        {"(A=1", "Struct text: expected ',' or ')' at character 5"},
        {"(A=(1,2)", "Struct text: expected ',' or ')' at character 9"},
        {"(A=(1", "Struct text: unbalanced parentheses in a nested value at character 4"},
        {"(A=1) trailing", "Struct text: unexpected text after ')' at character 7"},
        {"(A=x\"y\")", "Struct text: unexpected '(' or '\"' inside an unquoted value at character 5"},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<FConfigStructField> Fields;
        std::string Error;
        EXPECT_FALSE(ParseConfigStructText(Case.Text, Fields, Error)) << Case.Text;
        EXPECT_EQ(Error, Case.Error) << Case.Text;
        EXPECT_TRUE(Fields.empty()) << Case.Text;
    }
}

TEST(ConfigStructText, TypedAccessAndWritingQuotesWhatNeedsIt)
{
    FConfigStructText Struct;
    std::string Error;
    ASSERT_TRUE(Struct.Parse("(ActionName=\"Fire\",Key=SpaceBar,bShift=True,Scale=0.5)", Error));
    bool bShift = false;
    float Scale = 0.0f;
    // The odd start value shows that a failed GetInt does not write to its output.
    int32 Unparsed = 7;
    EXPECT_TRUE(Struct.GetBool("bshift", bShift));
    EXPECT_TRUE(bShift);
    EXPECT_TRUE(Struct.GetFloat("Scale", Scale));
    EXPECT_EQ(Scale, 0.5f);
    EXPECT_FALSE(Struct.GetInt("Key", Unparsed));
    EXPECT_EQ(Unparsed, 7);

    Struct.SetBool("bShift", false);
    // Written bare, the comma would end the field, so the value goes out in quotes. Changed fields
    // keep their places, while Offset and Label are new and go at the end.
    Struct.SetBare("Key", "Left, Right");
    Struct.SetNested("Offset", "(X=1,Y=2)");
    Struct.SetString("Label", "");
    EXPECT_EQ(Struct.ToString(), "(ActionName=\"Fire\",Key=\"Left, Right\",bShift=False,Scale=0.5,Offset=(X=1,Y=2),"
                                 "Label=\"\")");
}
