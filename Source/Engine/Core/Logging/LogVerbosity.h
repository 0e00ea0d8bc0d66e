#pragma once

#include "Core/CoreTypes.h"

#include <string_view>

// How much a message matters; a category shows messages at its verbosity and below.
namespace ELogVerbosity
{
enum Type : uint8
{
    NoLogging = 0,
    Fatal,
    Error,
    Warning,
    Display,
    Log,
    Verbose,
    VeryVerbose,
    All = VeryVerbose,
};

// "Fatal", "Error" ... "VeryVerbose"; "NoLogging" for NoLogging.
const char* ToString(Type Verbosity);
// Accepts the names ToString gives, ignoring case, and "All".
bool FromString(std::string_view Text, Type& OutVerbosity);
} // namespace ELogVerbosity
