#include "Traffic/Save/VertigyroTrafficRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// A road node on every tile: the most any city holds.
const FVertigyroTrafficRecordLimits Limits{VertigyroTrafficRecord::MinAgentLimit,
                                           VertigyroTrafficRecord::MapTiles* VertigyroTrafficRecord::MapTiles};

std::vector<uint8> Rewrite(FVertigyroTrafficRecord& Record)
{
    std::vector<uint8> Bytes;
    if (!WriteTrafficRecord(Record, Bytes).empty())
    {
        __builtin_trap();
    }
    return Bytes;
}
} // namespace

// The traffic's record from a player's saved game: refused with a reason, or accepted as a record
// that, written again at its version, is accepted again and writes the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const std::vector<uint8> Bytes(Data, Data + Size);
    FVertigyroTrafficRecord Record;
    if (!ParseTrafficRecord(Bytes, Limits, Record).empty())
    {
        return 0;
    }
    const std::vector<uint8> Rewritten = Rewrite(Record);
    FVertigyroTrafficRecord Again;
    if (!ParseTrafficRecord(Rewritten, Limits, Again).empty() || Rewrite(Again) != Rewritten)
    {
        __builtin_trap();
    }
    return 0;
}
