/*
 * Feeds arbitrary bytes as text to the default-mapping parser and traps when a result breaks its
 * rules, which the fuzzer reports as a crash.
 */
#include "UI/InCity/VertigyroInputMappingList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    FVertigyroInputMappingList Mappings;
    const bool bLoaded = ParseDefaultMappings(Text, Mappings);
    // The parser has to return true exactly when it found at least one mapping.
    if (bLoaded == Mappings.empty())
    {
        __builtin_trap();
    }
    // Every entry that came through is one the screen can show and test.
    for (std::size_t Index = 0; Index < Mappings.size(); ++Index)
    {
        const FVertigyroInputMappingEntry& Entry = Mappings[Index];
        if (Entry.Name == FName("VertigyroEngineStart") || Entry.Name == FName("VertigyroEngineShutdown") ||
            (!Entry.bIsAxis && Entry.Scale != 1.0f))
        {
            __builtin_trap();
        }
        // The results are ignored; the calls check that labelling and conflict testing survive
        // each accepted entry.
        GetMappingLabel(Entry.Name, Entry.bIsAxis, Entry.Scale);
        IsMappingInConflict(Mappings, static_cast<int32>(Index));
    }
    return 0;
}
