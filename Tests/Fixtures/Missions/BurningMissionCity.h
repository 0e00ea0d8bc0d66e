#pragma once

#include "Core/CoreTypes.h"

#include "Fixtures/Cities/MissionSystemCity.h"

#include <vector>

class AVertigyroGroundAgent;
class AVertigyroHelicopterPawn;
class UClass;

// What the burning city holds when it is handed over.
struct FBurningMissionShape
{
    int32 Events = 6;
    int32 LogLines = 3;
    int32 Hospitals = 2;
    int32 Handoffs = 1;
    // Spawn attempts on the smoke pool; enough of them fill every category.
    int32 Effects = 40;
};

// The mission system actor after play began on the fixture city, in city jobs at tier 4 with
// Shape.Events building-fire events and the flame table full, never ticked since. The message log
// holds Shape.LogLines lines ("Line 0" the oldest, the maximum raised to fit), the medevac map
// Shape.Hospitals hospitals for event ids from FirstHospitalEventId, and Shape.Handoffs hand-offs of
// event FirstHospitalEventId: the helicopter known by HelicopterIdentity, the ambulance in turn
// the agent saved as AmbulanceSaveName, the one known by its object name, and none.
class FBurningMissionCity
{
public:
    static constexpr int32 FirstHospitalEventId = 100;
    static constexpr const char* HelicopterIdentity = "RescueOne";
    static constexpr const char* AmbulanceSaveName = "MedicAlpha";

    explicit FBurningMissionCity(const FBurningMissionShape& Shape = {}, UClass* MissionClass = nullptr);

    FMissionSystemCity City;
    AVertigyroMissionSystemActor* Missions = nullptr;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    AVertigyroGroundAgent* SavedAmbulance = nullptr;
    AVertigyroGroundAgent* NamedAmbulance = nullptr;
    // Set when every part of the shape stands.
    bool bReady = false;
};
