/*
 * Turns off FFmpeg's process-wide logging when constructed, then gives each opened path a media
 * session of its own.
 */
#include "Platform/FFmpeg/FFmpegMediaBackend.h"

#include "Platform/FFmpeg/FFmpegMediaSession.h"

extern "C"
{
#include <libavutil/log.h>
}

FFFmpegMediaBackend::FFFmpegMediaBackend()
{
    av_log_set_level(AV_LOG_QUIET);
}

std::unique_ptr<IMediaSession> FFFmpegMediaBackend::OpenSession(const std::string& FullPath)
{
    return std::make_unique<FFFmpegMediaSession>(FullPath);
}
