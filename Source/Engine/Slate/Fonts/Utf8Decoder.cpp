/*
 * Decodes UTF-8 in one forward pass: the lead byte sets how many continuation bytes to expect, and
 * the finished value is range-checked before it is stored.
 */
#include "Slate/Fonts/Utf8Decoder.h"

void DecodeUtf8Codepoints(std::string_view Text, std::vector<char32_t>& OutCodepoints)
{
    OutCodepoints.clear();
    // Each code point pushed uses up at least one byte, so the byte count is an upper bound and
    // the loop never reallocates.
    OutCodepoints.reserve(Text.size());
    std::size_t Index = 0;
    while (Index < Text.size())
    {
        const uint8 Lead = static_cast<uint8>(Text[Index]);
        if (Lead < 0x80)
        {
            OutCodepoints.push_back(Lead);
            ++Index;
            continue;
        }
        int32 Extra = 0;
        char32_t Codepoint = 0;
        // Smallest value that needs this length; anything lower is overlong. C0 80 decodes to 0,
        // below 0x80, so it is replaced.
        char32_t Minimum = 0;
        if ((Lead & 0xE0) == 0xC0)
        {
            Extra = 1;
            Codepoint = Lead & 0x1F;
            Minimum = 0x80;
        }
        else if ((Lead & 0xF0) == 0xE0)
        {
            Extra = 2;
            Codepoint = Lead & 0x0F;
            Minimum = 0x800;
        }
        else if ((Lead & 0xF8) == 0xF0)
        {
            Extra = 3;
            Codepoint = Lead & 0x07;
            Minimum = 0x10000;
        }
        else
        {
            // A stray continuation byte or a lead of 0xF8 and above costs just one byte.
            OutCodepoints.push_back(ReplacementCodepoint);
            ++Index;
            continue;
        }
        std::size_t Next = Index + 1;
        bool bValid = true;
        for (int32 Continuation = 0; Continuation < Extra; ++Continuation, ++Next)
        {
            if (Next >= Text.size() || (static_cast<uint8>(Text[Next]) & 0xC0) != 0x80)
            {
                bValid = false;
                break;
            }
            // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            Codepoint = (Codepoint << 6) | (static_cast<uint8>(Text[Next]) & 0x3F);
        }
        if (!bValid || Codepoint < Minimum || Codepoint > 0x10FFFF || (Codepoint >= 0xD800 && Codepoint <= 0xDFFF))
        {
            OutCodepoints.push_back(ReplacementCodepoint);
            // A broken sequence resumes at the first byte that was not a valid continuation.
            Index = Next;
            continue;
        }
        OutCodepoints.push_back(Codepoint);
        Index = Next;
    }
}
