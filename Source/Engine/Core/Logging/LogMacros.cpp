/*
 * Turns log calls and failed assertions into finished text and hands it to the global redirector.
 * Fatal messages and failed checks meet in LogFatalAndAbort, which ends the process, while
 * ordinary messages and failed ensures return to the caller.
 */
#include "Core/Logging/LogMacros.h"

#include "Core/Logging/LogFormat.h"
#include "Core/Logging/OutputDeviceRedirector.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogOutputDevice);

namespace
{
[[noreturn]] void LogFatalAndAbort(std::string_view Category, const std::string& Message)
{
    FOutputDeviceRedirector& Log = FOutputDeviceRedirector::Get();
    Log.Serialize(Message, ELogVerbosity::Fatal, Category);
    // std::abort runs no destructors and need not flush streams, so buffered output has to be
    // pushed out first.
    Log.Flush();
    std::abort();
}
} // namespace

void FLogging::Logf(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const char* Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    const std::string Message = FormatLogVarArgs(Format, Arguments);
    va_end(Arguments);
    // Verbosity isn't tested here; UE_LOG does that before the call, so a direct call is passed on
    // whatever the category's setting.
    FOutputDeviceRedirector::Get().Serialize(Message, Verbosity, Category.GetCategoryName());
}

void FLogging::LogFatalf(const FLogCategoryBase& Category, const char* File, int Line, const char* Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    std::string Message = FormatLogVarArgs(Format, Arguments);
    va_end(Arguments);
    // The location follows the caller's text: "Bad id 7" becomes "Bad id 7 [File.cpp:12]".
    Message += Printf(" [%s:%d]", File, Line);
    LogFatalAndAbort(Category.GetCategoryName(), Message);
}

void FAssertion::CheckFailed(const char* Expression, const char* File, int Line, const std::string& Message)
{
    std::string Text = Printf("Assertion failed: %s [%s:%d]", Expression, File, Line);
    if (!Message.empty())
    {
        Text += ' ';
        Text += Message;
    }
    LogFatalAndAbort(LogOutputDevice.GetCategoryName(), Text);
}

bool FAssertion::EnsureFailed(const char* Expression, const char* File, int Line, bool& bAlreadyReported,
                              const std::string& Message)
{
    if (!bAlreadyReported)
    {
        // Set before logging, so if a device reaches the same ensure while handling this message,
        // it isn't reported again.
        bAlreadyReported = true;
        EnsureAlwaysFailed(Expression, File, Line, Message);
    }
    return false;
}

bool FAssertion::EnsureAlwaysFailed(const char* Expression, const char* File, int Line, const std::string& Message)
{
    std::string Text = Printf("Ensure condition failed: %s [%s:%d]", Expression, File, Line);
    if (!Message.empty())
    {
        Text += ' ';
        Text += Message;
    }
    FOutputDeviceRedirector::Get().Serialize(Text, ELogVerbosity::Error, LogOutputDevice.GetCategoryName());
    return false;
}
