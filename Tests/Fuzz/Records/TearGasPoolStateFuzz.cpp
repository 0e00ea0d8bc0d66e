#include "PoolRecordFuzz.h"

#include "Flight/Pools/VertigyroTearGasPoolComponent.h"

// A tear-gas record: refused untouched, or restored, written back alike and flown thirty frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    return RunPoolRecordInput<UVertigyroTearGasPoolComponent>(
        "FuzzTearGas", [](UVertigyroTearGasPoolComponent&) {}, 30,
        [](UVertigyroTearGasPoolComponent& Pool) { Pool.AdvanceFrame(0.1f); }, Data, Size);
}
