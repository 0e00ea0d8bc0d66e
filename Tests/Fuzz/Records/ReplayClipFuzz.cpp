#include "Fixtures/Replay/ReplayTakes.h"

#include "Core/Serialization/MemoryReader.h"
#include "Replay/VertigyroReplayClip.h"
#include "Replay/VertigyroReplayClipFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
bool IsClipReadMessage(const std::string& Error)
{
    constexpr std::string_view OtherVersionStart =
        "That clip was recorded by a different version of the game (clip format ";
    constexpr std::string_view OtherVersionEnd = ", this build reads 3).";
    if (Error == "That file is not a Vertigyro replay clip." || Error == "That clip file is damaged." ||
        Error == "That clip file could not be read to the end.")
    {
        return true;
    }
    return Error.size() > OtherVersionStart.size() + OtherVersionEnd.size() &&
           std::string_view(Error).starts_with(OtherVersionStart) && std::string_view(Error).ends_with(OtherVersionEnd);
}

bool IsFinite(const FVertigyroReplaySample& Sample)
{
    const float Floats[] = {Sample.Location[0],       Sample.Location[1],       Sample.Location[2],
                            Sample.Rotation[0],       Sample.Rotation[1],       Sample.Rotation[2],
                            Sample.VisualRotation[0], Sample.VisualRotation[1], Sample.VisualRotation[2],
                            Sample.AuxAngleA,         Sample.AuxAngleB};
    for (const float Value : Floats)
    {
        if (!std::isfinite(Value))
        {
            return false;
        }
    }
    return true;
}

// Between the first and last frame, past the end, and just after a few keys.
void SampleEveryTrack(const FVertigyroReplayClip& Clip)
{
    for (const FVertigyroReplayTrack& Track : Clip.Tracks)
    {
        const double First = Track.FirstFrame;
        const double Last = Track.LastFrame;
        std::vector<float> Frames = {static_cast<float>(First), static_cast<float>(First + (Last - First) * 0.37),
                                     static_cast<float>(Last + 0.5), static_cast<float>(Last + 1.5)};
        for (std::size_t Index = 0; Index < Track.Keys.size() && Index < 4; ++Index)
        {
            Frames.push_back(static_cast<float>(Track.Keys[Index].Frame + 0.25));
        }
        for (const float Frame : Frames)
        {
            FVertigyroReplaySample Sample;
            if (Track.SampleAt(Frame, Sample) && !IsFinite(Sample))
            {
                __builtin_trap();
            }
        }
    }
}
} // namespace

// A replay clip from another player: refused with one of the player's messages, or accepted into
// a clip that writes out bytes reading back into the same bytes, and samples to finite poses.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    FVertigyroReplayClip Clip;
    FMemoryReaderView Reader(Data, static_cast<int64>(Size));
    std::string Error;
    if (!SerializeReplayClip(Clip, Reader, Error))
    {
        if (!IsClipReadMessage(Error))
        {
            __builtin_trap();
        }
        return 0;
    }
    // A clip read once writes its strings in this build's form and its date checked, so the bytes
    // settle after one round.
    const std::vector<uint8> Written = WriteReplayClipBytes(Clip);
    FVertigyroReplayClip Again;
    FMemoryReader AgainReader(Written);
    if (!SerializeReplayClip(Again, AgainReader, Error) || WriteReplayClipBytes(Again) != Written)
    {
        __builtin_trap();
    }
    SampleEveryTrack(Clip);
    static_cast<void>(Clip.FrameAtTime(Clip.GetDuration() * 0.5f));
    static_cast<void>(Clip.EstimateMemoryBytes());
    return 0;
}
