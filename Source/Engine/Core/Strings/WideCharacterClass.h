#pragma once

// Letters, digits, white space and control characters of every script, told by the C library's
// wide-character tables of a UTF-8 locale object made once. The process locale is never read or
// changed, so the answers are the same whatever the player's environment says. Without any UTF-8
// locale installed the answers fall back to the C locale's ASCII classes.
bool IsWideAlphaNumeric(char32_t Codepoint);
bool IsWideWhitespace(char32_t Codepoint);
bool IsWideControl(char32_t Codepoint);
bool IsWideUpper(char32_t Codepoint);
