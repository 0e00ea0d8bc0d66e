#pragma once

class UObject;
class USoundWaveProcedural;
struct FVertigyroDecodedWave;

// A streaming wave inside Outer holding the decoded sound, queued whole. A looping wave reports a
// duration of 10000 s and queues its sound again from a shared copy each time it runs dry, so it
// repeats without a gap until stopped. Null when the wave cannot be made. Every play gets its own.
USoundWaveProcedural* CreateProceduralWave(const FVertigyroDecodedWave& Decoded, bool bLoop, UObject* Outer);
