/*
 * Decodes an MP4 file, from disk or from memory, into BGRA pictures and 16-bit stereo sound with
 * times counted from the start of the pass. OpenFile and OpenMemory share OpenInput, which sets up
 * the demuxer, and OpenStreams, which picks the streams and opens their decoders. After a
 * successful open the caller repeats DecodeNext, which returns one picture, one piece of sound or
 * an end state per call, and may call Rewind to start another pass. One Frame and one Packet are
 * reused throughout, so each is unreferenced after use. A failed open leaves its cleanup to the
 * destructor.
 */
#include "Platform/FFmpeg/FFmpegMediaDecoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Limits on how much of a file FFmpeg may read, in bytes and in microseconds of media, while it
// works out the streams.
constexpr int64 MaxProbeBytes = 5 * 1024 * 1024;
constexpr int64 MaxAnalyzeMicroseconds = 5 * 1000000;
constexpr int32 MemoryBufferBytes = 32 * 1024;
// A timestamp that jumps further than this from the last one is taken as broken.
constexpr double MaxTimestampJumpSeconds = 10.0;

// Checked before a decoder is even looked up, so a codec outside this list is refused even when
// the linked FFmpeg supports it.
bool IsAllowedCodec(AVCodecID Id)
{
    switch (Id)
    {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_VP9:
    case AV_CODEC_ID_AV1:
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_OPUS:
        return true;
    default:
        return false;
    }
}

std::string DescribeError(int Code)
{
    char Buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(Code, Buffer, sizeof(Buffer));
    return Buffer;
}

// Returns an opened context that the caller owns, or null with OutError set; on failure nothing is
// left allocated.
AVCodecContext* OpenDecoder(const AVStream* Stream, std::string& OutError)
{
    if (!IsAllowedCodec(Stream->codecpar->codec_id))
    {
        OutError = std::string("codec not allowed: ") + avcodec_get_name(Stream->codecpar->codec_id);
        return nullptr;
    }
    const AVCodec* const Codec = avcodec_find_decoder(Stream->codecpar->codec_id);
    if (!Codec)
    {
        OutError = "no decoder";
        return nullptr;
    }
    AVCodecContext* Context = avcodec_alloc_context3(Codec);
    if (!Context || avcodec_parameters_to_context(Context, Stream->codecpar) < 0)
    {
        // Accepts a null context, so one branch serves both the failed allocation and the failed
        // copy of parameters.
        avcodec_free_context(&Context);
        OutError = "bad codec parameters";
        return nullptr;
    }
    Context->thread_count = 2;
    // The picture size can change in mid-stream, so the decoder gets the limit as well as the size
    // check in OpenStreams.
    Context->max_pixels = FFFmpegMediaDecoder::MaxCodedPixels;
    // Tells the decoder the unit of the packet timestamps, which it cannot learn from the codec
    // parameters.
    Context->pkt_timebase = Stream->time_base;
    const int Result = avcodec_open2(Context, Codec, nullptr);
    if (Result < 0)
    {
        avcodec_free_context(&Context);
        OutError = "decoder did not open: " + DescribeError(Result);
        return nullptr;
    }
    return Context;
}
} // namespace

FFFmpegMediaDecoder::FFFmpegMediaDecoder() : Frame(av_frame_alloc()), Packet(av_packet_alloc()) {}

FFFmpegMediaDecoder::~FFFmpegMediaDecoder()
{
    avcodec_free_context(&VideoContext);
    avcodec_free_context(&AudioContext);
    // Goes before MemoryIO is freed, because Format->pb may point to it. The custom I/O flag set
    // in OpenInput makes this call leave MemoryIO alone.
    avformat_close_input(&Format);
    if (MemoryIO)
    {
        // Freed through the context and not through the pointer allocated in OpenMemory, since
        // FFmpeg may have replaced the buffer in the meantime.
        av_freep(&MemoryIO->buffer);
        avio_context_free(&MemoryIO);
    }
    sws_freeContext(Scaler);
    swr_free(&Resampler);
    av_frame_free(&Frame);
    av_packet_free(&Packet);
}

