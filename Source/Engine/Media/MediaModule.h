#pragma once

#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <vector>

class IMediaBackend;
class UMediaPlayer;

// The media step and the back end that opens files, one per process. Game thread only.
class FMediaModule
{
public:
    // A media step never moves a clock further than this, however long the frame took.
    static constexpr double MaxStepSeconds = 0.25;

    static FMediaModule& Get();

    // Opens files through Backend from now on; null means the built-in null back end. Files
    // already open stay with the session they have.
    void SetBackend(IMediaBackend* InBackend);
    IMediaBackend& GetBackend() const { return *Backend; }

    // The media step: every live player, in the order they were made, fires its due events and
    // advances by the frame's real time.
    void Tick(double RealDeltaSeconds);

    void RegisterPlayer(UMediaPlayer* Player);
    void UnregisterPlayer(UMediaPlayer* Player);

private:
    FMediaModule();

    std::unique_ptr<IMediaBackend> NullBackend;
    IMediaBackend* Backend = nullptr;
    std::vector<TWeakObjectPtr<UMediaPlayer>> Players;
};
