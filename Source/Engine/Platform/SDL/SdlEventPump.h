#pragma once

#include "World/Engine.h"

#include <functional>
#include <vector>

union SDL_Event;
class FOpenGLRenderBackend;

// The input stage of the frame while a window is open: drains SDL's event queue, hands every event
// to the listeners (the input back end registers here), ends the game when the window is closed,
// and takes the keys that belong to the platform itself: Print Screen writes a screenshot and, in
// non-shipping builds, F11 switches the debug camera, which then flies with the keys and mouse
// (see ToggleDebugCamera).
class FSdlEventPump : public IEngineFrameHook
{
public:
    // A listener returns true when it used the event up, so later ones do not see it.
    using FListener = std::function<bool(const SDL_Event& Event)>;

    // Renderer may be null; screenshots by key then do nothing.
    explicit FSdlEventPump(FOpenGLRenderBackend* InRenderer) : Renderer(InRenderer) {}

    // Returns a handle for RemoveListener.
    int32 AddListener(FListener Listener)
    {
        Listeners.push_back({NextListenerHandle, std::move(Listener)});
        return NextListenerHandle++;
    }
    void RemoveListener(int32 Handle)
    {
        std::erase_if(Listeners, [Handle](const FListenerEntry& Entry) { return Entry.Handle == Handle; });
    }

    void Tick(float DeltaSeconds, UWorld* World) override;
    // Drains the queue without a frame: for tests and for loops outside the engine.
    void PumpEvents();

private:
    void HandleEvent(const SDL_Event& Event);
    void UpdateDebugCamera(float DeltaSeconds);

    FOpenGLRenderBackend* Renderer = nullptr;
    struct FListenerEntry
    {
        int32 Handle = 0;
        FListener Listener;
    };
    std::vector<FListenerEntry> Listeners;
    int32 NextListenerHandle = 1;
    // Mouse movement and wheel steps gathered since the last frame.
    float PendingLookX = 0.0f;
    float PendingLookY = 0.0f;
    int PendingWheelSteps = 0;
    bool bLooking = false;
};
