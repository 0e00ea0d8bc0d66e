/*
 * Keeps the process-wide media state: the back end in use and a weak list of players. Players add
 * and remove themselves, and Tick steps those still alive.
 */
#include "Media/MediaModule.h"

#include "Media/MediaPlayer.h"
#include "Media/NullMediaBackend.h"

#include <algorithm>

FMediaModule& FMediaModule::Get()
{
    static FMediaModule Module;
    return Module;
}

FMediaModule::FMediaModule() : NullBackend(std::make_unique<FNullMediaBackend>()), Backend(NullBackend.get()) {}

void FMediaModule::SetBackend(IMediaBackend* InBackend)
{
    // Backend does not own what it points to, so a back end set here must outlive its use.
    Backend = InBackend ? InBackend : NullBackend.get();
}

void FMediaModule::Tick(double RealDeltaSeconds)
{
    // A 1.5 second hitch counts as 0.25 and a negative delta as 0.
    const double StepSeconds = std::clamp(RealDeltaSeconds, 0.0, MaxStepSeconds);
    // Handlers may make, close or destroy players: walk a copy and skip the dead.
    const std::vector<TWeakObjectPtr<UMediaPlayer>> Snapshot = Players;
    for (const TWeakObjectPtr<UMediaPlayer>& Weak : Snapshot)
    {
        if (UMediaPlayer* const Player = Weak.Get())
        {
            Player->TickPlayer(StepSeconds);
        }
    }
    std::erase_if(Players, [](const TWeakObjectPtr<UMediaPlayer>& Weak) { return !Weak.IsValid(); });
}

void FMediaModule::RegisterPlayer(UMediaPlayer* Player)
{
    Players.emplace_back(Player);
}

void FMediaModule::UnregisterPlayer(UMediaPlayer* Player)
{
    std::erase_if(Players, [Player](const TWeakObjectPtr<UMediaPlayer>& Weak)
                  { return !Weak.IsValid() || Weak.Get() == Player; });
}
