#include "Core/Logging/LogCapture.h"
#include "Object/ObjectGlobals.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "Fixtures/Traffic/BusyAmbientVehicles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
std::vector<uint8> Capture(AVertigyroAmbientVehiclesActor& Ambient)
{
    std::vector<uint8> Bytes;
    if (!Ambient.CaptureSaveState(Bytes))
    {
        __builtin_trap();
    }
    return Bytes;
}

// Built once: the city and its vehicles take far longer than an input.
AVertigyroAmbientVehiclesActor& GetBusyAmbient()
{
    static FBusyAmbientVehicles Busy(3);
    if (!Busy.bReady)
    {
        __builtin_trap();
    }
    return *Busy.Fixture->Ambient;
}
} // namespace

// An ambient vehicles record from a player's saved game, fed to the busy city's vehicles: refused
// without changing what the actor saves, or applied so that what it then saves is read back and
// saved alike. Every input starts from the same busy moment.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    AVertigyroAmbientVehiclesActor& Ambient = GetBusyAmbient();
    static const std::vector<uint8> BusyRecord = Capture(Ambient);
    // The refusals' reasons are expected: kept off the terminal.
    const FLogCapture Quiet(/*bMuteStderr=*/true);
    if (!Ambient.RestoreSaveState(BusyRecord) || Capture(Ambient) != BusyRecord)
    {
        __builtin_trap();
    }
    const std::vector<uint8> Bytes(Data, Data + Size);
    if (!Ambient.RestoreSaveState(Bytes))
    {
        if (Capture(Ambient) != BusyRecord)
        {
            __builtin_trap();
        }
    }
    else
    {
        const std::vector<uint8> Written = Capture(Ambient);
        if (!Ambient.RestoreSaveState(Written) || Capture(Ambient) != Written)
        {
            __builtin_trap();
        }
    }
    PurgeDestroyedObjects();
    return 0;
}
