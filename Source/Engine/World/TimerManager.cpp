/*
 * Stores timers by a growing numeric handle and fires those that are due on each Tick. The
 * SetTimer overloads wrap their target in an entry and share one internal setter, which computes
 * an absolute expiry on the manager's own clock. Tick advances that clock, collects the due
 * handles, sorts them and runs the callbacks. Callbacks may set or clear timers freely, so Tick
 * keeps handles rather than references and looks each timer up again after running user code.
 */
#include "World/TimerManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A weakly bound entry dies with its object. Otherwise a callback or a bound delegate keeps it
// alive, so an entry with neither is dropped when it comes due.
bool FTimerManager::IsEntryAlive(const FEntry& Entry)
{
    if (Entry.bWeak && !Entry.WeakObject.IsValid())
    {
        return false;
    }
    if (Entry.Callback)
    {
        return true;
    }
    return Entry.Delegate.IsBound();
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate, bool bLoop,
                             float FirstDelay)
{
    FEntry Entry;
    Entry.Delegate = Delegate;
    Entry.Object = Delegate.GetBinding() ? Delegate.GetBinding()->Object : nullptr;
    SetTimerInternal(InOutHandle, std::move(Entry), Rate, bLoop, FirstDelay);
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, std::function<void()> Callback, float Rate, bool bLoop,
                             float FirstDelay)
{
    // Object stays null and bWeak false here, so ClearAllTimersForObject cannot find this timer
    // and no liveness check covers what the callback captured. The owner must clear it by handle.
    FEntry Entry;
    Entry.Callback = std::move(Callback);
    SetTimerInternal(InOutHandle, std::move(Entry), Rate, bLoop, FirstDelay);
}

FTimerHandle FTimerManager::SetTimerForNextTick(const FTimerDelegate& Delegate)
{
    FEntry Entry;
    Entry.Delegate = Delegate;
    Entry.Object = Delegate.GetBinding() ? Delegate.GetBinding()->Object : nullptr;
    return SetTimerForNextTickInternal(std::move(Entry));
}

FTimerHandle FTimerManager::SetTimerForNextTick(std::function<void()> Callback)
{
    FEntry Entry;
    Entry.Callback = std::move(Callback);
    return SetTimerForNextTickInternal(std::move(Entry));
}

void FTimerManager::SetTimerInternal(FTimerHandle& InOutHandle, FEntry&& Entry, float Rate, bool bLoop,
                                     float FirstDelay)
{
    // Clearing first makes a second SetTimer on the same handle replace the old timer, and leaves
    // the handle invalid if the rate is rejected below.
    ClearTimer(InOutHandle);
    // Written as a negation so that NaN is rejected along with zero and negative rates.
    if (!(Rate > 0.0f))
    {
        return;
    }
    FTimer Timer;
    Timer.Entry = std::move(Entry);
    Timer.Rate = Rate;
    Timer.bLoop = bLoop;
    // At time 10 with Rate 2 and FirstDelay 0.5, the first expiry is 10.5 and a loop continues at
    // 12.5. A FirstDelay of 0 is due on the next Tick.
    Timer.ExpireTime = InternalTime + (FirstDelay >= 0.0f ? FirstDelay : Rate);
    // Incremented before use, so 0 stays the invalid handle and a stale handle does not match a
    // newer timer.
    InOutHandle.Handle = ++LastHandle;
    Timer.SetOrder = InOutHandle.Handle;
    Timers.emplace(InOutHandle.Handle, std::move(Timer));
}

FTimerHandle FTimerManager::SetTimerForNextTickInternal(FEntry&& Entry)
{
    FTimer Timer;
    Timer.Entry = std::move(Entry);
    // Already due, so the next Tick picks it up. Rate stays 0, which is fine because a timer that
    // does not loop never divides by it.
    Timer.ExpireTime = InternalTime;
    FTimerHandle Handle;
    Handle.Handle = ++LastHandle;
    Timer.SetOrder = Handle.Handle;
    Timers.emplace(Handle.Handle, std::move(Timer));
    return Handle;
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    Timers.erase(InOutHandle.Handle);
    InOutHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
    if (!Object)
    {
        return;
    }
    std::erase_if(Timers, [Object](const auto& Pair) { return Pair.second.Entry.Object == Object; });
}

void FTimerManager::PauseTimer(FTimerHandle Handle)
{
    if (FTimer* Timer = Find(Handle); Timer && Timer->Status == EStatus::Active)
    {
        // Stores the time left rather than the expiry, since the clock runs on during the pause.
        // Expiring at 15 and paused at 12 leaves 3; resumed at 20, it expires at 23.
        Timer->PausedRemaining = Timer->ExpireTime - InternalTime;
        Timer->Status = EStatus::Paused;
    }
}

void FTimerManager::UnPauseTimer(FTimerHandle Handle)
{
    if (FTimer* Timer = Find(Handle); Timer && Timer->Status == EStatus::Paused)
    {
        Timer->ExpireTime = InternalTime + Timer->PausedRemaining;
        Timer->Status = EStatus::Active;
    }
}

FTimerManager::FTimer* FTimerManager::Find(FTimerHandle Handle)
{
    const auto Found = Timers.find(Handle.Handle);
    return Found != Timers.end() ? &Found->second : nullptr;
}

