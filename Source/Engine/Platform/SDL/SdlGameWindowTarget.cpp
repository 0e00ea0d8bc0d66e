/*
 * Forwards window mode and vertical sync settings to the SDL window; a refusal ends in the log and
 * is not reported to the caller.
 */
#include "Platform/SDL/SdlGameWindowTarget.h"

#include "Core/Logging/LogMacros.h"
#include "Platform/SDL/SdlGLWindow.h"

#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogSdlWindowSettings, Log, All);

void FSdlGameWindowTarget::ApplyWindowMode(EWindowMode::Type Mode, FIntPoint Resolution)
{
    std::string Error;
    if (!Window.SetWindowMode(Mode, Resolution, Error))
    {
        UE_LOG(LogSdlWindowSettings, Warning, "%s", Error.c_str());
    }
}

void FSdlGameWindowTarget::ApplyVSync(bool bEnabled)
{
    if (bEnabled == bAppliedVSync)
    {
        return;
    }
    // Stored before the call, so a refused value is not asked for again until the setting changes.
    bAppliedVSync = bEnabled;
    if (!Window.SetVSync(bEnabled))
    {
        UE_LOG(LogSdlWindowSettings, Log, "The video driver %s refused vertical sync %s", Window.GetVideoDriverName(),
               bEnabled ? "on" : "off");
    }
}
