#pragma once

#include <string>

class FArchive;
struct FVertigyroReplayClip;

// The clip file ".vgreplay", version 3: writes the clip to a saving archive or reads it from a
// loading one. Clips are files players exchange, so a read trusts nothing: a refused one returns
// false with the player's message in OutError and leaves the clip partly filled, to be dropped
// (read into a fresh clip). A write fails only when the archive does.
bool SerializeReplayClip(FVertigyroReplayClip& Clip, FArchive& Ar, std::string& OutError);
