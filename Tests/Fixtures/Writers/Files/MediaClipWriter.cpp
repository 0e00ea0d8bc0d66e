/*
 * Encodes synthetic MP4 clips with FFmpeg and reads a frame's number back from its decoded pixels.
 * FClipWriter opens the muxer, the video encoder and, if a tone is wanted, the audio encoder, then
 * feeds them generated pictures and sine samples side by side while Encode passes the packets to
 * the muxer. MakeMediaClipBytes takes the same path through a temporary file. FillPicture and
 * ReadMediaClipFrameNumber must agree on the block grid and its bit order, or the numbers read
 * back will be wrong.
 */
#include "Fixtures/Writers/Files/MediaClipWriter.h"

// FFmpeg's headers declare plain C functions without a C++ guard; without this block the calls
// would not link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <unistd.h>

namespace
{
// 4 x 2 blocks carry 8 bits, so a picture can show 0 to 255; frame 256 looks like frame 0 again.
constexpr int32 BlockColumns = 4;
constexpr int32 BlockRows = 2;
constexpr int32 AudioRate = 48000;

void FillPicture(AVFrame* Picture, const FMediaClipSpec& Spec, int32 Index)
{
    for (int32 Y = 0; Y < Spec.SizeY; ++Y)
    {
        // Rows are stepped by linesize, which may be larger than the width because the frame
        // buffer is padded for alignment.
        uint8* const Row = Picture->data[0] + static_cast<ptrdiff_t>(Y) * Picture->linesize[0];
        for (int32 X = 0; X < Spec.SizeX; ++X)
        {
            if (Spec.Pattern == FMediaClipSpec::EPattern::FrameNumberBlocks)
            {
                // At 64 x 48, pixel (40, 30) lies in block row 30 * 2 / 48 = 1 and column 40 * 4 /
                // 64 = 2, so it shows bit 1 * 4 + 2 = 6.
                const int32 Bit = (Y * BlockRows / Spec.SizeY) * BlockColumns + X * BlockColumns / Spec.SizeX;
                // 235 and 16 are white and black in limited-range luma.
                Row[X] = (Index >> Bit) & 1 ? 235 : 16;
            }
            else
            {
                Row[X] = static_cast<uint8>((X + Y + Index * 3) & 0xff);
            }
        }
    }
    for (int32 Plane = 1; Plane < 3; ++Plane)
    {
        // The chroma planes of 4:2:0 have half the size, rounded up so that an odd width or height
        // keeps its last column or row.
        for (int32 Y = 0; Y < (Spec.SizeY + 1) / 2; ++Y)
        {
            uint8* const Row = Picture->data[Plane] + static_cast<ptrdiff_t>(Y) * Picture->linesize[Plane];
            for (int32 X = 0; X < (Spec.SizeX + 1) / 2; ++X)
            {
                // 128 is neutral chroma, which keeps the blocks free of colour.
                Row[X] = Spec.Pattern == FMediaClipSpec::EPattern::FrameNumberBlocks
                             ? 128
                             : static_cast<uint8>((X * 2 + Plane * 40 + Index) & 0xff);
            }
        }
    }
}

// Owns the FFmpeg objects of one clip. Write fills the members and the destructor frees them after
// success or an early return alike, so each object is good for one Write.
class FClipWriter
{
public:
    ~FClipWriter()
    {
        avcodec_free_context(&Video);
        avcodec_free_context(&Audio);
        if (Output)
        {
            // avformat_free_context does not close the file, so it has to be closed while Output
            // still exists. The streams belong to Output and are freed with it.
            if (Output->pb)
            {
                avio_closep(&Output->pb);
            }
            avformat_free_context(Output);
        }
        av_frame_free(&Picture);
        av_frame_free(&Sound);
        av_packet_free(&Packet);
    }

