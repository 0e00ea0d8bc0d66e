/*
 * Parses arbitrary bytes as tweak text and checks that the sections and values it stored can be
 * found again by name and key. A failed parse must give a message but does not end the run, so
 * sections it left behind are checked too.
 */
#include "OriginalData/Tuning/TweakFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    FTweakFile File;
    std::string Error;
    if (!FTweakFile::Parse(Text, File, Error) && Error.empty())
    {
        __builtin_trap();
    }
    // Every stored value is reachable through the lookups, and the conversions accept any text.
    for (const FTweakSection& Section : File.Sections)
    {
        // Non-null is enough here, so sections sharing a name pass whichever one is found.
        if (File.FindSection(Section.Name) == nullptr)
        {
            __builtin_trap();
        }
        for (const auto& [Key, Value] : Section.Values)
        {
            std::string Found;
            if (!Section.FindValue(Key, Found) || Found != Value)
            {
                __builtin_trap();
            }
            float Number = 0.0f;
            Section.GetFloat(Key, Number);
            Section.GetInt(Key, 0);
        }
    }
    return 0;
}
