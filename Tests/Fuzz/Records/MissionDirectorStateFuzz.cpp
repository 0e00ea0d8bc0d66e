#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Fixtures/Missions/RecordingMissionHost.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr int32 CareerCityCount = 3;

// Built once: the host's tile script is large, and every input starts from the same fresh reader.
// The host is quiet, so no input leaves a record behind for the next.
FRecordingMissionHost& GetQuietHost()
{
    static FRecordingMissionHost Host = []
    {
        FRecordingMissionHost Quiet;
        Quiet.bQuiet = true;
        return Quiet;
    }();
    return Host;
}

const FVertigyroMissionDirector& GetFreshReader()
{
    static const FVertigyroMissionDirector Fresh = []
    {
        FVertigyroMissionDirector Director;
        Director.Init(&GetQuietHost(), 1);
        Director.CareerCities.resize(CareerCityCount);
        return Director;
    }();
    return Fresh;
}

std::vector<uint8> Write(FVertigyroMissionDirector& Director)
{
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes);
    if (!Director.Serialize(Writer))
    {
        __builtin_trap();
    }
    return Bytes;
}
} // namespace

// A director's saved block from a player's saved game: either refused, or loaded with every count and
// index in range, written again to the same bytes, and burned on for a few steps without harm.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    FRecordingMissionHost& Host = GetQuietHost();
    Host.ClearLog();
    const FVertigyroMissionDirector& Fresh = GetFreshReader();
    FVertigyroMissionDirector Director = Fresh;
    Host.Director = &Director;
    FMemoryReaderView Reader(Data, static_cast<int64>(Size));
    if (!Director.Serialize(Reader))
    {
        if (!(Director == Fresh))
        {
            __builtin_trap();
        }
        return 0;
    }
    if (Director.Tier < 1 || Director.Tier > 4 || Director.ActiveCityIndex < 0 ||
        Director.ActiveCityIndex >= CareerCityCount || Director.RunningEventCount < 0 ||
        Director.RunningEventCount > 30 || Director.PendingEventCount < 0 || Director.PendingEventCount > 30 ||
        Director.ActiveFlameCount < 0 || Director.ActiveFlameCount > 140)
    {
        __builtin_trap();
    }

    const std::vector<uint8> Written = Write(Director);
    // An equal value writes the same bytes; only an unequal one (a NaN weight, say) is written out.
    FVertigyroMissionDirector Again = Fresh;
    FMemoryReader AgainReader(Written);
    if (!Again.Serialize(AgainReader) || (!(Again == Director) && Write(Again) != Written))
    {
        __builtin_trap();
    }

    for (int32 Step = 0; Step < 3; ++Step)
    {
        Director.TickFlames();
    }
    for (const FVertigyroMissionFlame& Flame : Director.Flames)
    {
        if (Flame.bActive)
        {
            Director.DouseFiresAt(Flame.TileX, Flame.TileY, Flame.OffsetX, Flame.OffsetZ, 1 << 20);
            break;
        }
    }
    return 0;
}
