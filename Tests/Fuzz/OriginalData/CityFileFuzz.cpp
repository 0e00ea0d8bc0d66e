#include "OriginalData/City/CityFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
void ParseAndCheck(std::span<const uint8> Bytes)
{
    FCityFileData City;
    std::string Error;
    if (FCityFileData::ParseBytes(Bytes, "fuzz.ux2", City, Error))
    {
        // A successful parse promises a full tile map.
        if (City.Tiles.size() != static_cast<std::size_t>(CityTileCount))
        {
            __builtin_trap();
        }
    }
    else if (Error.empty())
    {
        __builtin_trap();
    }
    for (const FCityFileChunk& Chunk : City.Chunks)
    {
        if (Chunk.DecodedSize != static_cast<int32>(Chunk.Data.size()) || Chunk.Id.size() > 4)
        {
            __builtin_trap();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    ParseAndCheck({Data, Size});

    // Almost every mutation breaks the declared length, which stops the parse at the header; a copy
    // with the length mended lets the fuzzer reach the chunks as well.
    if (Size >= 12)
    {
        std::vector<uint8> Mended(Data, Data + Size);
        const uint32 Length = static_cast<uint32>(Size - 8);
        Mended[4] = static_cast<uint8>(Length >> 24);
        Mended[5] = static_cast<uint8>(Length >> 16);
        Mended[6] = static_cast<uint8>(Length >> 8);
        Mended[7] = static_cast<uint8>(Length);
        ParseAndCheck(Mended);
    }
    return 0;
}
