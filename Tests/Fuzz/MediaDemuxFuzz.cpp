#include "Platform/FFmpeg/FFmpegMediaDecoder.h"

extern "C"
{
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>

// The movie open and decode path over bytes in memory, with the limits the game uses.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    av_log_set_level(AV_LOG_QUIET);
    FFFmpegMediaDecoder Decoder;
    std::string Error;
    if (!Decoder.OpenMemory(Data, Size, Error))
    {
        if (Error.empty())
        {
            __builtin_trap();
        }
        return 0;
    }
    Decoder.SetAudioEnabled(true);
    FMediaVideoFrame Picture;
    FMediaAudioChunk Sound;
    int32 Pictures = 0;
    for (int32 Event = 0; Event < 3000 && Pictures < 300; ++Event)
    {
        const EFFmpegDecodeEvent Result = Decoder.DecodeNext(Picture, Sound);
        if (Result == EFFmpegDecodeEvent::Video)
        {
            ++Pictures;
            // Pictures always fit the screen and their buffer, and time never runs backwards.
            if (Picture.SizeX < 1 || Picture.SizeY < 1 || Picture.SizeX > FFFmpegMediaDecoder::MaxOutputSizeX ||
                Picture.SizeY > FFFmpegMediaDecoder::MaxOutputSizeY ||
                Picture.Pixels.size() != static_cast<size_t>(Picture.SizeX) * Picture.SizeY * 4 ||
                !(Picture.Time >= 0.0))
            {
                __builtin_trap();
            }
        }
        else if (Result == EFFmpegDecodeEvent::Audio)
        {
            if (Sound.Samples.size() % 2 != 0)
            {
                __builtin_trap();
            }
        }
        else if (Result == EFFmpegDecodeEvent::EndOfStream && Pictures > 0 && Event < 20 && Decoder.Rewind())
        {
            // One loop pass, as a looping player would.
            continue;
        }
        else
        {
            break;
        }
    }
    return 0;
}
