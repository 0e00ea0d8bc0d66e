/*
 * Cuts console text into commands and commands into tokens, in single passes that track whether
 * the position is inside double quotes. A list is split into command lines first, and each line is
 * tokenized afterwards, so the splitter keeps the quotes that the tokenizer later removes.
 */
#include "Core/Console/ConsoleTokenizer.h"

#include "Core/Config/ConfigValueParsing.h"

namespace
{
bool IsTokenSeparator(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}
} // namespace

std::vector<std::string> TokenizeConsoleLine(std::string_view Line)
{
    std::vector<std::string> Tokens;
    size_t Index = 0;
    while (Index < Line.size())
    {
        while (Index < Line.size() && IsTokenSeparator(Line[Index]))
        {
            ++Index;
        }
        // Trailing whitespace ends here; without this check it would add an empty last token.
        if (Index >= Line.size())
        {
            break;
        }
        std::string Token;
        bool bInQuotes = false;
        while (Index < Line.size() && (bInQuotes || !IsTokenSeparator(Line[Index])))
        {
            // Quotes switch the mode anywhere in a token and do not end it, so a"b c"d becomes the
            // single token ab cd.
            if (Line[Index] == '"')
            {
                bInQuotes = !bInQuotes;
            }
            else
            {
                Token += Line[Index];
            }
            ++Index;
        }
        Tokens.push_back(std::move(Token));
    }
    return Tokens;
}

// Steps over the first token by the tokenizer's quote rule, so both agree on where it ends. The
// result is a view into the caller's text and is valid only as long as that text.
std::string_view GetConsoleLineRemainder(std::string_view Line)
{
    Line = TrimConfigWhitespace(Line);
    bool bInQuotes = false;
    size_t Index = 0;
    while (Index < Line.size() && (bInQuotes || !IsTokenSeparator(Line[Index])))
    {
        if (Line[Index] == '"')
        {
            bInQuotes = !bInQuotes;
        }
        ++Index;
    }
    return TrimConfigWhitespace(Line.substr(Index));
}

std::vector<std::string> SplitConsoleCommandList(std::string_view Commands)
{
    std::vector<std::string> Parts;
    std::string Current;
    bool bInQuotes = false;
    int32_t ParenthesisDepth = 0;
    const auto FinishPart = [&]
    {
        // Trimmed is a view into Current, so it has to be copied into Parts before Current is
        // cleared.
        const std::string_view Trimmed = TrimConfigWhitespace(Current);
        if (!Trimmed.empty())
        {
            Parts.emplace_back(Trimmed);
        }
        Current.clear();
    };
    for (const char Character : Commands)
    {
        if (Character == '"')
        {
            bInQuotes = !bInQuotes;
        }
        else if (!bInQuotes && Character == '(')
        {
            ++ParenthesisDepth;
        }
        else if (!bInQuotes && Character == ')' && ParenthesisDepth > 0)
        {
            --ParenthesisDepth;
        }
        else if (!bInQuotes && ParenthesisDepth == 0 && (Character == ';' || Character == ','))
        {
            FinishPart();
            continue;
        }
        Current += Character;
    }
    FinishPart();
    return Parts;
}
