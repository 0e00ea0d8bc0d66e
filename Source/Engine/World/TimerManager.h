#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/Delegate.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <type_traits>
#include <unordered_map>

DECLARE_DELEGATE(FTimerDelegate);

// Names one timer of a timer manager. A default handle is invalid; clearing a timer invalidates
// the caller's handle.
class FTimerHandle
{
public:
    bool IsValid() const { return Handle != 0; }
    void Invalidate() { Handle = 0; }
    friend bool operator==(const FTimerHandle&, const FTimerHandle&) = default;

private:
    friend class FTimerManager;
    uint64 Handle = 0;
};

// The world's timers, advanced by world time after the actors have ticked, so they stand still
// while the game is paused and follow time dilation. A timer bound to an engine object holds it
// weakly: once the object is destroyed the timer is dropped without firing.
//
// Timers fire in order of expiry (ties in the order they were set). A timer set during a timer
// callback, and a next-tick timer set at any time, waits for the manager's next Tick.
class FTimerManager
{
public:
    // Rate <= 0 clears the timer instead. FirstDelay >= 0 replaces Rate for the first expiry.
    // A looping timer that falls behind fires once per elapsed period.
    template <typename UserClass>
    void SetTimer(FTimerHandle& InOutHandle, UserClass* Object, void (UserClass::*Method)(), float Rate,
                  bool bLoop = false, float FirstDelay = -1.0f)
    {
        SetTimerInternal(InOutHandle, MakeEntry(Object, Method), Rate, bLoop, FirstDelay);
    }
    void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate, bool bLoop = false,
                  float FirstDelay = -1.0f);
    void SetTimer(FTimerHandle& InOutHandle, std::function<void()> Callback, float Rate, bool bLoop = false,
                  float FirstDelay = -1.0f);

    template <typename UserClass> FTimerHandle SetTimerForNextTick(UserClass* Object, void (UserClass::*Method)())
    {
        return SetTimerForNextTickInternal(MakeEntry(Object, Method));
    }
    FTimerHandle SetTimerForNextTick(const FTimerDelegate& Delegate);
    FTimerHandle SetTimerForNextTick(std::function<void()> Callback);

    void ClearTimer(FTimerHandle& InOutHandle);
    // Drops every timer bound to Object (by method or by delegate).
    void ClearAllTimersForObject(const void* Object);

    void PauseTimer(FTimerHandle Handle);
    void UnPauseTimer(FTimerHandle Handle);

    bool TimerExists(FTimerHandle Handle) const;
    bool IsTimerActive(FTimerHandle Handle) const;
    bool IsTimerPaused(FTimerHandle Handle) const;
    float GetTimerRate(FTimerHandle Handle) const;
    // -1 for a timer that does not exist.
    float GetTimerElapsed(FTimerHandle Handle) const;
    float GetTimerRemaining(FTimerHandle Handle) const;

    void Tick(float DeltaSeconds);
    int32 GetNumTimers() const { return static_cast<int32>(Timers.size()); }

private:
    struct FEntry
    {
        std::function<void()> Callback;
        FTimerDelegate Delegate;
        // The object the timer is bound to (for ClearAllTimersForObject) and, for engine objects,
        // its weak pointer (for the liveness check).
        const void* Object = nullptr;
        FWeakObjectPtr WeakObject;
        bool bWeak = false;
    };

    enum class EStatus : uint8
    {
        Active,
        Paused,
        Executing,
    };

    struct FTimer
    {
        FEntry Entry;
        double ExpireTime = 0.0;
        float Rate = 0.0f;
        bool bLoop = false;
        EStatus Status = EStatus::Active;
        // Seconds left when paused.
        double PausedRemaining = 0.0;
        // Timers set during a Tick are not considered by that Tick.
        uint64 SetOrder = 0;
    };

    template <typename UserClass> static FEntry MakeEntry(UserClass* Object, void (UserClass::*Method)())
    {
        FEntry Entry;
        Entry.Object = Object;
        Entry.Callback = [Object, Method]() { (Object->*Method)(); };
        if constexpr (std::is_base_of_v<UObject, UserClass>)
        {
            Entry.WeakObject = FWeakObjectPtr(Object);
            Entry.bWeak = true;
        }
        return Entry;
    }

    static bool IsEntryAlive(const FEntry& Entry);
    void SetTimerInternal(FTimerHandle& InOutHandle, FEntry&& Entry, float Rate, bool bLoop, float FirstDelay);
    FTimerHandle SetTimerForNextTickInternal(FEntry&& Entry);
    FTimer* Find(FTimerHandle Handle);
    const FTimer* Find(FTimerHandle Handle) const;

    std::unordered_map<uint64, FTimer> Timers;
    uint64 LastHandle = 0;
    double InternalTime = 0.0;
};