    bool Write(const std::string& Path, const FMediaClipSpec& Spec, std::string& OutError)
    {
        if (avformat_alloc_output_context2(&Output, nullptr, "mp4", Path.c_str()) < 0)
        {
            OutError = "no mp4 muxer";
            return false;
        }
        // Both streams must exist before the header is written, since the muxer describes them
        // there. Audio stays null without a tone, and the later audio steps test for that.
        if (!OpenVideo(Spec) || (Spec.ToneHz > 0.0 && !OpenAudio()))
        {
            OutError = "encoder did not open";
            return false;
        }
        if (avio_open(&Output->pb, Path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(Output, nullptr) < 0)
        {
            OutError = "cannot write " + Path;
            return false;
        }
        Packet = av_packet_alloc();
        int64 AudioSamplesWritten = 0;
        for (int32 Index = 0; Index < Spec.NumFrames; ++Index)
        {
            // The encoder may still hold a reference to the last picture's buffer; this gives
            // Picture its own copy when it does, so drawing cannot alter a frame being encoded.
            if (av_frame_make_writable(Picture) < 0)
            {
                return false;
            }
            FillPicture(Picture, Spec, Index);
            Picture->pts = Index;
            if (!Encode(Video, VideoStream, Picture))
            {
                OutError = "video encoding failed";
                return false;
            }
            // The sound is kept level with the end of this picture. At 30 frames per second the
            // target after frame 0 is 1600 samples, which takes two AAC frames of 1024; the
            // surplus of 448 counts towards the next picture. The 64-bit product avoids overflow
            // in long clips.
            const int64 AudioTarget = static_cast<int64>(Index + 1) * AudioRate / Spec.FrameRate;
            while (Audio && AudioSamplesWritten < AudioTarget)
            {
                if (av_frame_make_writable(Sound) < 0)
                {
                    return false;
                }
                for (int32 Sample = 0; Sample < Sound->nb_samples; ++Sample)
                {
                    // Time runs from the start of the clip, not of this audio frame, so the sine
                    // continues without a jump between frames.
                    const double Time = static_cast<double>(AudioSamplesWritten + Sample) / AudioRate;
                    const float Value = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * Spec.ToneHz * Time));
                    // The sample format is planar: each channel has its own plane, and both get
                    // the same tone.
                    reinterpret_cast<float*>(Sound->data[0])[Sample] = Value;
                    reinterpret_cast<float*>(Sound->data[1])[Sample] = Value;
                }
                Sound->pts = AudioSamplesWritten;
                AudioSamplesWritten += Sound->nb_samples;
                if (!Encode(Audio, AudioStream, Sound))
                {
                    OutError = "audio encoding failed";
                    return false;
                }
            }
        }
        // A null frame tells an encoder that no more input follows and makes it hand out what it
        // still holds. This must come before the trailer, which completes the MP4 index.
        if (!Encode(Video, VideoStream, nullptr) || (Audio && !Encode(Audio, AudioStream, nullptr)))
        {
            OutError = "flushing failed";
            return false;
        }
        return av_write_trailer(Output) >= 0;
    }

private:
    bool OpenVideo(const FMediaClipSpec& Spec)
    {
        const AVCodec* const Codec = avcodec_find_encoder_by_name("mpeg4");
        Video = Codec ? avcodec_alloc_context3(Codec) : nullptr;
        if (!Video)
        {
            return false;
        }
        Video->width = Spec.SizeX;
        Video->height = Spec.SizeY;
        // One tick per picture, which lets Write use the frame index as the timestamp.
        Video->time_base = AVRational{1, Spec.FrameRate};
        Video->framerate = AVRational{Spec.FrameRate, 1};
        Video->pix_fmt = AV_PIX_FMT_YUV420P;
        Video->gop_size = 10;
        // Without B-frames the packets leave the encoder in display order.
        Video->max_b_frames = 0;
        Video->bit_rate = 8000000;
        // A low quantiser range keeps compression loss small.
        Video->qmin = 2;
        Video->qmax = 4;
        // MP4 keeps the codec setup in the file header, not in the key frames. The flag only works
        // if set before the encoder opens, and the parameters are copied afterwards because
        // opening produces that setup data.
        Video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(Video, Codec, nullptr) < 0)
        {
            return false;
        }
        VideoStream = avformat_new_stream(Output, nullptr);
        avcodec_parameters_from_context(VideoStream->codecpar, Video);
        VideoStream->time_base = Video->time_base;
        Picture = av_frame_alloc();
        Picture->format = Video->pix_fmt;
        Picture->width = Spec.SizeX;
        Picture->height = Spec.SizeY;
        // The buffer is sized from the format, width and height set above, so they have to come
        // first.
        return av_frame_get_buffer(Picture, 0) >= 0;
    }

    bool OpenAudio()
    {
        const AVCodec* const Codec = avcodec_find_encoder_by_name("aac");
        Audio = Codec ? avcodec_alloc_context3(Codec) : nullptr;
        if (!Audio)
        {
            return false;
        }
        Audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        Audio->sample_rate = AudioRate;
        Audio->bit_rate = 128000;
        Audio->time_base = AVRational{1, AudioRate};
        AVChannelLayout Stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&Audio->ch_layout, &Stereo);
        Audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(Audio, Codec, nullptr) < 0)
        {
            return false;
        }
        AudioStream = avformat_new_stream(Output, nullptr);
        avcodec_parameters_from_context(AudioStream->codecpar, Audio);
        AudioStream->time_base = Audio->time_base;
        Sound = av_frame_alloc();
        Sound->format = Audio->sample_fmt;
        Sound->sample_rate = AudioRate;
        // frame_size is known only once the encoder is open. Every sound frame sent has exactly
        // this many samples.
        Sound->nb_samples = Audio->frame_size;
        av_channel_layout_copy(&Sound->ch_layout, &Stereo);
        return av_frame_get_buffer(Sound, 0) >= 0;
    }

    // Sends one frame, or null to flush, and writes each packet that is ready. A frame may yield
    // no packet at once, which still counts as success. Packet must be allocated and the header
    // written before the first call.
    bool Encode(AVCodecContext* Context, AVStream* Stream, const AVFrame* Frame)
    {
        if (avcodec_send_frame(Context, Frame) < 0)
        {
            return false;
        }
        for (;;)
        {
            const int Result = avcodec_receive_packet(Context, Packet);
            // EAGAIN means the encoder wants another frame; EOF means a flush has emptied it.
            if (Result == AVERROR(EAGAIN) || Result == AVERROR_EOF)
            {
                return true;
            }
            if (Result < 0)
            {
                return false;
            }
            // Writing the header may have changed the stream's time base, so timestamps are
            // converted from the encoder's units.
            av_packet_rescale_ts(Packet, Context->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            // This call takes over the packet's data and leaves Packet blank, ready for the next
            // round without an unref.
            if (av_interleaved_write_frame(Output, Packet) < 0)
            {
                return false;
            }
        }
    }

    AVFormatContext* Output = nullptr;
    AVCodecContext* Video = nullptr;
    AVCodecContext* Audio = nullptr;
    AVStream* VideoStream = nullptr;
    AVStream* AudioStream = nullptr;
    AVFrame* Picture = nullptr;
    AVFrame* Sound = nullptr;
    AVPacket* Packet = nullptr;
};
} // namespace

