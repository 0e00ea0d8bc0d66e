#include "Core/Memory/Memory.h"

#include "Fixtures/Scopes/ResidentMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// The sanitizers bring their own allocator, which holds freed memory in quarantine on purpose.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Blocks this small come from the heap, not from their own mappings, and the small blocks still
// held between them keep the allocator from shrinking the heap by itself, as what outlives a world
// does: only a trim gives the freed pages back.
TEST(Memory, TrimGivesFreedHeapPagesBackToTheSystem)
{
    constexpr std::size_t BlockBytes = 16 * 1024;
    constexpr int BlockCount = 4096;
    std::vector<std::unique_ptr<char[]>> Blocks;
    std::vector<std::unique_ptr<char[]>> Pins;
    Blocks.reserve(BlockCount);
    Pins.reserve(BlockCount);
    for (int Index = 0; Index < BlockCount; ++Index)
    {
        Blocks.emplace_back(new char[BlockBytes]);
        std::memset(Blocks.back().get(), 1, BlockBytes);
        Pins.emplace_back(new char[BlockBytes / 2]);
    }
    Blocks.clear();

    const double BeforeTrim = ResidentMegabytes();
    FMemory::Trim();
    EXPECT_GT(BeforeTrim - ResidentMegabytes(), 32.0);
}
#endif
