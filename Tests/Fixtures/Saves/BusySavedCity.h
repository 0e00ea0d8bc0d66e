#pragma once

#include "Core/CoreTypes.h"

#include "Fixtures/Cities/MissionSystemCity.h"

#include <string>
#include <vector>

class AVertigyroHelicopterPawn;
class UVertigyroSaveSubsystem;
class UVertigyroSessionSubsystem;

struct FBusySavedCityOptions
{
    // The traffic's caps, the ambient rule's two caps with them, over the whole map.
    int32 MaxVehicleAgents = 160;
    int32 MaxPedestrianAgents = 280;
    int32 BuildingFires = 2;
    // The parked helicopters' types; the player's flies type 4.
    std::vector<int32> ParkedTypes = {0, 4};
    // Else the pilot stands on foot beside the player's helicopter, which owns him.
    bool bPilotInHelicopter = true;
    // Frames of FrameSeconds played to fill the town (fewer once both caps are reached); 0 keeps
    // the city as play began, a fresh city for a saved game to be laid over.
    int32 MaxFillFrames = 400;
    int32 Seed = 1996;
};

// The fixture city as a career game runs it, for saving and loading: a career session (city 1),
// the install with its helicopter meshes and tuning (types 0 and 4), a day sequence, the traffic
// filling the town, city jobs with building fires, the ambient vehicles, the parked helicopters on
// pads 1 and up. The player's helicopter fills the town flying round its loop, 20 m up, and stays
// there with the pilot aboard; or it lands on pad 0 again, the pilot on foot beside it. Nothing of the
// game mode: the stages are called by whoever loads into it.
class FBusySavedCity
{
public:
    static constexpr float FrameSeconds = 0.05f;
    static constexpr int32 PlayerHelicopterType = 4;

    explicit FBusySavedCity(const FBusySavedCityOptions& Options = {});

    void Tick(int32 Frames, float DeltaSeconds = FrameSeconds) { City.Tick(Frames, DeltaSeconds); }
    // Vehicles on the list and in tunnels.
    int32 CountVehicles() const;
    int32 CountPedestrians() const;
    int32 CountHelicopters() const;

    FMissionSystemCity City;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    std::vector<AVertigyroHelicopterPawn*> Parked;
    UVertigyroSaveSubsystem* Saves = nullptr;
    UVertigyroSessionSubsystem* Session = nullptr;
    // Empty once everything stands.
    std::string Error;
};
