/*
 * Keeps the single window pointer shared by the program; it starts null, so callers must check it.
 */
#include "World/GameFramework/GameWindowTarget.h"

namespace
{
IGameWindowTarget* GWindowTarget = nullptr;
} // namespace

void SetGameWindowTarget(IGameWindowTarget* Target)
{
    GWindowTarget = Target;
}

IGameWindowTarget* GetGameWindowTarget()
{
    return GWindowTarget;
}
