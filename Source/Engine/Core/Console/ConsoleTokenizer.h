#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a console line on spaces and tabs; double quotes group a token and are removed ("" is
// an empty token). An unclosed quote runs to the end of the line.
std::vector<std::string> TokenizeConsoleLine(std::string_view Line);

// The text after the first token, trimmed, as typed (quotes kept).
std::string_view GetConsoleLineRemainder(std::string_view Line);

// Splits a command list on ';' and ',' outside double quotes and parentheses; parts are trimmed
// and empty ones dropped.
std::vector<std::string> SplitConsoleCommandList(std::string_view Commands);
