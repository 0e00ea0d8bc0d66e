#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"
#include "Ground/Agent/VertigyroGroundAgentRecord.h"
#include "Traffic/Types/VertigyroFarPopulationRecord.h"
#include "Traffic/Types/VertigyroStationSite.h"
#include "Traffic/Types/VertigyroStationUnit.h"
#include "Traffic/Types/VertigyroTunnelTransit.h"
#include "Traffic/Types/VertigyroVehicleTrafficState.h"

#include <array>
#include <string>
#include <vector>

// The whole traffic as a saved game keeps it: the 'TRAF' record (magic 0x54524146, bytes "FART" in
// the file), every owned agent's 'AGEN' record nested in it. Version 3 is written; 1 (without the
// tunnel vehicles), 2 (without the agents leaving the game) and 3 are read.
namespace VertigyroTrafficRecord
{
inline constexpr int32 Magic = 0x54524146;
inline constexpr int32 Version = 3;
inline constexpr int32 OldestVersion = 1;
// Checked before a byte is read.
inline constexpr int64 MaxBytes = 32 * 1024 * 1024;
inline constexpr int32 MaxHospitalEntries = 64;
inline constexpr int32 MaxFarRecords = 100000;
// Whatever the caps, so that event persons and unit crews beyond them still load.
inline constexpr int32 MinAgentLimit = 4096;
inline constexpr int32 AgentLimitMargin = 64;
inline constexpr int32 MaxUnitSlots = 32;
inline constexpr uint8 MaxUnitState = static_cast<uint8>(EVertigyroDispatchUnitState::Returning);
inline constexpr int32 MapTiles = 128;
inline constexpr int64 FarRecordBytes = 40;
} // namespace VertigyroTrafficRecord

// What a record may hold in the city it is read into.
struct FVertigyroTrafficRecordLimits
{
    int32 MaxAgents = VertigyroTrafficRecord::MinAgentLimit;
    int32 RoadNodeCount = 0;
};

struct FVertigyroSavedHospitalTime
{
    FIntPoint Tile{0, 0};
    double SecondsSince = 0.0;
};

struct FVertigyroSavedTrafficAgent
{
    std::string Name;
    std::vector<uint8> AgentRecord;
    bool bInPedestrianList = false;
    bool bInVehicleList = false;
    bool bHasTrafficState = false;
    // The unsaved jam fields stay at their defaults.
    FVertigyroVehicleTrafficState TrafficState;
    // Filled by the reader only: AgentRecord parsed and checked.
    FVertigyroGroundAgentRecord Parsed;
};

// A unit slot with its references by name; the weak references and the marker of Unit stay empty.
struct FVertigyroSavedStationUnit
{
    std::string VehicleName = "None";
    std::string OfficerName = "None";
    std::string ParamedicName = "None";
    FVertigyroStationUnit Unit;
};

// An agent on its way out of the game: hidden, its life span running.
struct FVertigyroSavedDepartingAgent
{
    std::string Name = "None";
    float SecondsLeft = 0.0f;
};

struct FVertigyroSavedTunnelTransit
{
    std::string VehicleName = "None";
    FVertigyroTunnelTransit Transit;
};

// Every value the record carries, decoded aside from the actor.
struct FVertigyroTrafficRecord
{
    int32 Version = VertigyroTrafficRecord::Version;
    int32 InitialSeed = 0;
    int32 Seed = 0;
    uint16 Lfsr = 1;
    float WholeMapStepSeconds = 0.0f;
    float SpawnThinkSeconds = 0.0f;
    FIntPoint LastAmbientScanTile{-1, -1};
    FIntPoint SpotlightTile{-1, -1};
    FVector SpotlightPoint = FVector::ZeroVector;
    int32 SpotlightSizeClass = -1;
    bool bSpotlightOnGround = false;
    std::vector<FVertigyroSavedHospitalTime> HospitalTimes;
    std::vector<FVertigyroFarPopulationRecord> FarPedestrianRecords;
    std::vector<FVertigyroFarPopulationRecord> FarVehicleRecords;
    std::vector<FVertigyroSavedTrafficAgent> Agents;
    std::array<std::vector<FVertigyroSavedStationUnit>, StationKindCount> StationUnits;
    // Version 2 on.
    std::vector<FVertigyroSavedTunnelTransit> TunnelTransits;
    // Version 3 on.
    std::vector<FVertigyroSavedDepartingAgent> DepartingAgents;
};

// Writes the record at its Version; empty on success, else the reason, "TRAF: " and the check.
std::string WriteTrafficRecord(FVertigyroTrafficRecord& Record, std::vector<uint8>& Out);

// Reads and checks one whole record, every nested 'AGEN' record parsed, before anything may use
// it: empty when it may stand in the city the limits describe, else the one reason it may not.
std::string ParseTrafficRecord(const std::vector<uint8>& Bytes, const FVertigyroTrafficRecordLimits& Limits,
                               FVertigyroTrafficRecord& Out);
