/*
 * Decodes a movie on a worker thread and passes pictures and sound to the player through two
 * queues under one mutex. Queued items carry a pass number, the count of rewinds before them, so
 * the clock can restart with each loop while leftovers of an older pass are still told apart. Run
 * fills the queues and sleeps while the picture queue is full or a finished pass has no successor
 * yet; the Take calls empty them. Picture buffers circulate from worker to player and back through
 * a spare list. A failure ends the worker for good but leaves what is already queued.
 */
#include "Platform/FFmpeg/FFmpegMediaSession.h"

#include "Platform/FFmpeg/FFmpegMediaDecoder.h"

#include <algorithm>
#include <cmath>

FFFmpegMediaSession::FFFmpegMediaSession(std::string InPath) : Path(std::move(InPath))
{
    // Started in the body, when the mutex, the queues and bStop are already built, since Run uses
    // them at once.
    Thread = std::thread([this] { Run(); });
}

FFFmpegMediaSession::~FFFmpegMediaSession()
{
    bStop = true;
    {
        // Taking the lock once closes a gap: a worker that read bStop as false but is not yet
        // asleep still holds the mutex, so the notify cannot slip in before its wait begins.
        std::lock_guard<std::mutex> Lock(Mutex);
    }
    Wake.notify_all();
    Thread.join();
}

EMediaSessionStatus FFFmpegMediaSession::GetStatus() const
{
    std::lock_guard<std::mutex> Lock(Mutex);
    return Status;
}

std::string FFFmpegMediaSession::GetError() const
{
    std::lock_guard<std::mutex> Lock(Mutex);
    return Error;
}

void FFFmpegMediaSession::SetLooping(bool bInLooping)
{
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        bLooping = bInLooping;
    }
    Wake.notify_all();
}

void FFFmpegMediaSession::SetAudioEnabled(bool bInEnabled)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    bAudioEnabled = bInEnabled;
    if (!bAudioEnabled)
    {
        Audio.clear();
        QueuedAudioSeconds = 0.0;
    }
}

// Walks the queue from the front. With Clock 0.07 and queued times 0.0, 0.033 and 0.1, the first
// two leave the queue, the second ends up in InOutFrame and the third stays. Pictures of an older
// pass are removed at any clock but not shown. On false InOutFrame is untouched.
bool FFFmpegMediaSession::TakeVideoFrame(int32 Pass, double Clock, FMediaVideoFrame& InOutFrame)
{
    bool bTook = false;
    bool bWakeDecoder = false;
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        while (!Frames.empty())
        {
            FMediaVideoFrame& Front = Frames.front();
            const bool bDue = Front.Pass < Pass || (Front.Pass == Pass && Front.Time <= Clock);
            if (!bDue)
            {
                break;
            }
            // Only the newest due frame is shown; earlier ones are late and dropped.
            if (Front.Pass == Pass)
            {
                // After the swap Front holds the caller's previous buffer, which then goes to the
                // spares for the worker to reuse.
                std::swap(InOutFrame, Front);
                bTook = true;
            }
            if (SpareFrames.size() < MaxFramesAhead + 1)
            {
                SpareFrames.push_back(std::move(Front));
            }
            Frames.pop_front();
        }
        std::erase_if(PassEnds, [Pass](const auto& Entry) { return Entry.first < Pass; });
        bWakeDecoder = bTook && bWaitingForRoom;
    }
    // Only a decoder blocked on a full queue needs the wake-up.
    if (bWakeDecoder)
    {
        Wake.notify_all();
    }
    return bTook;
}

// Appends this pass's samples from DropBefore to Until, which must not be the earlier of the two,
// and removes what it passes. A chunk at 1.0 s with 4800 frames, asked for 1.0 to 1.0625, gives
// 3000 frames and stays queued with 1800, now starting at 1.0625.
void FFFmpegMediaSession::TakeAudio(int32 Pass, double DropBefore, double Until, std::vector<int16>& OutSamples)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    while (!Audio.empty())
    {
        FMediaAudioChunk& Chunk = Audio.front();
        if (Chunk.Pass > Pass)
        {
            break;
        }
        const double Seconds = static_cast<double>(Chunk.GetNumFrames()) / FMediaAudioChunk::SampleRate;
        if (Chunk.Pass < Pass || Chunk.GetEndTime() <= DropBefore)
        {
            QueuedAudioSeconds -= Seconds;
            Audio.pop_front();
            continue;
        }
        if (Chunk.Time >= Until)
        {
            break;
        }
        const auto FrameAt = [&Chunk](double Time)
        {
            return std::clamp<int64>(static_cast<int64>(std::floor((Time - Chunk.Time) * FMediaAudioChunk::SampleRate)),
                                     0, Chunk.GetNumFrames());
        };
        const int64 First = FrameAt(DropBefore);
        const int64 Last = FrameAt(Until);
        OutSamples.insert(OutSamples.end(), Chunk.Samples.begin() + First * FMediaAudioChunk::NumChannels,
                          Chunk.Samples.begin() + Last * FMediaAudioChunk::NumChannels);
        if (Last >= Chunk.GetNumFrames())
        {
            QueuedAudioSeconds -= Seconds;
            Audio.pop_front();
            continue;
        }
        Chunk.Samples.erase(Chunk.Samples.begin(), Chunk.Samples.begin() + Last * FMediaAudioChunk::NumChannels);
        Chunk.Time += static_cast<double>(Last) / FMediaAudioChunk::SampleRate;
        QueuedAudioSeconds -= static_cast<double>(Last) / FMediaAudioChunk::SampleRate;
        break;
    }
}

