#include "Core/Serialization/MemoryWriter.h"
#include "Ground/Agent/VertigyroGroundAgentRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
std::vector<uint8> Rewrite(FVertigyroGroundAgentRecord Record)
{
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes);
    WriteGroundAgentRecord(Writer, Record);
    if (Writer.IsError())
    {
        __builtin_trap();
    }
    return Bytes;
}
} // namespace

// A ground agent's record from a player's saved game: refused with a reason, or accepted as a
// record that, written again at its version, is accepted again and writes the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const std::vector<uint8> Bytes(Data, Data + Size);
    FVertigyroGroundAgentRecord Record;
    if (!ParseGroundAgentRecord(Bytes, Record).empty())
    {
        return 0;
    }
    const std::vector<uint8> Rewritten = Rewrite(Record);
    FVertigyroGroundAgentRecord Again;
    if (!ParseGroundAgentRecord(Rewritten, Again).empty() || Rewrite(Again) != Rewritten)
    {
        __builtin_trap();
    }
    return 0;
}
