#pragma once

#include "Slate/Application/SlateApplication.h"
#include "World/Engine.h"
#include "World/Viewport/GameViewportClient.h"

// The engine's game viewport; null while there is none (no engine, or a run without a window).
inline UGameViewportClient* GetGameViewport()
{
    return GEngine ? GEngine->GameViewport : nullptr;
}

// Every user's keyboard focus to the game viewport, so the game's keys reach it again after a
// widget held them.
inline void FocusGameViewport()
{
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
    }
}