void FFFmpegMediaDecoder::FitOutputSize(int32 InSizeX, int32 InSizeY, int32& OutSizeX, int32& OutSizeY)
{
    // One factor for both sides keeps the proportions, and the 1.0 means a small picture is never
    // enlarged. A picture twice MaxOutputSizeX wide and at most twice MaxOutputSizeY high gets
    // 0.5. The inner max avoids dividing by zero.
    const double Scale = std::min({1.0, static_cast<double>(MaxOutputSizeX) / std::max(InSizeX, 1),
                                   static_cast<double>(MaxOutputSizeY) / std::max(InSizeY, 1)});
    // The lower bound matters for very thin pictures: a height of 1 scaled by 0.25 rounds to 0 and
    // is raised back to 1.
    OutSizeX = std::clamp(static_cast<int32>(std::lround(InSizeX * Scale)), 1, MaxOutputSizeX);
    OutSizeY = std::clamp(static_cast<int32>(std::lround(InSizeY * Scale)), 1, MaxOutputSizeY);
}

int FFFmpegMediaDecoder::InterruptCallback(void* Opaque)
{
    // A nonzero result makes FFmpeg abandon a blocking call, so an interrupt also takes effect
    // inside opening and reading.
    return static_cast<const FFFmpegMediaDecoder*>(Opaque)->IsInterrupted() ? 1 : 0;
}

int FFFmpegMediaDecoder::ReadMemory(void* Opaque, uint8* Buffer, int Size)
{
    FFFmpegMediaDecoder& Self = *static_cast<FFFmpegMediaDecoder*>(Opaque);
    // The min keeps the unsigned subtraction from wrapping round. With 100 bytes, position 90 and
    // a request for 32, Left and Count are 10; the next call finds 0 left and reports the end.
    const size_t Left = Self.MemorySize - std::min(Self.MemoryPosition, Self.MemorySize);
    const size_t Count = std::min(Left, static_cast<size_t>(std::max(Size, 0)));
    if (Count == 0)
    {
        // FFmpeg expects the end of data as this code, not as a count of 0.
        return AVERROR_EOF;
    }
    std::memcpy(Buffer, Self.MemoryData + Self.MemoryPosition, Count);
    Self.MemoryPosition += Count;
    return static_cast<int>(Count);
}

int64 FFFmpegMediaDecoder::SeekMemory(void* Opaque, int64 Offset, int Whence)
{
    FFFmpegMediaDecoder& Self = *static_cast<FFFmpegMediaDecoder*>(Opaque);
    const int64 Size = static_cast<int64>(Self.MemorySize);
    int64 Target = 0;
    // AVSEEK_FORCE is only a hint that may be added to the mode, so it is masked out before
    // comparing.
    switch (Whence & ~AVSEEK_FORCE)
    {
    case AVSEEK_SIZE:
        // A question about the length, which must not move the read position.
        return Size;
    case SEEK_SET:
        Target = Offset;
        break;
    case SEEK_CUR:
        Target = static_cast<int64>(Self.MemoryPosition) + Offset;
        break;
    case SEEK_END:
        Target = Size + Offset;
        break;
    default:
        return -1;
    }
    // Target may equal Size: that is the end of the data, where the next read reports end of file.
    // A rejected seek leaves the position as it was.
    if (Target < 0 || Target > Size)
    {
        return -1;
    }
    Self.MemoryPosition = static_cast<size_t>(Target);
    return Target;
}

bool FFFmpegMediaDecoder::OpenFile(const std::string& Path, std::string& OutError)
{
    // Spelled out, so a name such as "concat:a|b" is a file name and never another protocol.
    const std::string Url = "file:" + Path;
    return OpenInput(Url.c_str(), OutError) && OpenStreams(OutError);
}

bool FFFmpegMediaDecoder::OpenMemory(const uint8* Data, size_t Size, std::string& OutError)
{
    // The bytes are not copied, so the caller must keep them in place for as long as this decoder
    // reads from them.
    MemoryData = Data;
    MemorySize = Size;
    MemoryPosition = 0;
    uint8* const Buffer = static_cast<uint8*>(av_malloc(MemoryBufferBytes));
    MemoryIO =
        Buffer ? avio_alloc_context(Buffer, MemoryBufferBytes, 0, this, &ReadMemory, nullptr, &SeekMemory) : nullptr;
    if (!MemoryIO)
    {
        // No context exists here to own the buffer, so it is freed directly; a null Buffer is
        // harmless.
        av_free(Buffer);
        OutError = "out of memory";
        return false;
    }
    return OpenInput(nullptr, OutError) && OpenStreams(OutError);
}

