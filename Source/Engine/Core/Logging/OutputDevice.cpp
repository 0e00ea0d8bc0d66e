/*
 * Builds the text that log devices receive: printf-style arguments are expanded into a string,
 * then passed to the device's own Serialize with an empty category.
 */
#include "Core/Logging/OutputDevice.h"

#include "Core/Logging/LogFormat.h"

#include <cstdarg>
#include <cstdio>

void FOutputDevice::Logf(const char* Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    const std::string Message = FormatLogVarArgs(Format, Arguments);
    va_end(Arguments);
    Serialize(Message, ELogVerbosity::Log, {});
}

void FOutputDevice::Logf(ELogVerbosity::Type Verbosity, const char* Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    const std::string Message = FormatLogVarArgs(Format, Arguments);
    va_end(Arguments);
    Serialize(Message, Verbosity, {});
}

void FStringOutputDevice::Serialize(std::string_view Message, ELogVerbosity::Type, std::string_view)
{
    // The break goes before a message, not after it, so "a" then "b" gives "a\nb". An empty first
    // message leaves no trace.
    if (!Text.empty())
    {
        Text += '\n';
    }
    Text += Message;
}

std::string FormatLogLine(std::string_view Category, ELogVerbosity::Type Verbosity, std::string_view Message)
{
    std::string Line;
    if (!Category.empty())
    {
        Line += Category;
        Line += ": ";
        if (Verbosity != ELogVerbosity::Log)
        {
            Line += ELogVerbosity::ToString(Verbosity);
            Line += ": ";
        }
    }
    Line += Message;
    return Line;
}

std::string FormatLogVarArgs(const char* Format, va_list Arguments)
{
    // The measuring pass uses up the list it reads, so it gets a copy and Arguments stays usable
    // for the writing pass.
    va_list Copy;
    va_copy(Copy, Arguments);
    const int Length = std::vsnprintf(nullptr, 0, Format, Copy);
    va_end(Copy);
    if (Length <= 0)
    {
        return {};
    }
    std::string Result(static_cast<size_t>(Length), '\0');
    // The extra byte is the string's own terminator: for "abc" Length is 3 and vsnprintf writes 4
    // bytes.
    std::vsnprintf(Result.data(), Result.size() + 1, Format, Arguments);
    return Result;
}