const FTimerManager::FTimer* FTimerManager::Find(FTimerHandle Handle) const
{
    const auto Found = Timers.find(Handle.Handle);
    return Found != Timers.end() ? &Found->second : nullptr;
}

bool FTimerManager::TimerExists(FTimerHandle Handle) const
{
    return Find(Handle) != nullptr;
}

bool FTimerManager::IsTimerActive(FTimerHandle Handle) const
{
    const FTimer* Timer = Find(Handle);
    // A looping timer inside its own callback is Executing and still counts as active.
    return Timer && Timer->Status != EStatus::Paused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle Handle) const
{
    const FTimer* Timer = Find(Handle);
    return Timer && Timer->Status == EStatus::Paused;
}

float FTimerManager::GetTimerRate(FTimerHandle Handle) const
{
    const FTimer* Timer = Find(Handle);
    return Timer ? Timer->Rate : -1.0f;
}

float FTimerManager::GetTimerRemaining(FTimerHandle Handle) const
{
    const FTimer* Timer = Find(Handle);
    if (!Timer)
    {
        return -1.0f;
    }
    const double Remaining =
        Timer->Status == EStatus::Paused ? Timer->PausedRemaining : Timer->ExpireTime - InternalTime;
    // An overdue timer that has not fired yet reports 0, which keeps -1 for a missing one.
    return static_cast<float>(std::max(Remaining, 0.0));
}

float FTimerManager::GetTimerElapsed(FTimerHandle Handle) const
{
    const FTimer* Timer = Find(Handle);
    if (!Timer)
    {
        return -1.0f;
    }
    // Measured against Rate, so a FirstDelay longer than Rate reads 0 until the remaining time
    // falls below Rate.
    return std::max(Timer->Rate - GetTimerRemaining(Handle), 0.0f);
}

void FTimerManager::Tick(float DeltaSeconds)
{
    InternalTime += DeltaSeconds;
    const uint64 LastHandleBeforeTick = LastHandle;

    struct FDue
    {
        double ExpireTime;
        uint64 Handle;
    };
    // Collected before anything fires, because callbacks can add or erase timers and so invalidate
    // an iteration over the map.
    std::vector<FDue> Due;
    for (const auto& [Handle, Timer] : Timers)
    {
        if (Timer.Status == EStatus::Active && Timer.ExpireTime <= InternalTime)
        {
            Due.push_back({Timer.ExpireTime, Handle});
        }
    }
    // The map has no useful order, so this sort alone decides the firing order; handles grow as
    // timers are set, which settles ties.
    std::sort(Due.begin(), Due.end(),
              [](const FDue& A, const FDue& B)
              { return A.ExpireTime != B.ExpireTime ? A.ExpireTime < B.ExpireTime : A.Handle < B.Handle; });

    for (const FDue& Item : Due)
    {
        const auto Found = Timers.find(Item.Handle);
        // A callback earlier in this tick may have cleared, paused or replaced it.
        if (Found == Timers.end() || Found->second.Status != EStatus::Active || Item.Handle > LastHandleBeforeTick)
        {
            continue;
        }
        FTimer& Timer = Found->second;
        if (!IsEntryAlive(Timer.Entry))
        {
            Timers.erase(Found);
            continue;
        }
        int32 CallCount = 1;
        if (Timer.bLoop)
        {
            // With Rate 0.5, ExpireTime 1.0 and the clock at 2.2, floor(1.2 / 0.5) + 1 gives 3
            // calls, for 1.0, 1.5 and 2.0, and the next expiry becomes 2.5.
            CallCount = static_cast<int32>(std::floor((InternalTime - Timer.ExpireTime) / Timer.Rate)) + 1;
            Timer.ExpireTime += static_cast<double>(CallCount) * Timer.Rate;
        }
        // A copy survives a callback that clears its own timer.
        const FEntry Entry = Timer.Entry;
        const bool bLoop = Timer.bLoop;
        if (!bLoop)
        {
            // Erased before the call, so the callback sees the timer as gone and can set a new one
            // on the same handle. Timer dangles from here on; use only the copies.
            Timers.erase(Found);
        }
        else
        {
            Timer.Status = EStatus::Executing;
        }
        for (int32 Call = 0; Call < CallCount; ++Call)
        {
            // Checked before each call, as the previous one may have destroyed the bound object.
            if (!IsEntryAlive(Entry))
            {
                break;
            }
            if (Entry.Callback)
            {
                Entry.Callback();
            }
            else
            {
                Entry.Delegate.ExecuteIfBound();
            }
            if (bLoop)
            {
                // Looked up again because the callback may have erased the timer, or rehashed the
                // map by adding others. A missing timer or a changed status ends the catch-up
                // calls.
                const auto Still = Timers.find(Item.Handle);
                if (Still == Timers.end() || Still->second.Status != EStatus::Executing)
                {
                    break;
                }
            }
        }
        if (bLoop)
        {
            if (const auto Still = Timers.find(Item.Handle);
                Still != Timers.end() && Still->second.Status == EStatus::Executing)
            {
                // Only a timer still marked Executing returns to Active, so a status set by the
                // callback is kept.
                Still->second.Status = EStatus::Active;
            }
        }
    }
}
