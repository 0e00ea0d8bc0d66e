/*
 * Compares, searches and hashes text with ASCII letter case folded away. The equality, prefix,
 * suffix and search functions all come down to CompareIgnoreCase, so they share one folding rule.
 * The hash folds by itself and has to stay in step with that rule, or containers keyed on it would
 * miss equal keys.
 */
#include "Core/Strings/CaseRules.h"

std::string ToUpperAscii(std::string_view Text)
{
    std::string Result(Text);
    for (char& Character : Result)
    {
        Character = ToUpperAscii(Character);
    }
    return Result;
}

std::string ToLowerAscii(std::string_view Text)
{
    std::string Result(Text);
    for (char& Character : Result)
    {
        Character = ToLowerAscii(Character);
    }
    return Result;
}

int CompareIgnoreCase(std::string_view A, std::string_view B)
{
    const std::size_t Common = A.size() < B.size() ? A.size() : B.size();
    for (std::size_t Index = 0; Index < Common; ++Index)
    {
        // Unsigned, so UTF-8 bytes of 0x80 and up order after ASCII even where char is signed.
        const unsigned char Left = static_cast<unsigned char>(ToLowerAscii(A[Index]));
        const unsigned char Right = static_cast<unsigned char>(ToLowerAscii(B[Index]));
        if (Left != Right)
        {
            return Left < Right ? -1 : 1;
        }
    }
    if (A.size() == B.size())
    {
        return 0;
    }
    // With the common part equal, the shorter text comes first: "ab" before "ABC".
    return A.size() < B.size() ? -1 : 1;
}

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && CompareIgnoreCase(A, B) == 0;
}

bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size() && EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix);
}

bool EndsWithIgnoreCase(std::string_view Text, std::string_view Suffix)
{
    // The size test must come first, as the unsigned subtraction would wrap for a longer suffix.
    return Text.size() >= Suffix.size() && EqualsIgnoreCase(Text.substr(Text.size() - Suffix.size()), Suffix);
}

std::size_t FindIgnoreCase(std::string_view Text, std::string_view Needle, std::size_t From)
{
    if (Needle.size() > Text.size())
    {
        return std::string_view::npos;
    }
    // An empty needle matches at From itself, up to and including the end of Text.
    for (std::size_t Start = From; Start + Needle.size() <= Text.size(); ++Start)
    {
        if (EqualsIgnoreCase(Text.substr(Start, Needle.size()), Needle))
        {
            return Start;
        }
    }
    return std::string_view::npos;
}

bool ContainsIgnoreCase(std::string_view Text, std::string_view Needle)
{
    return FindIgnoreCase(Text, Needle) != std::string_view::npos;
}

std::size_t FCaseFoldHash::operator()(std::string_view Text) const
{
    // FNV-1a over the upper-cased bytes, so keys equal under EqualsIgnoreCase hash alike.
    std::size_t Hash = 14695981039346656037ull;
    for (const char Character : Text)
    {
        // The cast avoids sign extension, which would flip the hash's upper bits too. Folding to
        // upper case here agrees with the lower-case comparison, since both merge the same letter
        // pairs.
        Hash ^= static_cast<unsigned char>(ToUpperAscii(Character));
        Hash *= 1099511628211ull;
    }
    return Hash;
}
