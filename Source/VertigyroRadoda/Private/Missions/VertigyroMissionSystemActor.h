#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "World/Actor.h"

// The actor that hosts the mission director in the world.
class AVertigyroMissionSystemActor : public AActor
{
    DECLARE_CLASS(AVertigyroMissionSystemActor, AActor)

    // Lowers the fires on the point's tile and douses the burning cars near it by a 16.16
    // strength; how many it reached. Nothing burns yet.
    int32 DouseCarsAt(const FVector& ImpactPoint, int32 Strength);

    // The point's height above the nearest burning flame in 16.16 original units; 0 far from flames.
    int32 GetHeightAboveNearestFlame(const FVector& WorldPoint) const;

    // Section: session starts and test commands; they start nothing until the director runs here.
    // Virtual so the game mode's calls can be watched.
    virtual void ResetSessionToPending() {}
    virtual void StartCityJobs(int32 CareerCityIndex, bool bStartAtOnce) { (void)CareerCityIndex, (void)bStartAtOnce; }
    virtual void StartUserCityJobs(int32 CareerCityIndex, bool bStartAtOnce)
    {
        (void)CareerCityIndex, (void)bStartAtOnce;
    }
    virtual void StartFreeRoam(int32 CareerCityIndex) { (void)CareerCityIndex; }
    virtual void StartSingleMission(int32 CareerCityIndex, int32 MissionTypeFlags)
    {
        (void)CareerCityIndex, (void)MissionTypeFlags;
    }
    // The new event's id; -1 when none was made.
    virtual int32 StartMissionOfType(int32 MissionTypeFlags) { return (void)MissionTypeFlags, -1; }
    virtual void FirebombAtWorldPoint(const FVector& WorldLocation) { (void)WorldLocation; }
    virtual void TickPendingIgnitions(float Seconds) { (void)Seconds; }
    // Lowers the event's reward adjustment by one step.
    virtual void PenalizeEvent(int32 EventId);
};
