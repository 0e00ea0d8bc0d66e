#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Case rules are explicit: every call site picks the comparison the data needs. All of these fold
// 7-bit ASCII letters only; bytes of multi-byte UTF-8 sequences compare exactly.

inline constexpr char ToUpperAscii(char Character)
{
    return (Character >= 'a' && Character <= 'z') ? static_cast<char>(Character - 'a' + 'A') : Character;
}

inline constexpr char ToLowerAscii(char Character)
{
    return (Character >= 'A' && Character <= 'Z') ? static_cast<char>(Character - 'A' + 'a') : Character;
}

std::string ToUpperAscii(std::string_view Text);
std::string ToLowerAscii(std::string_view Text);

bool EqualsIgnoreCase(std::string_view A, std::string_view B);
bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix);
bool EndsWithIgnoreCase(std::string_view Text, std::string_view Suffix);
bool ContainsIgnoreCase(std::string_view Text, std::string_view Needle);
// Position of the first match ignoring case, or std::string_view::npos.
std::size_t FindIgnoreCase(std::string_view Text, std::string_view Needle, std::size_t From = 0);
// Negative, zero or positive like strcmp, comparing lower-cased ASCII: the punctuation between
// the two letter ranges ([ \ ] ^ _ `) orders before letters.
int CompareIgnoreCase(std::string_view A, std::string_view B);

// Hash and comparators for containers whose keys ignore case.
struct FCaseFoldHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view Text) const;
};

struct FCaseFoldEqual
{
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const { return EqualsIgnoreCase(A, B); }
};

struct FCaseFoldLess
{
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const { return CompareIgnoreCase(A, B) < 0; }
};
