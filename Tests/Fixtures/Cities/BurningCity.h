#pragma once

#include "Core/CoreTypes.h"
#include "Fixtures/Missions/RecordingMissionHost.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include <vector>

// A square block of burnable buildings on the recording host, sizes 1 up to MaxBuildingSize mixed
// along the rows and some with a roof above the ground, and a director bound to it. The fire tests,
// the fuzz seeds and the benchmark set their fires on it.
class FBurningCity
{
public:
    static constexpr int32 FirstTile = 40;
    static constexpr int32 Side = 12;
    static constexpr uint8 BuildingCode = 150;

    FRecordingMissionHost Host;
    FVertigyroMissionDirector Director;

    FBurningCity(int32 Tier, uint32 Seed, int32 MaxBuildingSize = 4, bool bQuiet = false);
    FBurningCity(const FBurningCity&) = delete;
    FBurningCity& operator=(const FBurningCity&) = delete;

    // A running building-fire event with this id.
    FVertigyroMissionEvent& AddFireEvent(int32 Id);
    // Sets fires on every other tile along the rows, for the events in turn, until Count buildings burn
    // or the block or the flame table runs out; returns the number of buildings burning.
    int32 IgniteBuildings(int32 Count, const std::vector<int32>& EventIds);
    // Adds flames to the burning buildings in turn until the flame table is full.
    void FillFlameTable();
    // Every building-fire and flame record in use, for events "Building Fire #0" onwards.
    void SetEveryTableAblaze(int32 EventCount);
    std::vector<uint8> SaveBlock();
};

// Adds flames to the director's burning buildings in turn until its flame table is full.
void FillFlameTable(FVertigyroMissionDirector& Director);
