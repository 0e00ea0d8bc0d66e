#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

// Strings are UTF-8 everywhere; these convert where a count, cut or checksum is defined over
// UTF-16 code units. Malformed input becomes U+FFFD rather than failing.
std::u16string Utf8ToUtf16(std::string_view Utf8);
std::string Utf16ToUtf8(std::u16string_view Utf16);
// Code points, for text that is drawn or edited; each byte of a malformed sequence is one U+FFFD.
void Utf8ToCodepoints(std::string_view Utf8, std::u32string& OutCodepoints);
std::u32string Utf8ToCodepoints(std::string_view Utf8);
void AppendCodepointToUtf8(std::string& Out, char32_t Codepoint);
std::string CodepointsToUtf8(std::u32string_view Codepoints);
bool IsSevenBitAscii(std::string_view Text);
int32 CountUtf16Units(std::string_view Utf8);
// Appends one Latin-1 byte as UTF-8: bytes above 127 stand for U+0080..U+00FF, so text read from
// single-byte file fields is always valid UTF-8.
void AppendLatin1AsUtf8(std::string& Utf8, uint8 Character);
