/*
 * Classifies single code points by passing them to the C library's locale-taking functions with
 * one shared character-type locale, so a later setlocale elsewhere has no effect on the results.
 */
#include "Core/Strings/WideCharacterClass.h"

#include <clocale>
#include <cwctype>
#include <initializer_list>
#include <locale.h>

namespace
{
// Made on first use and kept for the process: a locale object is immutable and safe to share.
locale_t GetUtf8Locale()
{
    // The initialiser of a function-local static runs once, even when several threads make the
    // first call together.
    static const locale_t Locale = []
    {
        // newlocale returns null for a name the system lacks, so the first installed name in this
        // order wins.
        for (const char* const Name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        {
            if (const locale_t Made = newlocale(LC_CTYPE_MASK, Name, static_cast<locale_t>(nullptr)))
            {
                return Made;
            }
        }
        return newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return Locale;
}

wint_t ToWide(char32_t Codepoint)
{
    return static_cast<wint_t>(Codepoint);
}
} // namespace

bool IsWideAlphaNumeric(char32_t Codepoint)
{
    return iswalnum_l(ToWide(Codepoint), GetUtf8Locale()) != 0;
}

bool IsWideWhitespace(char32_t Codepoint)
{
    return iswspace_l(ToWide(Codepoint), GetUtf8Locale()) != 0;
}

bool IsWideControl(char32_t Codepoint)
{
    return iswcntrl_l(ToWide(Codepoint), GetUtf8Locale()) != 0;
}

bool IsWideUpper(char32_t Codepoint)
{
    return iswupper_l(ToWide(Codepoint), GetUtf8Locale()) != 0;
}
