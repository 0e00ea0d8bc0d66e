/*
 * Converts between UTF-8, UTF-16 and code points. Input in UTF-8 goes through DecodeUtf8, which
 * moves the caller's index forward by at least one byte per call, so the loops here end even on
 * malformed data. Output in UTF-8 from UTF-16 or code points goes through AppendUtf8. Bad input is
 * replaced, not reported, so callers get no error.
 */
#include "Core/Strings/Utf.h"

namespace
{
constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes one code point at Index and advances it; malformed or overlong sequences and encoded
// surrogates yield U+FFFD and consume one byte.
char32_t DecodeUtf8(std::string_view Utf8, std::size_t& Index)
{
    // Index must be below the size of the text, as the lead byte is read unchecked. The cast keeps
    // bytes from 0x80 up from turning negative where char is signed.
    const auto Byte = [&](std::size_t At) { return static_cast<unsigned char>(Utf8[At]); };
    const unsigned char Lead = Byte(Index);
    if (Lead < 0x80)
    {
        ++Index;
        return Lead;
    }
    int Length = 0;
    char32_t CodePoint = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, which is below 0x80.
    char32_t Minimum = 0;
    if ((Lead & 0xE0) == 0xC0)
    {
        Length = 2;
        CodePoint = Lead & 0x1F;
        Minimum = 0x80;
    }
    else if ((Lead & 0xF0) == 0xE0)
    {
        Length = 3;
        CodePoint = Lead & 0x0F;
        Minimum = 0x800;
    }
    else if ((Lead & 0xF8) == 0xF0)
    {
        Length = 4;
        CodePoint = Lead & 0x07;
        Minimum = 0x10000;
    }
    else
    {
        // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence.
        ++Index;
        return ReplacementCharacter;
    }
    if (Index + Length > Utf8.size())
    {
        ++Index;
        return ReplacementCharacter;
    }
    for (int Offset = 1; Offset < Length; ++Offset)
    {
        const unsigned char Continuation = Byte(Index + Offset);
        if ((Continuation & 0xC0) != 0x80)
        {
            // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: in
            // E2 41 41 both letters survive after one replacement.
            ++Index;
            return ReplacementCharacter;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        CodePoint = (CodePoint << 6) | (Continuation & 0x3F);
    }
    if (CodePoint < Minimum || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
    {
        ++Index;
        return ReplacementCharacter;
    }
    Index += Length;
    return CodePoint;
}

// Picks the shortest form for the value. Expects a code point up to 0x10FFFF that is not a
// surrogate; the value is not checked here.
void AppendUtf8(std::string& Out, char32_t CodePoint)
{
    if (CodePoint < 0x80)
    {
        Out.push_back(static_cast<char>(CodePoint));
    }
    else if (CodePoint < 0x800)
    {
        Out.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
    else if (CodePoint < 0x10000)
    {
        Out.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
    else
    {
        Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view Utf8)
{
    std::u16string Result;
    // Enough for the whole result: one byte gives at most one unit, and a pair of units comes from
    // four bytes.
    Result.reserve(Utf8.size());
    std::size_t Index = 0;
    while (Index < Utf8.size())
    {
        const char32_t CodePoint = DecodeUtf8(Utf8, Index);
        if (CodePoint >= 0x10000)
        {
            // The 20 bits left after the subtraction are split in two halves: U+1F600 leaves
            // 0xF600, giving D83D and DE00.
            const char32_t Offset = CodePoint - 0x10000;
            Result.push_back(static_cast<char16_t>(0xD800 + (Offset >> 10)));
            Result.push_back(static_cast<char16_t>(0xDC00 + (Offset & 0x3FF)));
        }
        else
        {
            Result.push_back(static_cast<char16_t>(CodePoint));
        }
    }
    return Result;
}

std::string Utf16ToUtf8(std::u16string_view Utf16)
{
    std::string Result;
    Result.reserve(Utf16.size());
    for (std::size_t Index = 0; Index < Utf16.size(); ++Index)
    {
        const char16_t Unit = Utf16[Index];
        // The length is tested before the next unit is read, so a high surrogate at the end falls
        // through to the replacement below.
        if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < Utf16.size() && Utf16[Index + 1] >= 0xDC00 &&
            Utf16[Index + 1] <= 0xDFFF)
        {
            const char32_t CodePoint = 0x10000 + ((static_cast<char32_t>(Unit) - 0xD800) << 10) +
                                       (static_cast<char32_t>(Utf16[Index + 1]) - 0xDC00);
            AppendUtf8(Result, CodePoint);
            // Skips the low surrogate on top of the loop's own step; otherwise it would be seen
            // again as unpaired.
            ++Index;
        }
        else if (Unit >= 0xD800 && Unit <= 0xDFFF)
        {
            AppendUtf8(Result, ReplacementCharacter);
        }
        else
        {
            AppendUtf8(Result, Unit);
        }
    }
    return Result;
}

bool IsSevenBitAscii(std::string_view Text)
{
    for (const char Character : Text)
    {
        // Without the cast, a signed char would never reach 0x80.
        if (static_cast<unsigned char>(Character) >= 0x80)
        {
            return false;
        }
    }
    return true;
}

// Gives the length Utf8ToUtf16 would produce, without building the string; malformed bytes count
// as one unit each.
int32 CountUtf16Units(std::string_view Utf8)
{
    int32 Count = 0;
    std::size_t Index = 0;
    while (Index < Utf8.size())
    {
        Count += DecodeUtf8(Utf8, Index) >= 0x10000 ? 2 : 1;
    }
    return Count;
}

void Utf8ToCodepoints(std::string_view Utf8, std::u32string& OutCodepoints)
{
    // Earlier contents are dropped, so one buffer can serve many calls. The byte count is an upper
    // bound for the number of code points.
    OutCodepoints.clear();
    OutCodepoints.reserve(Utf8.size());
    std::size_t Index = 0;
    while (Index < Utf8.size())
    {
        OutCodepoints.push_back(DecodeUtf8(Utf8, Index));
    }
}

std::u32string Utf8ToCodepoints(std::string_view Utf8)
{
    std::u32string Codepoints;
    Utf8ToCodepoints(Utf8, Codepoints);
    return Codepoints;
}

void AppendCodepointToUtf8(std::string& Out, char32_t Codepoint)
{
    AppendUtf8(Out, Codepoint);
}

std::string CodepointsToUtf8(std::u32string_view Codepoints)
{
    std::string Result;
    Result.reserve(Codepoints.size());
    for (const char32_t Codepoint : Codepoints)
    {
        AppendUtf8(Result, Codepoint);
    }
    return Result;
}

// Latin-1 values equal their code points and stay below 0x100, so two bytes are enough: E9 becomes
// C3 A9.
void AppendLatin1AsUtf8(std::string& Utf8, uint8 Character)
{
    if (Character < 0x80)
    {
        Utf8.push_back(static_cast<char>(Character));
        return;
    }
    Utf8.push_back(static_cast<char>(0xC0 | (Character >> 6)));
    Utf8.push_back(static_cast<char>(0x80 | (Character & 0x3F)));
}
