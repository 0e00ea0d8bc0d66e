#include "Core/Logging/LogCapture.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Object/ObjectGlobals.h"

#include "Fixtures/Missions/BurningMissionCity.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
std::vector<uint8> Capture(AVertigyroMissionSystemActor& Missions)
{
    std::vector<uint8> Bytes;
    if (!Missions.CaptureSaveState(Bytes))
    {
        __builtin_trap();
    }
    return Bytes;
}

// Built once: the city, its fires and its people take far longer than an input.
AVertigyroMissionSystemActor& GetBurningMissions()
{
    static FBurningMissionCity Burning({.LogLines = 3, .Hospitals = 2, .Handoffs = 3});
    if (!Burning.bReady)
    {
        __builtin_trap();
    }
    return *Burning.Missions;
}
} // namespace

// A mission record from a player's saved game, fed to the burning city's mission system: refused
// without changing what the actor saves, or applied so that what it then saves is read back and
// saved alike. Every input starts from the same burning moment.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    AVertigyroMissionSystemActor& Missions = GetBurningMissions();
    static const std::vector<uint8> BurningRecord = Capture(Missions);
    // The refusals' reasons are expected: kept off the terminal.
    const FLogCapture Quiet(/*bMuteStderr=*/true);
    if (!Missions.RestoreFromSave(BurningRecord) || Capture(Missions) != BurningRecord)
    {
        __builtin_trap();
    }
    const std::vector<uint8> Bytes(Data, Data + Size);
    if (!Missions.RestoreFromSave(Bytes))
    {
        if (Capture(Missions) != BurningRecord)
        {
            __builtin_trap();
        }
    }
    else
    {
        const std::vector<uint8> Written = Capture(Missions);
        if (!Missions.RestoreFromSave(Written) || Capture(Missions) != Written)
        {
            __builtin_trap();
        }
    }
    PurgeDestroyedObjects();
    return 0;
}
