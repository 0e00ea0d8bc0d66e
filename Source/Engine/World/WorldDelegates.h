#pragma once

#include "Core/Delegates/Delegate.h"

#include <string>

class UWorld;

// Map travel notifications. PreLoadMap receives the map as requested ("/Game/CityRender");
// PostLoadMapWithWorld the new world once every actor has begun play.
struct FCoreUObjectDelegates
{
    DECLARE_MULTICAST_DELEGATE_OneParam(FPreLoadMapDelegate, const std::string&);
    DECLARE_MULTICAST_DELEGATE_OneParam(FPostLoadMapDelegate, UWorld*);

    static FPreLoadMapDelegate PreLoadMap;
    static FPostLoadMapDelegate PostLoadMapWithWorld;
};

struct FWorldDelegates
{
    DECLARE_MULTICAST_DELEGATE_OneParam(FWorldEvent, UWorld*);

    // After a world's subsystems have initialised.
    static FWorldEvent OnPostWorldInitialization;
    // Before a world's actors end play and its subsystems deinitialise.
    static FWorldEvent OnWorldCleanup;
};
