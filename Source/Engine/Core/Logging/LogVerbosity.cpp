/*
 * Converts verbosity levels to names and back, with FromString comparing against ToString's own
 * results so both directions share one list of names.
 */
#include "Core/Logging/LogVerbosity.h"

#include "Core/Strings/CaseRules.h"

namespace ELogVerbosity
{
const char* ToString(Type Verbosity)
{
    switch (Verbosity)
    {
    case NoLogging:
        return "NoLogging";
    case Fatal:
        return "Fatal";
    case Error:
        return "Error";
    case Warning:
        return "Warning";
    case Display:
        return "Display";
    case Log:
        return "Log";
    case Verbose:
        return "Verbose";
    case VeryVerbose:
        return "VeryVerbose";
    }
    return "Unknown";
}

bool FromString(std::string_view Text, Type& OutVerbosity)
{
    // All has the same value as VeryVerbose, 7, so ToString never yields "All" and the loop below
    // couldn't match it.
    if (EqualsIgnoreCase(Text, "All"))
    {
        OutVerbosity = All;
        return true;
    }
    for (int32 Value = NoLogging; Value <= VeryVerbose; ++Value)
    {
        if (EqualsIgnoreCase(Text, ToString(static_cast<Type>(Value))))
        {
            OutVerbosity = static_cast<Type>(Value);
            return true;
        }
    }
    // OutVerbosity keeps its old value on failure.
    return false;
}
} // namespace ELogVerbosity
