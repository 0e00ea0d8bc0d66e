#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Replay/Hooks/VertigyroReplayEffectSpawn.h"

#include <optional>
#include <string>

class UObject;

// The global entry points through which the audio, people, mission and effect code report to the
// take being recorded. A recorder installs the hooks while it records; with none installed every
// report does nothing. Game thread only.

// True exactly while a take records: skip building a report's text when it is false.
extern bool GVertigyroReplayRecording;
// True while a take records that asked for behaviour opcodes.
extern bool GVertigyroReplayRecordOpcodes;

namespace EVertigyroReplayEventKindValue
{
inline constexpr uint8 Mission = 3;
inline constexpr uint8 Sound = 5;
inline constexpr uint8 SoundOff = 6;
} // namespace EVertigyroReplayEventKindValue

struct FVertigyroReplayEventInput
{
    uint8 Kind = 0;
    std::optional<std::string> Text;
    const UObject* Source = nullptr;
    int32 Value = -1;
    int32 SoundId = 0;
    int32 SoundFlags = 0;
    FVector Position = FVector::ZeroVector;
    bool HasPosition = false;
};

using FVertigyroReplayEventHook = void (*)(const FVertigyroReplayEventInput& Input);
using FVertigyroReplayEffectSpawnHook = void (*)(const std::string& ComponentStableId,
                                                 const FVertigyroReplayEffectSpawn& Spawn);

// Install a hook, or clear it with null.
void SetReplayEventHook(FVertigyroReplayEventHook Hook);
void SetReplayEffectSpawnHook(FVertigyroReplayEffectSpawnHook Hook);

// An event with that kind, text and value; the source given, else the current event source.
void RecordReplayEvent(uint8 Kind, std::optional<std::string> Text, const UObject* Source, int32 Value);
// A sound event: no text, no source, value -1.
void RecordReplaySound(uint8 Kind, int32 SoundSlot, int32 Flags, const FVector& Position, bool bHasPosition);
void RecordReplayEffectSpawn(const std::string& ComponentStableId, const FVertigyroReplayEffectSpawn& Spawn);

const UObject* GetCurrentReplayEventSource();

// Makes an object the current event source for the scope and restores the previous one after.
class FScopedReplayEventSource
{
public:
    explicit FScopedReplayEventSource(const UObject* Source);
    ~FScopedReplayEventSource();
    FScopedReplayEventSource(const FScopedReplayEventSource&) = delete;
    FScopedReplayEventSource& operator=(const FScopedReplayEventSource&) = delete;

private:
    const UObject* PreviousSource;
};
