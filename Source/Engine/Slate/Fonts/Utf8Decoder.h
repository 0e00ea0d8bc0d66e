#pragma once

#include "Core/CoreTypes.h"

#include <string_view>
#include <vector>

// Code points of UTF-8 text as drawn: every malformed, overlong, surrogate or truncated sequence
// becomes one U+FFFD, so bad text shows a replacement mark instead of vanishing.
inline constexpr char32_t ReplacementCodepoint = 0xFFFD;
void DecodeUtf8Codepoints(std::string_view Text, std::vector<char32_t>& OutCodepoints);
