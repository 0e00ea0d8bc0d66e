/*
 * Parses arbitrary bytes as behavior programs and traps when the outcome, the message and the
 * stored programs disagree.
 */
#include "OriginalData/People/PeopleDf.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    FBehaviorProgramSet Programs;
    std::string Error;
    const bool bParsed = ParsePeopleDf(std::span<const uint8>(Data, Size), Programs, Error);
    // One message on failure and nothing kept; programs on success.
    if (bParsed == Programs.empty() || (!bParsed && Error.empty()))
    {
        __builtin_trap();
    }
    for (const auto& [Id, Program] : Programs)
    {
        // Each instruction must be backed by 12 input bytes, so 30 bytes allow at most 2 in a
        // program.
        if (Id != Program.Id || Program.Instructions.size() > Size / 12)
        {
            __builtin_trap();
        }
    }
    return 0;
}