bool FFFmpegMediaSession::GetPassEnd(int32 Pass, double& OutEndTime) const
{
    std::lock_guard<std::mutex> Lock(Mutex);
    const auto Found = PassEnds.find(Pass);
    if (Found == PassEnds.end())
    {
        return false;
    }
    OutEndTime = Found->second;
    return true;
}

void FFFmpegMediaSession::RequestPass(int32 Pass)
{
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        // The goal never goes down, so a late call for an older pass cannot cancel a newer one.
        WantedPass = std::max(WantedPass, Pass);
    }
    Wake.notify_all();
}

void FFFmpegMediaSession::Fail(std::string Reason)
{
    Error = std::move(Reason);
    Status =
        Status == EMediaSessionStatus::Preparing ? EMediaSessionStatus::OpenFailed : EMediaSessionStatus::PlaybackError;
}

void FFFmpegMediaSession::Run()
{
    FFFmpegMediaDecoder Decoder;
    Decoder.SetInterruptFlag(&bStop);
    std::string OpenError;
    if (!Decoder.OpenFile(Path, OpenError))
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        Fail(OpenError);
        return;
    }
    int32 Pass = 0;
    bool bPassHasFrame = false;
    FMediaVideoFrame Picture;
    FMediaAudioChunk Sound;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> Lock(Mutex);
            bWaitingForRoom = true;
            Wake.wait(Lock, [this] { return bStop || Frames.size() < MaxFramesAhead; });
            bWaitingForRoom = false;
            if (bStop)
            {
                return;
            }
            Decoder.SetAudioEnabled(bAudioEnabled);
            if (!SpareFrames.empty() && Picture.Pixels.empty())
            {
                Picture = std::move(SpareFrames.back());
                SpareFrames.pop_back();
            }
        }
        // Decoding runs without the lock, so the player's calls do not wait for it; Picture and
        // Sound belong to this thread alone.
        const EFFmpegDecodeEvent Event = Decoder.DecodeNext(Picture, Sound);
        std::unique_lock<std::mutex> Lock(Mutex);
        switch (Event)
        {
        case EFFmpegDecodeEvent::Video:
            Picture.Pass = Pass;
            Frames.push_back(std::move(Picture));
            Picture = FMediaVideoFrame();
            bPassHasFrame = true;
            // Ready waits for the first picture, not just an opened file, so a movie that opens
            // but yields no picture ends as OpenFailed.
            if (Status == EMediaSessionStatus::Preparing)
            {
                Status = EMediaSessionStatus::Ready;
            }
            break;
        case EFFmpegDecodeEvent::Audio:
        {
            const double Seconds = static_cast<double>(Sound.GetNumFrames()) / FMediaAudioChunk::SampleRate;
            // Audio may have been turned off while the decoder ran unlocked, so the setting is
            // tested again. With 1.99 s queued, a chunk of 1024 frames (about 0.021 s) exceeds the
            // limit and is lost, while decoding goes on.
            if (bAudioEnabled && QueuedAudioSeconds + Seconds <= MaxAudioAheadSeconds)
            {
                Sound.Pass = Pass;
                QueuedAudioSeconds += Seconds;
                Audio.push_back(std::move(Sound));
                Sound = FMediaAudioChunk();
            }
            break;
        }
        case EFFmpegDecodeEvent::EndOfStream:
            if (!bPassHasFrame)
            {
                // No picture at all, or a loop pass without one: stop rather than spin.
                Fail("no decodable frame");
                return;
            }
            PassEnds[Pass] = Decoder.GetPassEndTime();
            // While looping, the next pass is decoded ahead without a request; otherwise
            // RequestPass must name a higher pass.
            Wake.wait(Lock, [this, Pass] { return bStop || bLooping || WantedPass > Pass; });
            if (bStop)
            {
                return;
            }
            // Seeking may block on the file, so it runs unlocked; Fail needs the lock back.
            Lock.unlock();
            if (!Decoder.Rewind())
            {
                Lock.lock();
                Fail("cannot seek back to the start");
                return;
            }
            ++Pass;
            bPassHasFrame = false;
            break;
        case EFFmpegDecodeEvent::Failed:
            Fail("decoding failed");
            return;
        }
    }
}