bool WriteMediaClip(const std::string& Path, const FMediaClipSpec& Spec, std::string& OutError)
{
    // The writer is destroyed on return, which closes the file, so a caller can read it straight
    // away.
    FClipWriter Writer;
    return Writer.Write(Path, Spec, OutError);
}

std::vector<uint8> MakeMediaClipBytes(const FMediaClipSpec& Spec)
{
    // The process id keeps test processes running side by side apart. Calls within one process
    // share the name and must not overlap.
    const std::filesystem::path Temporary =
        std::filesystem::temp_directory_path() / ("vertigyro_clip_" + std::to_string(getpid()) + ".mp4");
    std::string Error;
    std::vector<uint8> Bytes;
    if (WriteMediaClip(Temporary.string(), Spec, Error))
    {
        std::ifstream Stream(Temporary, std::ios::binary);
        Bytes.assign(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
    }
    std::error_code Ignored;
    // Runs after a failure too, as a partial file may be left; the error code overload keeps a
    // missing file from throwing.
    std::filesystem::remove(Temporary, Ignored);
    return Bytes;
}

std::vector<std::pair<std::string, std::vector<uint8>>> MakeMediaClipFuzzSeeds()
{
    FMediaClipSpec Small;
    Small.SizeX = 32;
    Small.SizeY = 16;
    Small.NumFrames = 4;
    FMediaClipSpec Silent = Small;
    Silent.ToneHz = 0.0;
    Silent.Pattern = FMediaClipSpec::EPattern::MovingGradient;
    // Copied from Silent, so this one has neither sound nor blocks, just one gradient picture.
    FMediaClipSpec Single = Silent;
    Single.NumFrames = 1;
    FMediaClipSpec Odd = Small;
    // 18 x 10 is not a multiple of the 16-pixel macroblock and gives 9 x 5 chroma planes; 48000 /
    // 7 samples per picture is not whole either.
    Odd.SizeX = 18;
    Odd.SizeY = 10;
    Odd.FrameRate = 7;
    return {{"small.mp4", MakeMediaClipBytes(Small)},
            {"silent.mp4", MakeMediaClipBytes(Silent)},
            {"single.mp4", MakeMediaClipBytes(Single)},
            {"odd.mp4", MakeMediaClipBytes(Odd)}};
}

int32 ReadMediaClipFrameNumber(const uint8* Pixels, int32 SizeX, int32 SizeY)
{
    int32 Number = 0;
    for (int32 Bit = 0; Bit < BlockColumns * BlockRows; ++Bit)
    {
        // Samples the middle of each block, away from edges that compression blurs. At 64 x 48,
        // bit 6 is read at X = 5 * 64 / 8 = 40 and Y = 3 * 48 / 4 = 36.
        const int32 X = (Bit % BlockColumns * 2 + 1) * SizeX / (BlockColumns * 2);
        const int32 Y = (Bit / BlockColumns * 2 + 1) * SizeY / (BlockRows * 2);
        const uint8* const Pixel = Pixels + (static_cast<size_t>(Y) * SizeX + X) * 4;
        // Byte 1 is green, which is high for white and low for black. Rows are expected to follow
        // each other without padding.
        if (Pixel[1] > 128)
        {
            Number |= 1 << Bit;
        }
    }
    return Number;
}
