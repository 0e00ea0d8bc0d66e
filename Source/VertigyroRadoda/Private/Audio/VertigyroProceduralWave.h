#pragma once

#include <memory>

class FVertigyroWaveFileStream;
class UObject;
class USoundWaveProcedural;
struct FVertigyroDecodedWave;

// A streaming wave inside Outer holding the decoded sound, queued whole. A looping wave reports a
// duration of 10000 s and queues its sound again from a shared copy each time it runs dry, so it
// repeats without a gap until stopped. Null when the wave cannot be made. Every play gets its own.
USoundWaveProcedural* CreateProceduralWave(const FVertigyroDecodedWave& Decoded, bool bLoop, UObject* Outer);
// A wave that plays once and takes the decoded sound's samples over instead of copying them.
USoundWaveProcedural* CreateProceduralWave(FVertigyroDecodedWave&& Decoded, UObject* Outer);
// A wave that plays an opened stream once, reading it on as the back end drains the queue, so a long
// sound costs its starter only the first block. Null when the wave cannot be made.
USoundWaveProcedural* CreateStreamingWave(std::unique_ptr<FVertigyroWaveFileStream> Stream, UObject* Outer);
