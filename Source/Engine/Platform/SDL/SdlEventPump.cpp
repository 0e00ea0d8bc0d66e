/*
 * Drains SDL's queue once per frame and then steers the debug camera. Each event goes to the
 * listeners first, and only one that none of them used reaches the built-in handling. Mouse
 * movement and wheel steps are summed in the Pending fields during the drain, and
 * UpdateDebugCamera consumes them once per frame.
 */
#include "Platform/SDL/SdlEventPump.h"

#include "Core/Logging/LogMacros.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/ScreenshotCommand.h"
#include "World/GameFramework/Camera/DebugCameraController.h"

#include <SDL.h>

DEFINE_LOG_CATEGORY_STATIC(LogSdlEvents, Log, All);

namespace
{
// Degrees the debug camera turns per pixel of mouse movement.
constexpr float DebugCameraDegreesPerPixel = 0.15f;
} // namespace

void FSdlEventPump::Tick(float DeltaSeconds, UWorld* World)
{
    (void)World;
    // Must come first, so the camera sees this frame's movement and the key state that the drain
    // has just refreshed.
    PumpEvents();
    UpdateDebugCamera(DeltaSeconds);
}

void FSdlEventPump::PumpEvents()
{
    SDL_Event Event;
    while (SDL_PollEvent(&Event))
    {
        HandleEvent(Event);
    }
}

void FSdlEventPump::HandleEvent(const SDL_Event& Event)
{
    // Listeners run in the order they were added. One that returns true also suppresses the
    // handling below, even for SDL_QUIT. A listener must not add or remove listeners from inside
    // its call, as that would invalidate this loop.
    for (const FListenerEntry& Entry : Listeners)
    {
        if (Entry.Listener(Event))
        {
            return;
        }
    }
    switch (Event.type)
    {
    case SDL_QUIT:
        if (GEngine)
        {
            GEngine->RequestExit();
        }
        break;
    case SDL_KEYDOWN:
        // A held key sends repeated key-down events; without this check it would request
        // screenshots or toggle the camera over and over.
        if (Event.key.repeat)
        {
            break;
        }
        if (Event.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN && Renderer)
        {
            const std::string Path = ScreenshotCommand::MakeDefaultScreenshotPath();
            Renderer->RequestScreenshot(Path);
            UE_LOG(LogSdlEvents, Log, "Screenshot requested: %s", Path.c_str());
        }
#if VERTIGYRO_WITH_DEBUG_CAMERA
        if (Event.key.keysym.scancode == SDL_SCANCODE_F11)
        {
            FDebugCameraController::Get().Toggle();
            UE_LOG(LogSdlEvents, Log, "Debug camera %s", FDebugCameraController::Get().IsActive() ? "on" : "off");
        }
#endif
        break;
#if VERTIGYRO_WITH_DEBUG_CAMERA
    case SDL_MOUSEBUTTONDOWN:
        if (Event.button.button == SDL_BUTTON_RIGHT && FDebugCameraController::Get().IsActive())
        {
            bLooking = true;
            SDL_SetRelativeMouseMode(SDL_TRUE);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // Tests bLooking rather than the camera's state, so the mouse is released even if the
        // camera was switched off while the button was down.
        if (Event.button.button == SDL_BUTTON_RIGHT && bLooking)
        {
            bLooking = false;
            SDL_SetRelativeMouseMode(SDL_FALSE);
        }
        break;
    case SDL_MOUSEMOTION:
        if (bLooking)
        {
            PendingLookX += static_cast<float>(Event.motion.xrel);
            PendingLookY += static_cast<float>(Event.motion.yrel);
        }
        break;
    case SDL_MOUSEWHEEL:
        PendingWheelSteps += Event.wheel.y;
        break;
#endif
    default:
        break;
    }
}

void FSdlEventPump::UpdateDebugCamera(float DeltaSeconds)
{
#if VERTIGYRO_WITH_DEBUG_CAMERA
    FDebugCameraController& Camera = FDebugCameraController::Get();
    if (!Camera.IsActive())
    {
        // Switching the camera off in mid-look would otherwise leave the mouse captured. Pending
        // input is dropped too, so the view does not jump when the camera is switched on again.
        if (bLooking)
        {
            bLooking = false;
            SDL_SetRelativeMouseMode(SDL_FALSE);
        }
        PendingLookX = PendingLookY = 0.0f;
        PendingWheelSteps = 0;
        return;
    }
    const Uint8* const Keys = SDL_GetKeyboardState(nullptr);
    // Gives 1, -1, or 0 when neither or both keys are held.
    const auto Axis = [Keys](SDL_Scancode Positive, SDL_Scancode Negative)
    { return (Keys[Positive] ? 1.0f : 0.0f) - (Keys[Negative] ? 1.0f : 0.0f); };
    FDebugCameraInput Input;
    Input.MoveForward = Axis(SDL_SCANCODE_W, SDL_SCANCODE_S);
    Input.MoveRight = Axis(SDL_SCANCODE_D, SDL_SCANCODE_A);
    Input.MoveUp = Axis(SDL_SCANCODE_E, SDL_SCANCODE_Q);
    // Moving 100 pixels right turns 100 * 0.15 = 15 degrees. Pitch is negated because SDL's y
    // grows downwards: 40 pixels down gives -6 degrees.
    Input.LookYawDegrees = PendingLookX * DebugCameraDegreesPerPixel;
    Input.LookPitchDegrees = -PendingLookY * DebugCameraDegreesPerPixel;
    Input.SpeedSteps = PendingWheelSteps;
    Input.bFast = Keys[SDL_SCANCODE_LSHIFT] || Keys[SDL_SCANCODE_RSHIFT];
    Input.bSlow = Keys[SDL_SCANCODE_LCTRL] || Keys[SDL_SCANCODE_RCTRL];
    Camera.ApplyInput(Input, DeltaSeconds);
    // Cleared after use, so each movement is applied in exactly one frame.
    PendingLookX = PendingLookY = 0.0f;
    PendingWheelSteps = 0;
#else
    (void)DeltaSeconds;
#endif
}
