// Parsing a whole city file against copying its bytes once, for scale. The city is a full
// 128 x 128 map with every chunk of fixed size present, all coded ones run-length coded, and
// tile layers varied enough that both run kinds occur throughout.
#include "OriginalData/City/CityFile.h"

#include "Fixtures/Writers/Files/CityFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// Times turning one synthetic city file, held in memory, into city data, with a plain memcpy of
// the same bytes as the yardstick. The bytes are built on the first call from either benchmark and
// then shared by const reference, so both see identical input, and both fetch it before their
// loops so the writing is not timed. Each tile layer follows its own formula of X and Y, mixing
// long runs with quickly changing values. Both report bytes processed, which makes their
// throughputs directly comparable.
const std::vector<uint8>& BenchmarkCityBytes()
{
    static const std::vector<uint8> Bytes = []
    {
        FCityFileWriter Writer;
        Writer.bWriteEverySizedChunk = true;
        Writer.CityName = "BENCHMARK";
        for (int32 Y = 0; Y < FCityFileWriter::TilesPerSide; ++Y)
        {
            for (int32 X = 0; X < FCityFileWriter::TilesPerSide; ++X)
            {
                const int32 Index = FCityFileWriter::TileIndex(X, Y);
                Writer.AltitudeWords[Index] = FCityFileWriter::MakeAltitudeWord((X + Y) / 16, 4, 0);
                Writer.TerrainCodes[Index] = static_cast<uint8>(X < 20 ? 16 : (X * 7 + Y) % 5);
                Writer.BuildingCodes[Index] = static_cast<uint8>((X % 9 == 0) ? 0 : (X * 31 + Y * 17) % 256);
                Writer.ZoneCodes[Index] = static_cast<uint8>((X / 8 + Y / 8) % 10);
                Writer.UndergroundCodes[Index] = static_cast<uint8>(Y % 12 == 0 ? 35 : 0);
                // 97 is prime, so for coordinates below 128 the test holds only where X or Y is 0
                // or 97: X = 5, Y = 97 stores 5, while X = 5, Y = 96 stores 0.
                Writer.TextCodes[Index] = static_cast<uint8>((X * Y) % 97 == 0 ? X : 0);
                Writer.BitFlags[Index] = static_cast<uint8>((X ^ Y) & 0xC3);
            }
        }
        return Writer.Build();
    }();
    return Bytes;
}

void ParseCityFile(benchmark::State& State)
{
    const std::vector<uint8>& Bytes = BenchmarkCityBytes();
    FCityFileData City;
    std::string Error;
    for (auto _ : State)
    {
        if (!FCityFileData::ParseBytes(Bytes, "bench.ux2", City, Error))
        {
            State.SkipWithError(Error.c_str());
            // The loop must be left once the run is marked as failed.
            break;
        }
        benchmark::DoNotOptimize(City.Tiles.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes.size()));
    State.counters["FileBytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(ParseCityFile)->Unit(benchmark::kMicrosecond);

void CopyCityFileBytes(benchmark::State& State)
{
    const std::vector<uint8>& Bytes = BenchmarkCityBytes();
    // Sized up front so that the loop times the copy and no allocation.
    std::vector<uint8> Copy(Bytes.size());
    for (auto _ : State)
    {
        std::memcpy(Copy.data(), Bytes.data(), Bytes.size());
        benchmark::DoNotOptimize(Copy.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(CopyCityFileBytes)->Unit(benchmark::kMicrosecond);
} // namespace
