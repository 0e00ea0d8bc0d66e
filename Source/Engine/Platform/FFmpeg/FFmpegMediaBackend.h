#pragma once

#include "Media/MediaSession.h"

// Movies through FFmpeg: every opened file gets its own decode thread.
class FFFmpegMediaBackend : public IMediaBackend
{
public:
    // FFmpeg's own messages are silenced: a bad file gets the player's one warning.
    FFFmpegMediaBackend();
    std::unique_ptr<IMediaSession> OpenSession(const std::string& FullPath) override;
};
