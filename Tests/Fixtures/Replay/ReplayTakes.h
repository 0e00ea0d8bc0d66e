#pragma once

#include "Core/CoreTypes.h"
#include "Replay/VertigyroReplayClip.h"

#include <vector>

// Small takes, and their file bytes, for the replay's tests, fuzz seeds and benchmarks.

// Two tracks (one labelled beyond ASCII), every event kind, every spawn form, names and effect ids.
FVertigyroReplayClip MakeSmallReplayTake();
// One track with a single key held from frame 2 to frame 6.
FVertigyroReplayClip MakeOneKeyReplayTake();

inline constexpr int32 TenMinuteReplayTakeFrames = 12000;
inline constexpr int32 TenMinuteReplayTakeTracks = 440;
// Ten minutes at 20 frames a second: 440 tracks, 60 keyed every frame and the rest parked on one
// key; 20,000 events; 5,000 spawns.
FVertigyroReplayClip MakeTenMinuteReplayTake();

// The clip's file bytes; aborts if the writer fails, which a memory archive does not (a fuzz
// target counts it as a crash).
std::vector<uint8> WriteReplayClipBytes(FVertigyroReplayClip& Clip);
