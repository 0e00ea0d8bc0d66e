#include "Platform/FFmpeg/FFmpegMediaBackend.h"

#include "Platform/FFmpeg/FFmpegMediaSession.h"

std::unique_ptr<IMediaSession> FFFmpegMediaBackend::OpenSession(const std::string& FullPath)
{
    return std::make_unique<FFFmpegMediaSession>(FullPath);
}
