/*
 * Measures the text with one vsnprintf pass and writes it with a second; an empty or failed result
 * gives an empty string.
 */
#include "Core/Strings/Printf.h"

#include <cstdarg>
#include <cstdio>

std::string Printf(const char* Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    va_list Copy;
    // The measuring pass uses up its list, so the writing pass needs its own.
    va_copy(Copy, Arguments);
    const int Needed = std::vsnprintf(nullptr, 0, Format, Copy);
    va_end(Copy);
    std::string Result;
    if (Needed > 0)
    {
        Result.resize(static_cast<std::size_t>(Needed));
        std::vsnprintf(Result.data(), Result.size() + 1, Format, Arguments);
    }
    va_end(Arguments);
    return Result;
}
