#pragma once

#include <string_view>

// The C locale's white space: space, tab, line feed, carriage return, vertical tab, form feed.
constexpr bool IsAsciiWhitespace(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\n' || Character == '\r' || Character == '\v' ||
           Character == '\f';
}

// Text without the ASCII white space at either end.
constexpr std::string_view TrimAsciiWhitespace(std::string_view Text)
{
    while (!Text.empty() && IsAsciiWhitespace(Text.front()))
    {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsAsciiWhitespace(Text.back()))
    {
        Text.remove_suffix(1);
    }
    return Text;
}
