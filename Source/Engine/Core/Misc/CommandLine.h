#pragma once

#include <string>
#include <string_view>

// The process's command line as one string, and the parsing helpers switches are read with.
// Switches are written "-Name" or "-Name=Value"; a value may be double-quoted to hold spaces.
class FCommandLine
{
public:
    static const std::string& Get();
    static void Set(std::string_view CommandLine);
    // Joins argv[1..] back into one line, quoting arguments that hold spaces.
    static std::string BuildFromArguments(int ArgumentCount, const char* const* Arguments);
};

struct FParse
{
    // True when "-Name" (case-insensitive) stands as a switch of its own.
    static bool Param(std::string_view Line, std::string_view Name);
    // Reads the value of "-Name=Value" (Match includes the '='), unquoting it.
    static bool Value(std::string_view Line, std::string_view Match, std::string& OutValue);
    static bool Value(std::string_view Line, std::string_view Match, int& OutValue);
    static bool Value(std::string_view Line, std::string_view Match, double& OutValue);
};
