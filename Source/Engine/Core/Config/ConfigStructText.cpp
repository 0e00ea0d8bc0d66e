/*
 * Turns struct text such as (A=1,B="x") into a list of fields and back, with typed reads and
 * writes by field name. Parsing is one left-to-right pass of FStructTextParser, whose helpers
 * share the cursor Position; ParseConfigStructText wraps it and hands out either the complete list
 * or an empty one. FConfigStructText keeps that list: its getters find a field and convert its
 * text with the shared config value rules, and its setters go through SetField.
 * WriteConfigStructText chooses the quoting from the kind stored with each field, so a value
 * normally keeps the form it was read in.
 */
#include "Core/Config/ConfigStructText.h"

#include "Core/Config/ConfigValueParsing.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"

namespace
{
bool IsStructWhitespace(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}

// Good for one Parse call, since Position is not reset. It only views the caller's text, which has
// to outlive it. A helper that succeeds leaves Position just past what it took; one that fails
// leaves it at the character the error should name.
class FStructTextParser
{
public:
    explicit FStructTextParser(std::string_view InText) : Text(InText) {}

    bool Parse(std::vector<FConfigStructField>& OutFields, std::string& OutError)
    {
        SkipWhitespace();
        if (!Consume('('))
        {
            return Fail(OutError, "expected '('");
        }
        SkipWhitespace();
        // An immediate ')' is an empty struct. Testing for it before the loop lets the loop demand
        // a field after every comma, so (A=1,) fails with "expected a field name" at character 6.
        if (!Consume(')'))
        {
            while (true)
            {
                FConfigStructField Field;
                if (!ParseField(Field, OutError))
                {
                    return false;
                }
                OutFields.push_back(std::move(Field));
                SkipWhitespace();
                if (Consume(')'))
                {
                    break;
                }
                if (!Consume(','))
                {
                    return Fail(OutError, "expected ',' or ')'");
                }
            }
        }
        SkipWhitespace();
        // Only whitespace may follow the closing parenthesis: (A=1)B fails at character 6.
        if (Position != Text.size())
        {
            return Fail(OutError, "unexpected text after ')'");
        }
        return true;
    }

private:
    bool ParseField(FConfigStructField& OutField, std::string& OutError)
    {
        SkipWhitespace();
        const size_t NameStart = Position;
        // A name also ends at whitespace, so it cannot contain a space: in (My Key=1) the name is
        // My, and the missing '=' is reported at the K.
        while (Position < Text.size() && !IsStructWhitespace(Text[Position]) &&
               std::string_view("=,()\"").find(Text[Position]) == std::string_view::npos)
        {
            ++Position;
        }
        if (Position == NameStart)
        {
            return Fail(OutError, "expected a field name");
        }
        OutField.Name = Text.substr(NameStart, Position - NameStart);
        SkipWhitespace();
        if (!Consume('='))
        {
            return Fail(OutError, "expected '=' after a field name");
        }
        SkipWhitespace();
        // The first character of the value decides its kind. When it is neither a quote nor a
        // parenthesis, Kind keeps its default, Bare.
        if (Peek('"'))
        {
            OutField.Kind = EConfigStructValueKind::Quoted;
            return ParseQuoted(OutField.Value, OutError);
        }
        if (Peek('('))
        {
            OutField.Kind = EConfigStructValueKind::Nested;
            return ParseNested(OutField.Value, OutError);
        }
        const size_t ValueStart = Position;
        while (Position < Text.size() && Text[Position] != ',' && Text[Position] != ')')
        {
            // Treating these as errors keeps a value like Foo(1) from being cut at its own ')' and
            // accepted as "Foo(1".
            if (Text[Position] == '(' || Text[Position] == '"')
            {
                return Fail(OutError, "unexpected '(' or '\"' inside an unquoted value");
            }
            ++Position;
        }
        // The value may be empty: (A=,B=2) gives A an empty bare value.
        OutField.Value = TrimConfigWhitespace(Text.substr(ValueStart, Position - ValueStart));
        return true;
    }

    // Works in two steps: it first finds the closing quote while copying the text with its escapes
    // intact, then unescapes the copy. For "a\"b" the copy is a\"b and the value a"b.
    bool ParseQuoted(std::string& OutValue, std::string& OutError)
    {
        const size_t Opening = Position++;
        std::string Escaped;
        while (Position < Text.size() && Text[Position] != '"')
        {
            // Copies a backslash and the character after it as a pair, so an escaped quote does
            // not end the value, while in "C:\\" the second backslash is used up and the last
            // quote does end it.
            if (Text[Position] == '\\' && Position + 1 < Text.size())
            {
                Escaped += Text[Position++];
            }
            Escaped += Text[Position++];
        }
        if (Position >= Text.size())
        {
            // Reports the opening quote, not the end of the text where the search gave up.
            Position = Opening;
            return Fail(OutError, "unterminated quoted value");
        }
        ++Position;
        OutValue = UnescapeConfigString(Escaped);
        return true;
    }

    // Finds the matching ')' by counting depth and keeps the raw text. For ((X=1),(X=2)) the depth
    // runs 1, 2, 1, 2, 1, 0. The contents are not checked here; a reader has to parse the stored
    // text again.
    bool ParseNested(std::string& OutValue, std::string& OutError)
    {
        const size_t Opening = Position;
        int32 Depth = 0;
        // Parentheses inside quotes are text and must not change the depth, as in (Name="a)b").
        bool bInQuotes = false;
        for (; Position < Text.size(); ++Position)
        {
            const char Character = Text[Position];
            if (bInQuotes)
            {
                if (Character == '\\')
                {
                    // Steps over the escaped character so that \" does not close the quotes. This
                    // may move past the end of the text, which the loop condition then catches.
                    ++Position;
                }
                else if (Character == '"')
                {
                    bInQuotes = false;
                }
            }
            else if (Character == '"')
            {
                bInQuotes = true;
            }
            else if (Character == '(')
            {
                ++Depth;
            }
            else if (Character == ')' && --Depth == 0)
            {
                ++Position;
                OutValue = Text.substr(Opening, Position - Opening);
                return true;
            }
        }
        Position = Opening;
        return Fail(OutError, "unbalanced parentheses in a nested value");
    }

