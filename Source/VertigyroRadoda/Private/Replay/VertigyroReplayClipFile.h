#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <vector>

class FArchive;
struct FVertigyroReplayClip;

// The clip file ".vgreplay", version 3: writes the clip to a saving archive or reads it from a
// loading one. Clips are files players exchange, so a read trusts nothing: a refused one returns
// false with the player's message in OutError and leaves the clip partly filled, to be dropped
// (read into a fresh clip). A write fails only when the archive does.
bool SerializeReplayClip(FVertigyroReplayClip& Clip, FArchive& Ar, std::string& OutError);

// The clip's file image in memory, its buffer sized once from the clip's own estimate: a ten-minute
// take is tens of megabytes, and growing the buffer as it fills costs more than the writing.
bool WriteReplayClipToMemory(FVertigyroReplayClip& Clip, std::vector<uint8>& OutBytes, std::string& OutError);
