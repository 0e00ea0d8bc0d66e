#pragma once

#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"

class AActor;

enum class EVertigyroMissionPassengerKind : uint8
{
    Transport = 0,
    Medevac = 1,
    Rescue = 2,
};

// One passenger aboard, in boarding order.
struct FVertigyroMissionPassengerSlot
{
    // The mission event the passenger belongs to; -1 none.
    int32 EventId = -1;
    EVertigyroMissionPassengerKind Kind = EVertigyroMissionPassengerKind::Transport;
    // The dashboard portrait.
    int32 HeadImageIndex = 0;
    // 0..2 as the person reports it.
    int32 PortraitState = 1;
    // The ground agent riding in this seat, or none.
    TWeakObjectPtr<AActor> Person;
};
