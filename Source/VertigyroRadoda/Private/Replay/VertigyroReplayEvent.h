#pragma once

#include "Core/CoreTypes.h"

#include <string>

enum class EVertigyroReplayEventKind : uint8
{
    Event = 0,
    Decision = 1,
    Opcode = 2,
    Mission = 3,
    Mark = 4,
    // The sound kinds: review plays them, the lists of recent events leave them out.
    Sound = 5,
    SoundOff = 6,
    SoundPosition = 7,
};

// The display name of a kind; values outside the enum read "EVENT".
const char* GetReplayEventKindName(uint8 Kind);

// Something that happened during a take, stamped with its frame.
struct FVertigyroReplayEvent
{
    int32 Frame = 0;
    // The Id of the track of the actor that caused it, 0 for none.
    int32 SourceTrackId = 0;
    uint8 Kind = static_cast<uint8>(EVertigyroReplayEventKind::Event);
    // Kind-specific: a pedestrian's person state for decisions.
    int32 Value = -1;
    int32 SoundId = 0;
    int32 SoundFlags = 0;
    // The source actor's location, or the sound's position.
    float Position[3] = {0.0f, 0.0f, 0.0f};
    std::string Text;
};
