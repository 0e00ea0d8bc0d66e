#pragma once

#include "Core/Math/IntPoint.h"
#include "World/GameFramework/WindowMode.h"

// Where the user settings' window mode, resolution and vertical sync land when they are applied:
// the platform's window, installed by the launcher; without one (the null back end, tests) the
// values are only kept.
class IGameWindowTarget
{
public:
    virtual ~IGameWindowTarget() = default;
    virtual void ApplyWindowMode(EWindowMode::Type Mode, FIntPoint Resolution) = 0;
    virtual void ApplyVSync(bool bEnabled) = 0;
};

// Not owned; null removes it.
void SetGameWindowTarget(IGameWindowTarget* Target);
IGameWindowTarget* GetGameWindowTarget();