    void SkipWhitespace()
    {
        while (Position < Text.size() && IsStructWhitespace(Text[Position]))
        {
            ++Position;
        }
    }

    bool Peek(char Expected) const { return Position < Text.size() && Text[Position] == Expected; }

    bool Consume(char Expected)
    {
        if (!Peek(Expected))
        {
            return false;
        }
        ++Position;
        return true;
    }

    // Returns false so that callers can write "return Fail(...)". Position counts from 0, the
    // reported character from 1.
    bool Fail(std::string& OutError, const char* What) const
    {
        OutError = Printf("Struct text: %s at character %zu", What, Position + 1);
        return false;
    }

    std::string_view Text;
    size_t Position = 0;
};

// True when a bare value would be cut short, rejected or trimmed on reading. Backslashes do not
// matter, because bare text is never unescaped. An empty value needs no quotes.
bool BareValueNeedsQuotes(std::string_view Value)
{
    return Value.find_first_of(",()\"") != std::string_view::npos || TrimConfigWhitespace(Value) != Value;
}
} // namespace

bool ParseConfigStructText(std::string_view Text, std::vector<FConfigStructField>& OutFields, std::string& OutError)
{
    OutFields.clear();
    if (!FStructTextParser(Text).Parse(OutFields, OutError))
    {
        // Drops the fields read before the error, so a caller never sees half a struct.
        OutFields.clear();
        return false;
    }
    return true;
}

std::string WriteConfigStructText(std::span<const FConfigStructField> Fields)
{
    std::string Text = "(";
    for (const FConfigStructField& Field : Fields)
    {
        // Anything beyond the opening parenthesis means a field was already written, because each
        // one adds at least its '='.
        if (Text.size() > 1)
        {
            Text += ',';
        }
        Text += Field.Name + '=';
        // Nested text is written as stored, since quoting would turn it into a string. A bare a,b
        // becomes "a,b" and will come back with the kind Quoted.
        const bool bQuote = Field.Kind == EConfigStructValueKind::Quoted ||
                            (Field.Kind == EConfigStructValueKind::Bare && BareValueNeedsQuotes(Field.Value));
        Text += bQuote ? '"' + EscapeConfigString(Field.Value) + '"' : Field.Value;
    }
    return Text + ')';
}

// The pointer leads into the Fields vector, so a later Parse or an appending setter can invalidate
// it.
const FConfigStructField* FConfigStructText::FindField(std::string_view Name) const
{
    for (const FConfigStructField& Field : Fields)
    {
        if (EqualsIgnoreCase(Field.Name, Name))
        {
            return &Field;
        }
    }
    return nullptr;
}

// Returns the stored text whatever the kind: a quoted value is already unescaped, a nested one
// still has its parentheses.
bool FConfigStructText::GetString(std::string_view Name, std::string& OutValue) const
{
    const FConfigStructField* Field = FindField(Name);
    if (!Field)
    {
        return false;
    }
    OutValue = Field->Value;
    return true;
}

// Like the other typed getters, ignores the field's kind, so bShift="True" reads the same as
// bShift=True.
bool FConfigStructText::GetBool(std::string_view Name, bool& OutValue) const
{
    const FConfigStructField* Field = FindField(Name);
    return Field && ParseConfigBool(Field->Value, OutValue);
}

bool FConfigStructText::GetInt(std::string_view Name, int32& OutValue) const
{
    const FConfigStructField* Field = FindField(Name);
    return Field && ParseConfigInt32(Field->Value, OutValue);
}

bool FConfigStructText::GetFloat(std::string_view Name, float& OutValue) const
{
    const FConfigStructField* Field = FindField(Name);
    return Field && ParseConfigFloat(Field->Value, OutValue);
}

// A replaced field keeps its position and the spelling of its name; only value and kind change.
// Later fields of the same name stay, but lookups do not reach them.
void FConfigStructText::SetField(std::string_view Name, std::string_view Value, EConfigStructValueKind Kind)
{
    for (FConfigStructField& Field : Fields)
    {
        if (EqualsIgnoreCase(Field.Name, Name))
        {
            Field.Value = Value;
            Field.Kind = Kind;
            return;
        }
    }
    Fields.push_back({std::string(Name), std::string(Value), Kind});
}

void FConfigStructText::SetString(std::string_view Name, std::string_view Value)
{
    SetField(Name, Value, EConfigStructValueKind::Quoted);
}

void FConfigStructText::SetBare(std::string_view Name, std::string_view Value)
{
    SetField(Name, Value, EConfigStructValueKind::Bare);
}

// RawText must bring its own balanced parentheses, because it is written without quoting or
// checks.
void FConfigStructText::SetNested(std::string_view Name, std::string_view RawText)
{
    SetField(Name, RawText, EConfigStructValueKind::Nested);
}

void FConfigStructText::SetBool(std::string_view Name, bool bValue)
{
    SetBare(Name, FormatConfigBool(bValue));
}

void FConfigStructText::SetInt(std::string_view Name, int32 Value)
{
    SetBare(Name, std::to_string(Value));
}

void FConfigStructText::SetFloat(std::string_view Name, float Value)
{
    SetBare(Name, FormatConfigFloat(Value));
}
