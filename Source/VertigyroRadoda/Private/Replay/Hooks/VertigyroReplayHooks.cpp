/*
 * Forwards reports from game code to whichever recorder has installed its hooks. Events and sounds
 * share one hook and one input struct, and effect spawns have their own. A scoped object can
 * supply the source for events reported deeper in the call chain.
 */
#include "Replay/Hooks/VertigyroReplayHooks.h"

bool GVertigyroReplayRecording = false;
bool GVertigyroReplayRecordOpcodes = false;

namespace
{
FVertigyroReplayEventHook GEventHook = nullptr;
FVertigyroReplayEffectSpawnHook GEffectSpawnHook = nullptr;
const UObject* GCurrentEventSource = nullptr;
} // namespace

void SetReplayEventHook(FVertigyroReplayEventHook Hook)
{
    GEventHook = Hook;
}

void SetReplayEffectSpawnHook(FVertigyroReplayEffectSpawnHook Hook)
{
    GEffectSpawnHook = Hook;
}

void RecordReplayEvent(uint8 Kind, std::optional<std::string> Text, const UObject* Source, int32 Value)
{
    if (!GEventHook)
    {
        return;
    }
    FVertigyroReplayEventInput Input;
    Input.Kind = Kind;
    Input.Text = std::move(Text);
    // An explicit source wins; the scoped one only fills in for null.
    Input.Source = Source ? Source : GCurrentEventSource;
    Input.Value = Value;
    GEventHook(Input);
}

void RecordReplaySound(uint8 Kind, int32 SoundSlot, int32 Flags, const FVector& Position, bool bHasPosition)
{
    if (!GEventHook)
    {
        return;
    }
    // Text, Source and Value keep their defaults, so an enclosing source scope does not affect
    // sounds.
    FVertigyroReplayEventInput Input;
    Input.Kind = Kind;
    Input.SoundId = SoundSlot;
    Input.SoundFlags = Flags;
    Input.Position = Position;
    Input.HasPosition = bHasPosition;
    GEventHook(Input);
}

void RecordReplayEffectSpawn(const std::string& ComponentStableId, const FVertigyroReplayEffectSpawn& Spawn)
{
    if (GEffectSpawnHook)
    {
        GEffectSpawnHook(ComponentStableId, Spawn);
    }
}

const UObject* GetCurrentReplayEventSource()
{
    return GCurrentEventSource;
}

// The old source is saved before the body replaces it, so scopes nest: after A then B, leaving B
// restores A.
FScopedReplayEventSource::FScopedReplayEventSource(const UObject* Source) : PreviousSource(GCurrentEventSource)
{
    GCurrentEventSource = Source;
}

FScopedReplayEventSource::~FScopedReplayEventSource()
{
    GCurrentEventSource = PreviousSource;
}
