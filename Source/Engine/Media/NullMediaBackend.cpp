/*
 * Plays scripted clips without decoding: each session computes its pictures and tone directly from
 * the pass and clock it is given. Tick moves the status from preparing to ready or failed.
 * TakeVideoFrame remembers the last frame handed out and TakeAudio the next sample due, so
 * repeating a call with the same arguments yields nothing new.
 */
#include "Media/NullMediaBackend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
class FNullMediaSession : public IMediaSession
{
public:
    explicit FNullMediaSession(const FNullMediaClip& InClip) : Clip(InClip) {}

    void Tick(double RealDeltaSeconds) override
    {
        if (Status != EMediaSessionStatus::Preparing)
        {
            return;
        }
        // The first tick adds no time, as its delta may reach back before the file was opened.
        // With PrepareSeconds 0.5 and steps of 0.25, three ticks count 0, 0.25 and 0.5, and the
        // third makes the clip ready.
        if (bTickedOnce)
        {
            PreparedSeconds += RealDeltaSeconds;
        }
        bTickedOnce = true;
        if (Clip.bFailOpen)
        {
            Status = EMediaSessionStatus::OpenFailed;
        }
        else if (Clip.PrepareSeconds >= 0.0 && PreparedSeconds >= Clip.PrepareSeconds)
        {
            Status = EMediaSessionStatus::Ready;
        }
    }

    EMediaSessionStatus GetStatus() const override { return Status; }
    void SetLooping(bool) override {}
    void SetAudioEnabled(bool bInEnabled) override { bAudioEnabled = bInEnabled; }

    bool TakeVideoFrame(int32 Pass, double Clock, FMediaVideoFrame& InOutFrame) override
    {
        if (Clip.FrameRate <= 0.0 || Clip.SizeX < 1 || Clip.SizeY < 1)
        {
            return false;
        }
        // The small addition keeps a product that rounding left just under a whole number on the
        // right frame: 2.9999999999 still gives frame 3.
        int32 FrameNumber = static_cast<int32>(std::floor(Clock * Clip.FrameRate + 1e-9));
        if (Clip.Duration > 0.0)
        {
            // Frame k starts at k / FrameRate, so this is the last one that starts before the end:
            // 1 second at 30 frames per second gives 29, and 1.01 seconds gives 30. A later clock
            // holds that frame.
            const int32 LastFrame =
                std::max(0, static_cast<int32>(std::ceil(Clip.Duration * Clip.FrameRate - 1e-9)) - 1);
            FrameNumber = std::min(FrameNumber, LastFrame);
        }
        FrameNumber = std::max(FrameNumber, 0);
        // The pass is compared as well, so a clip of a single frame is handed out again on each
        // new pass.
        if (Pass == ShownPass && FrameNumber == ShownFrame)
        {
            return false;
        }
        ShownPass = Pass;
        ShownFrame = FrameNumber;
        const FColor Color = FNullMediaClip::GetFrameColor(FrameNumber);
        InOutFrame.Pass = Pass;
        InOutFrame.Time = FrameNumber / Clip.FrameRate;
        InOutFrame.SizeX = Clip.SizeX;
        InOutFrame.SizeY = Clip.SizeY;
        InOutFrame.Pixels.resize(static_cast<size_t>(Clip.SizeX) * Clip.SizeY * 4);
        for (size_t Index = 0; Index < InOutFrame.Pixels.size(); Index += 4)
        {
            InOutFrame.Pixels[Index] = Color.B;
            InOutFrame.Pixels[Index + 1] = Color.G;
            InOutFrame.Pixels[Index + 2] = Color.R;
            InOutFrame.Pixels[Index + 3] = Color.A;
        }
        return true;
    }

    void TakeAudio(int32 Pass, double DropBefore, double Until, std::vector<int16>& OutSamples) override
    {
        if (!bAudioEnabled || Clip.ToneHz <= 0.0)
        {
            return;
        }
        if (Pass != AudioPass)
        {
            AudioPass = Pass;
            NextSample = 0;
        }
        const double End = Clip.Duration > 0.0 ? std::min(Until, Clip.Duration) : Until;
        // First is the later of the next sample due and DropBefore rounded up; Last is exclusive.
        // With NextSample 0, DropBefore 0.5 and Until 0.75, samples 24000 to 35999 are written and
        // 36000 is next.
        const int64 First = std::max<int64>(
            NextSample, static_cast<int64>(std::ceil(std::max(0.0, DropBefore) * FMediaAudioChunk::SampleRate)));
        const int64 Last = static_cast<int64>(std::floor(End * FMediaAudioChunk::SampleRate));
        for (int64 Sample = First; Sample < Last; ++Sample)
        {
            // The phase comes from the sample's number within the pass, so the tone carries on
            // smoothly from one call to the next.
            const double Phase =
                2.0 * std::numbers::pi * Clip.ToneHz * static_cast<double>(Sample) / FMediaAudioChunk::SampleRate;
            const int16 Value = static_cast<int16>(std::lround(Clip.ToneAmplitude * std::sin(Phase)));
            OutSamples.push_back(Value);
            OutSamples.push_back(Value);
        }
        // An Until earlier than that of a previous call must not move this back, or samples would
        // be sent twice.
        NextSample = std::max(NextSample, Last);
    }

    bool GetPassEnd(int32, double& OutEndTime) const override
    {
        // The end is reported at any clock, even before playback gets there.
        if (Clip.Duration <= 0.0)
        {
            return false;
        }
        OutEndTime = Clip.Duration;
        return true;
    }

    void RequestPass(int32) override {}

private:
    FNullMediaClip Clip;
    EMediaSessionStatus Status = EMediaSessionStatus::Preparing;
    double PreparedSeconds = 0.0;
    int64 NextSample = 0;
    int32 AudioPass = 0;
    int32 ShownPass = -1;
    int32 ShownFrame = -1;
    bool bTickedOnce = false;
    bool bAudioEnabled = false;
};
} // namespace

std::unique_ptr<IMediaSession> FNullMediaBackend::OpenSession(const std::string& FullPath)
{
    const auto Found = Clips.find(FullPath);
    // The session copies the clip, so AddClip and ClearClips do not affect files already open.
    return std::make_unique<FNullMediaSession>(Found != Clips.end() ? Found->second : FNullMediaClip());
}
