#pragma once

#include "Missions/Director/VertigyroMissionDirector.h"

// Puts an active event into the director's table as event creation would, counted as running or
// pending by its state, and returns its record.
inline FVertigyroMissionEvent& AddTestEvent(FVertigyroMissionDirector& Director, int32 Id, int32 TypeFlags,
                                            int32 State = EVertigyroMissionEventState::Running)
{
    const int32 Index = Director.AllocateEvent();
    FVertigyroMissionEvent& Event = Director.Events[Index];
    Event.bActive = true;
    Event.Id = Id;
    Event.TypeFlags = TypeFlags;
    Event.State = State;
    ++(State == EVertigyroMissionEventState::Pending ? Director.PendingEventCount : Director.RunningEventCount);
    return Event;
}
