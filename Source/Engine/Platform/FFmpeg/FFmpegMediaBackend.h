#pragma once

#include "Media/MediaSession.h"

// Movies through FFmpeg: every opened file gets its own decode thread.
class FFFmpegMediaBackend : public IMediaBackend
{
public:
    std::unique_ptr<IMediaSession> OpenSession(const std::string& FullPath) override;
};
