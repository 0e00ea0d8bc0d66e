#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

// Value rules shared by ini files, struct text and console variables. Surrounding whitespace is
// ignored; anything else that does not fit the type makes the parse fail and leaves the output
// untouched.

// True/False, Yes/No, On/Off (any letter case) or an integer (non-zero is true).
bool ParseConfigBool(std::string_view Text, bool& OutValue);
// Decimal with an optional sign, within int32 range.
bool ParseConfigInt32(std::string_view Text, int32& OutValue);
// Decimal or exponent form, optional sign and trailing 'f'; finite values only.
bool ParseConfigFloat(std::string_view Text, float& OutValue);
bool ParseConfigDouble(std::string_view Text, double& OutValue);

// "True" / "False", as the engine writes them.
const char* FormatConfigBool(bool bValue);
// The shortest text that reads back to the same value ("0.1", "3", "1e+20").
std::string FormatConfigFloat(float Value);
std::string FormatConfigDouble(double Value);

// Spaces, tabs, CR and LF trimmed from both ends.
std::string_view TrimConfigWhitespace(std::string_view Text);

// Backslash escapes inside quoted text: \" \\ \n \r \t. Any other backslash stays as written.
std::string EscapeConfigString(std::string_view Text);
std::string UnescapeConfigString(std::string_view Text);

// A value written "..." loses its quotes and escapes; any other value is returned as written.
std::string UnquoteConfigValue(std::string_view RawValue);
// Quotes the value when reading it back as written would change it: surrounding whitespace, a
// leading double quote, or a line break.
std::string QuoteConfigValueIfNeeded(std::string_view Value);
