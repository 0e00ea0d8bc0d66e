#pragma once

#include "Core/CoreTypes.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Reader of the original game's ".twk" tuning files: "[Section]" headers and "key = value" lines,
// with "#", ";" and "%" comments. Section names and keys are looked up ignoring case.

struct FTweakSection
{
    std::string Name;                          // as written, trimmed
    std::map<std::string, std::string> Values; // lower-cased key to trimmed value; a repeated key keeps the last

    // Key is trimmed and lower-cased before the lookup.
    bool FindValue(std::string_view Key, std::string& OutValue) const;
    std::string GetString(std::string_view Key, const std::string& Default) const;
    // Decimal, "0x"/"0X" hexadecimal or "0"-prefixed octal with an optional sign and surrounding white
    // space; Default when the key is missing or the value is anything else or does not fit.
    int32 GetInt(std::string_view Key, int32 Default) const;
    // Leaves OutValue untouched and returns false unless the value is a number such as "-2.5e3f".
    bool GetFloat(std::string_view Key, float& OutValue) const;
};

struct FTweakFile
{
    std::vector<FTweakSection> Sections; // in file order; a repeated header gives a second section

    static bool Read(const std::string& Path, FTweakFile& OutFile, std::string& OutError);
    // Stops at the first line that is neither blank, comment, header nor "key = value"; the sections
    // read before it stay in OutFile.
    static bool Parse(std::string_view Text, FTweakFile& OutFile, std::string& OutError);

    // First section whose name equals Name trimmed, ignoring case; null when there is none.
    const FTweakSection* FindSection(std::string_view Name) const;
};