bool FFFmpegMediaDecoder::OpenInput(const char* Url, std::string& OutError)
{
    Format = avformat_alloc_context();
    if (!Format)
    {
        OutError = "out of memory";
        return false;
    }
    // Set before the open call, because opening already reads from the file and must be
    // interruptible.
    Format->interrupt_callback.callback = &InterruptCallback;
    Format->interrupt_callback.opaque = this;
    if (MemoryIO)
    {
        Format->pb = MemoryIO;
        Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* Options = nullptr;
    // Restricts FFmpeg to local files and to the MP4 family of containers. With enable_drefs at 0
    // the demuxer does not follow references from the movie to media in other files.
    av_dict_set(&Options, "protocol_whitelist", "file", 0);
    av_dict_set(&Options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    av_dict_set(&Options, "enable_drefs", "0", 0);
    av_dict_set(&Options, "use_absolute_path", "0", 0);
    av_dict_set_int(&Options, "probesize", MaxProbeBytes, 0);
    av_dict_set_int(&Options, "analyzeduration", MaxAnalyzeMicroseconds, 0);
    // No format probing: the file is read as MP4 or not at all.
    const AVInputFormat* const Mp4 = av_find_input_format("mp4");
    // For memory input the bytes come through pb, so the name is just an empty string.
    const int Result = avformat_open_input(&Format, Url ? Url : "", Mp4, &Options);
    // FFmpeg leaves the options it did not use in the dictionary, which stays ours to free on
    // success and failure alike.
    av_dict_free(&Options);
    if (Result < 0)
    {
        // avformat_open_input frees the context on failure.
        Format = nullptr;
        OutError = "not a readable MP4 file: " + DescribeError(Result);
        return false;
    }
    return true;
}

bool FFFmpegMediaDecoder::OpenStreams(std::string& OutError)
{
    const int InfoResult = avformat_find_stream_info(Format, nullptr);
    if (InfoResult < 0)
    {
        OutError = "no stream information: " + DescribeError(InfoResult);
        return false;
    }
    VideoStream = av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (VideoStream < 0)
    {
        OutError = "no video stream";
        return false;
    }
    const AVStream* const Video = Format->streams[VideoStream];
    // Widened to int64 before multiplying, so a huge width and height cannot overflow and slip
    // under the limit.
    if (static_cast<int64>(Video->codecpar->width) * Video->codecpar->height > MaxCodedPixels)
    {
        OutError = "picture too large";
        return false;
    }
    VideoContext = OpenDecoder(Video, OutError);
    if (!VideoContext)
    {
        return false;
    }
    VideoTimeBase = av_q2d(Video->time_base);
    const AVRational Rate = av_guess_frame_rate(Format, const_cast<AVStream*>(Video), nullptr);
    // A stream that states 25 frames per second gives a FrameDuration of 0.04 s. Without a usable
    // rate 30 is assumed, and the clamp keeps the duration between 1/240 s and 1 s.
    const double FramesPerSecond = Rate.num > 0 && Rate.den > 0 ? av_q2d(Rate) : 30.0;
    FrameDuration = 1.0 / std::clamp(FramesPerSecond, 1.0, 240.0);

    // Passing VideoStream as the related stream prefers sound that belongs to the same programme
    // as the picture.
    AudioStream = av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, VideoStream, nullptr, 0);
    if (AudioStream >= 0)
    {
        std::string AudioError;
        AudioContext = OpenDecoder(Format->streams[AudioStream], AudioError);
        if (AudioContext)
        {
            AudioTimeBase = av_q2d(Format->streams[AudioStream]->time_base);
        }
        else
        {
            // A film without its sound still plays.
            AudioStream = -1;
        }
    }
    // Only the streams played are demuxed.
    for (unsigned Index = 0; Index < Format->nb_streams; ++Index)
    {
        if (static_cast<int32>(Index) != VideoStream && static_cast<int32>(Index) != AudioStream)
        {
            Format->streams[Index]->discard = AVDISCARD_ALL;
        }
    }
    // Needs FrameDuration, so it comes after the frame rate is known.
    ResetPass();
    return true;
}

// Puts the timing and error state back to the start of a pass; OpenStreams and Rewind both end
// with it.
void FFFmpegMediaDecoder::ResetPass()
{
    bFirstVideoFrame = true;
    bFirstAudioFrame = true;
    bDemuxerEnded = false;
    LastVideoTime = -FrameDuration;
    NextAudioTime = 0.0;
    ErrorsInRow = 0;
}

// Needs a successful open. On failure the decoders and the pass state are left untouched.
bool FFFmpegMediaDecoder::Rewind()
{
    const AVStream* const Video = Format->streams[VideoStream];
    const int64 Start = Video->start_time != AV_NOPTS_VALUE ? Video->start_time : 0;
    // Tries the start of the video stream first, then any position at or before 0 on the file's
    // default time scale.
    if (av_seek_frame(Format, VideoStream, Start, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(Format, -1, INT64_MIN, 0, 0, 0) < 0)
    {
        return false;
    }
    // Drops pictures left from the last pass. A decoder that was drained at the end of the file
    // also accepts no packets until it is flushed.
    avcodec_flush_buffers(VideoContext);
    if (AudioContext)
    {
        avcodec_flush_buffers(AudioContext);
    }
    ResetPass();
    return true;
}

// Each turn of the loop asks the video decoder first, then the audio decoder, and reads a new
// packet only when neither had anything to give. Decoded output is thus handed out before more
// input goes in.
EFFmpegDecodeEvent FFFmpegMediaDecoder::DecodeNext(FMediaVideoFrame& OutVideo, FMediaAudioChunk& OutAudio)
{
    const bool bWithAudio = bAudioEnabled && AudioContext;
    for (;;)
    {
        if (IsInterrupted())
        {
            return EFFmpegDecodeEvent::Failed;
        }
        int Result = avcodec_receive_frame(VideoContext, Frame);
        if (Result == 0)
        {
            const bool bConverted = ConvertVideo(OutVideo);
            av_frame_unref(Frame);
            if (bConverted)
            {
                // Only a converted picture clears the count, so MaxErrorsInRow limits the failures
                // between two good pictures; sound does not reset it.
                ErrorsInRow = 0;
                return EFFmpegDecodeEvent::Video;
            }
            if (++ErrorsInRow >= MaxErrorsInRow)
            {
                return EFFmpegDecodeEvent::Failed;
            }
            continue;
        }
        if (Result == AVERROR_EOF)
        {
            return EFFmpegDecodeEvent::EndOfStream;
        }
        // EAGAIN only means the decoder wants more input and is not counted. A real error below
        // the limit falls through, so that reading can go on past the damage.
        if (Result != AVERROR(EAGAIN) && ++ErrorsInRow >= MaxErrorsInRow)
        {
            return EFFmpegDecodeEvent::Failed;
        }
        if (bWithAudio && avcodec_receive_frame(AudioContext, Frame) == 0)
        {
            const bool bConverted = ConvertAudio(OutAudio);
            av_frame_unref(Frame);
            if (bConverted)
            {
                return EFFmpegDecodeEvent::Audio;
            }
            continue;
        }
        if (bDemuxerEnded)
        {
            // Draining: the decoder gives its last pictures, then end of file.
            if (Result == AVERROR(EAGAIN))
            {
                return EFFmpegDecodeEvent::EndOfStream;
            }
            continue;
        }
        Result = av_read_frame(Format, Packet);
        if (Result < 0)
        {
            // An interrupt also makes the read fail and must not pass for the end of the file.
            // Other read errors do end the pass, so a truncated file plays as far as it goes.
            if (IsInterrupted() || Result == AVERROR_EXIT)
            {
                return EFFmpegDecodeEvent::Failed;
            }
            bDemuxerEnded = true;
            // A null packet starts draining: the decoder releases the pictures it was holding back
            // for reordering.
            avcodec_send_packet(VideoContext, nullptr);
            if (bWithAudio)
            {
                avcodec_send_packet(AudioContext, nullptr);
            }
            continue;
        }
        if (Packet->stream_index == VideoStream)
        {
            Result = avcodec_send_packet(VideoContext, Packet);
            if (Result < 0 && Result != AVERROR(EAGAIN) && ++ErrorsInRow >= MaxErrorsInRow)
            {
                // This early return skips the unref at the bottom of the loop, so the packet is
                // released here.
                av_packet_unref(Packet);
                return EFFmpegDecodeEvent::Failed;
            }
        }
        else if (bWithAudio && Packet->stream_index == AudioStream)
        {
            // A broken sound packet costs only its sound.
            avcodec_send_packet(AudioContext, Packet);
        }
        av_packet_unref(Packet);
    }
}

bool FFFmpegMediaDecoder::ConvertVideo(FMediaVideoFrame& OutVideo)
{
    // Checked for each frame, since a decoded frame may differ from the size given in the stream
    // header.
    if (Frame->width < 1 || Frame->height < 1 || static_cast<int64>(Frame->width) * Frame->height > MaxCodedPixels)
    {
        return false;
    }
    int32 SizeX = 0;
    int32 SizeY = 0;
    FitOutputSize(Frame->width, Frame->height, SizeX, SizeY);
    // Returns the same scaler while sizes and format stay the same and replaces it when they
    // change, so a change in mid-stream needs no other handling.
    Scaler = sws_getCachedContext(Scaler, Frame->width, Frame->height, static_cast<AVPixelFormat>(Frame->format), SizeX,
                                  SizeY, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!Scaler)
    {
        return false;
    }
    // Four bytes per pixel with no padding between rows, matching the stride below.
    OutVideo.Pixels.resize(static_cast<size_t>(SizeX) * SizeY * 4);
    uint8* const Planes[4] = {OutVideo.Pixels.data(), nullptr, nullptr, nullptr};
    const int Strides[4] = {SizeX * 4, 0, 0, 0};
    if (sws_scale(Scaler, Frame->data, Frame->linesize, 0, Frame->height, Planes, Strides) != SizeY)
    {
        return false;
    }
    OutVideo.SizeX = SizeX;
    OutVideo.SizeY = SizeY;

    const int64 Pts = Frame->best_effort_timestamp;
    // Starts as one frame after the last picture and stands unless a believable timestamp replaces
    // it. With a time base of 1/1000, a pass starting at 500 and a timestamp of 540, the time is
    // 0.04 s. If the next picture repeats 540, it gets 0.04 plus FrameDuration.
    double Time = LastVideoTime + FrameDuration;
    if (bFirstVideoFrame)
    {
        // Becomes the zero point for the rest of the pass, and ConvertAudio measures the start of
        // the sound against it.
        PassStartPts = Pts != AV_NOPTS_VALUE ? Pts : 0;
        Time = 0.0;
        bFirstVideoFrame = false;
    }
    else if (Pts != AV_NOPTS_VALUE)
    {
        const double Stamped = static_cast<double>(Pts - PassStartPts) * VideoTimeBase;
        // Timestamps that go backwards, stand still or leap are rebuilt from the frame rate.
        if (std::isfinite(Stamped) && Stamped > LastVideoTime && Stamped <= LastVideoTime + MaxTimestampJumpSeconds)
        {
            Time = Stamped;
        }
    }
    // Reached only when scaling succeeded, so a failed frame does not move the clock.
    LastVideoTime = Time;
    OutVideo.Time = Time;
    return true;
}

bool FFFmpegMediaDecoder::ConvertAudio(FMediaAudioChunk& OutAudio)
{
    if (Frame->nb_samples < 1 || Frame->sample_rate < 1 || Frame->sample_rate > 384000)
    {
        return false;
    }
    // Made from the first usable frame, because its sample format, rate and channel layout are the
    // resampler's input settings.
    if (!Resampler)
    {
        AVChannelLayout Stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&Resampler, &Stereo, AV_SAMPLE_FMT_S16, FMediaAudioChunk::SampleRate, &Frame->ch_layout,
                                static_cast<AVSampleFormat>(Frame->format), Frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(Resampler) < 0)
        {
            swr_free(&Resampler);
            return false;
        }
    }
    // An upper bound that includes samples the resampler still holds; the buffer is cut to the
    // real count after the conversion.
    const int MaxOut = swr_get_out_samples(Resampler, Frame->nb_samples);
    if (MaxOut < 1)
    {
        return false;
    }
    OutAudio.Samples.resize(static_cast<size_t>(MaxOut) * FMediaAudioChunk::NumChannels);
    // The output format is interleaved, so both channels share a single plane.
    uint8* Out[1] = {reinterpret_cast<uint8*>(OutAudio.Samples.data())};
    const int Converted =
        swr_convert(Resampler, Out, MaxOut, const_cast<const uint8**>(Frame->extended_data), Frame->nb_samples);
    // The resampler may keep a short input to itself and return 0; DecodeNext then simply carries
    // on without counting an error.
    if (Converted < 1)
    {
        return false;
    }
    OutAudio.Samples.resize(static_cast<size_t>(Converted) * FMediaAudioChunk::NumChannels);
    if (bFirstAudioFrame)
    {
        bFirstAudioFrame = false;
        if (Frame->best_effort_timestamp != AV_NOPTS_VALUE && AudioStream >= 0)
        {
            const double VideoStart = static_cast<double>(PassStartPts) * VideoTimeBase;
            const double AudioStart = static_cast<double>(Frame->best_effort_timestamp) * AudioTimeBase;
            // Keeps the gap between the start of picture and sound: sound at 1.50 s and picture at
            // 1.25 s give 0.25. Sound that starts before the picture is placed at 0, and the
            // offset is at most one second.
            NextAudioTime = std::clamp(AudioStart - VideoStart, 0.0, 1.0);
        }
    }
    OutAudio.Time = NextAudioTime;
    // Later pieces follow on from the end of the one before and ignore their own timestamps, so
    // jitter in the file leaves no gaps or overlaps in the times.
    NextAudioTime = OutAudio.GetEndTime();
    return true;
}
