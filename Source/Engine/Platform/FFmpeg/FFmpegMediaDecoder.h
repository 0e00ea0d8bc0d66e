#pragma once

#include "Core/CoreTypes.h"
#include "Media/MediaSession.h"

#include <atomic>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;

enum class EFFmpegDecodeEvent : uint8
{
    Video,
    Audio,
    EndOfStream,
    Failed,
};

// Opens one movie and decodes it frame by frame into the media layouts (B8G8R8A8 pictures that
// fit 1920 x 1080, 48 kHz stereo 16-bit audio). Movies are files players exchange, so the open is
// locked down: the "file" protocol only, the MP4 family of containers only, a short list of
// decoders, no external references, bounded probing and picture size. Broken timestamps are
// rebuilt from the frame rate. Not thread-safe: one thread drives one decoder.
class FFFmpegMediaDecoder
{
public:
    static constexpr int32 MaxOutputSizeX = 1920;
    static constexpr int32 MaxOutputSizeY = 1080;
    static constexpr int64 MaxCodedPixels = 4096 * 4096;
    static constexpr int32 MaxErrorsInRow = 50;

    FFFmpegMediaDecoder();
    ~FFFmpegMediaDecoder();
    FFFmpegMediaDecoder(const FFFmpegMediaDecoder&) = delete;
    FFFmpegMediaDecoder& operator=(const FFFmpegMediaDecoder&) = delete;

    // While *Flag reads true, blocking reads give up and decoding fails.
    void SetInterruptFlag(const std::atomic<bool>* Flag) { InterruptFlag = Flag; }

    bool OpenFile(const std::string& Path, std::string& OutError);
    // The same limits over bytes in memory (the bytes must outlive the decoder).
    bool OpenMemory(const uint8* Data, size_t Size, std::string& OutError);

    // Audio packets are skipped while disabled (or when the file has no usable audio).
    void SetAudioEnabled(bool bInEnabled) { bAudioEnabled = bInEnabled; }
    bool HasAudio() const { return AudioContext != nullptr; }

    // Decodes until a picture or a piece of audio is ready, the stream ends, or decoding breaks
    // down (MaxErrorsInRow errors in a row, an interrupt). Times are seconds from the start of the
    // current pass.
    EFFmpegDecodeEvent DecodeNext(FMediaVideoFrame& OutVideo, FMediaAudioChunk& OutAudio);
    // Back to the first frame for the next pass; false when the file cannot seek.
    bool Rewind();
    // The end of the pass decoded so far: the last picture's time plus one frame.
    double GetPassEndTime() const { return LastVideoTime + FrameDuration; }
    double GetFrameDuration() const { return FrameDuration; }

    // The picture size after fitting into MaxOutputSizeX x MaxOutputSizeY (aspect kept).
    static void FitOutputSize(int32 InSizeX, int32 InSizeY, int32& OutSizeX, int32& OutSizeY);

private:
    bool OpenInput(const char* Url, std::string& OutError);
    bool OpenStreams(std::string& OutError);
    void ResetPass();
    bool ConvertVideo(FMediaVideoFrame& OutVideo);
    bool ConvertAudio(FMediaAudioChunk& OutAudio);
    bool IsInterrupted() const { return InterruptFlag && InterruptFlag->load(); }
    static int InterruptCallback(void* Opaque);
    static int ReadMemory(void* Opaque, uint8* Buffer, int Size);
    static int64 SeekMemory(void* Opaque, int64 Offset, int Whence);

    AVFormatContext* Format = nullptr;
    AVIOContext* MemoryIO = nullptr;
    AVCodecContext* VideoContext = nullptr;
    AVCodecContext* AudioContext = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scaler = nullptr;
    SwrContext* Resampler = nullptr;
    const std::atomic<bool>* InterruptFlag = nullptr;

    const uint8* MemoryData = nullptr;
    size_t MemorySize = 0;
    size_t MemoryPosition = 0;

    int32 VideoStream = -1;
    int32 AudioStream = -1;
    double FrameDuration = 1.0 / 30.0;
    double VideoTimeBase = 0.0;
    double AudioTimeBase = 0.0;
    int64 PassStartPts = 0;
    double LastVideoTime = 0.0;
    double NextAudioTime = 0.0;
    int32 ErrorsInRow = 0;
    bool bFirstVideoFrame = true;
    bool bFirstAudioFrame = true;
    bool bDemuxerEnded = false;
    bool bAudioEnabled = false;
};
