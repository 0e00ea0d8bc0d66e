#include "Core/Logging/LogCapture.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
std::vector<uint8> Capture(const AVertigyroOnFootPawn& Pilot)
{
    std::vector<uint8> Bytes;
    if (!Pilot.CaptureState(Bytes))
    {
        __builtin_trap();
    }
    return Bytes;
}

// A pilot carrying a patient of event 7, built once.
struct FCarryingPilot
{
    FCarryingPilot()
    {
        Pilot = World->SpawnActor<AVertigyroOnFootPawn>();
        Patient = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
        Patient->SaveName = FName("Patient_3");
        Patient->MissionEventId = 7;
        if (!Pilot || !Patient || !Pilot->TakeCarriedPerson(Patient))
        {
            __builtin_trap();
        }
        Carrying = Capture(*Pilot);
    }

    FTestWorld World;
    AVertigyroOnFootPawn* Pilot = nullptr;
    AVertigyroGroundAgent* Patient = nullptr;
    std::vector<uint8> Carrying;
};
} // namespace

// A pilot's record from a player's saved game, fed to a pilot carrying a patient: applied, or
// refused without changing what the pilot saves. Every input starts from the same moment.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    static const std::unique_ptr<FCarryingPilot> Scene = std::make_unique<FCarryingPilot>();
    AVertigyroOnFootPawn& Pilot = *Scene->Pilot;
    // The refusals' reasons are expected: kept off the terminal.
    const FLogCapture Quiet(/*bMuteStderr=*/true);
    if (!Pilot.RestoreState(Scene->Carrying) || Capture(Pilot) != Scene->Carrying)
    {
        __builtin_trap();
    }
    const std::vector<uint8> Bytes(Data, Data + Size);
    if (!Pilot.RestoreState(Bytes) && Capture(Pilot) != Scene->Carrying)
    {
        __builtin_trap();
    }
    return 0;
}
