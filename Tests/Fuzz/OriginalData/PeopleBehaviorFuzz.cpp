#include "Fixtures/Behavior/BehaviorFuzzInput.h"
#include "Fixtures/Behavior/FakeBehaviorHost.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"

#include <cstddef>
#include <cstdint>
#include <span>

// A person runs 50 times over programs of arbitrary records against a host answering from the
// input; every run must end within its budget and leave at most 12 frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const FBehaviorFuzzInput Input = FBehaviorFuzzInput::Parse(std::span<const uint8>(Data, Size));
    FFakeBehaviorHost Host;
    Host.bLogCalls = false;
    const std::vector<uint8>& Script = Input.HostScript;
    Host.AnswerFunction = [&Script](int32 Slot, int32 CallIndex) -> int32
    {
        if (Script.empty())
        {
            return 0;
        }
        const uint8 Byte =
            Script[(static_cast<std::size_t>(Slot) * 7 + static_cast<std::size_t>(CallIndex)) % Script.size()];
        // Mostly small answers (goto results, booleans, tile classes), sometimes extreme ones.
        return Byte >= 250 ? (Byte & 1 ? 2147483647 : -2147483647 - 1) : static_cast<int32>(Byte % 16) - 1;
    };
    FVertigyroPersonBehavior Behavior;
    Behavior.Random = Input.Seed;
    ResetPersonForState(Behavior, Input.PersonState);
    // As a damaged saved behaviour: a frame of any program at any record.
    if (Script.size() >= 4)
    {
        Behavior.PushFrame(Script[0] | Script[1] << 8);
        Behavior.Frames.back().RecordIndex = static_cast<int8>(Script[2]);
    }
    for (int32 Run = 0; Run < 50; ++Run)
    {
        if (Run % 9 == 4)
        {
            Behavior.PushReaction(GetReactionProgramForMode(Run % 20), Run % 2 == 0);
        }
        const EVertigyroBehaviorRunResult Result = RunBehavior(Behavior, Input.Programs, Host);
        if (static_cast<int32>(Result) < 0 || static_cast<int32>(Result) > 3 ||
            Behavior.Frames.size() > static_cast<std::size_t>(VertigyroBehavior::MaxFrames))
        {
            __builtin_trap();
        }
        if (Result == EVertigyroBehaviorRunResult::Stopped)
        {
            Behavior.bEnded = false;
            Behavior.bWrittenOff = false;
        }
    }
    return 0;
}
