// The 'TRAF' record's layout, one function for writing and reading it, and what a read value may be.
#include "Traffic/Save/VertigyroTrafficRecord.h"

#include "Core/Math/MathUtility.h"
#include "Core/Serialization/ArchiveArray.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Serialization/RecordImage.h"
#include "Core/Strings/Printf.h"
#include "Ground/Agent/VertigyroGroundAgent.h"

#include <cmath>
#include <unordered_set>

using namespace VertigyroTrafficRecord;

namespace
{
// The smallest stream forms, so a read count is held against the bytes left before allocating.
constexpr int64 MinHospitalBytes = 16;
// An empty name and an empty agent record take a four-byte count each, followed by three one-byte
// flags: 11 bytes.
constexpr int64 MinAgentBytes = 4 + 4 + 3;
// Follows SerializeUnit field by field with empty strings and an empty path, 100 bytes in all. A
// field added there must be added here; a minimum set too high would refuse good records.
constexpr int64 MinUnitBytes = 4 + 1 + 5 * 4 + 3 * 4 + 4 + 4 * 4 + 24 + 2 + 4 + 1 + 4 + 2 * 4;
constexpr int64 MinTunnelBytes = 4 + 4 * 4;
constexpr int64 MinDepartingBytes = 4 + 4;
// The fifth flag, bJamHornState, is streamed after ClaimEventId and so is not counted.
constexpr int32 TrafficStateFlagsInPlace = 4;

// The one layout of writer and reader. Reading, a count beyond its cap stops the stream with the
// reason kept in Fault; the values the counts bring are checked once the whole record is read.
class FTrafficLayout
{
public:
    FTrafficLayout(FArchive& InAr, const FVertigyroTrafficRecordLimits& InLimits) : Ar(InAr), Limits(InLimits) {}

    // The order of the statements is the byte format for both directions, so moving one breaks
    // records already written. Every early return leaves the rest of the record at its defaults
    // when reading.
    void Serialize(FVertigyroTrafficRecord& R)
    {
        Ar << R.InitialSeed << R.Seed << R.Lfsr << R.WholeMapStepSeconds << R.SpawnThinkSeconds << R.LastAmbientScanTile
           << R.SpotlightTile << R.SpotlightPoint << R.SpotlightSizeClass << R.bSpotlightOnGround;
        if (!Count(R.HospitalTimes, MaxHospitalEntries, MinHospitalBytes, "hospital entries"))
        {
            return;
        }
        for (FVertigyroSavedHospitalTime& Entry : R.HospitalTimes)
        {
            Ar << Entry.Tile << Entry.SecondsSince;
        }
        // The chain stops at the first array that fails, so no later count is read from a broken
        // stream.
        if (!SerializeFarRecords(R.FarPedestrianRecords, "far pedestrian records") ||
            !SerializeFarRecords(R.FarVehicleRecords, "far vehicle records") ||
            !Count(R.Agents, Limits.MaxAgents, MinAgentBytes, "agents"))
        {
            return;
        }
        for (FVertigyroSavedTrafficAgent& Agent : R.Agents)
        {
            SerializeAgent(Agent);
        }
        int32 KindCount = StationKindCount;
        Ar << KindCount;
        // The stream error is tested first, so a record cut off here is not reported as having the
        // wrong number of kinds.
        if (Ar.IsLoading() && !Ar.IsError() && KindCount != StationKindCount)
        {
            Refuse(Printf("TRAF: %d station kinds, not %d", KindCount, StationKindCount));
            return;
        }
        for (std::vector<FVertigyroSavedStationUnit>& Row : R.StationUnits)
        {
            if (!Count(Row, MaxUnitSlots, MinUnitBytes, "unit slots in a station row"))
            {
                return;
            }
            for (FVertigyroSavedStationUnit& Slot : Row)
            {
                if (!SerializeUnit(Slot))
                {
                    return;
                }
            }
        }
        // A record below version 2 ends after the station rows, in writing as in reading. The
        // agent count is the cap because each entry has to name an agent of the record.
        if (R.Version < 2 ||
            !Count(R.TunnelTransits, static_cast<int32>(R.Agents.size()), MinTunnelBytes, "tunnel vehicles"))
        {
            return;
        }
        for (FVertigyroSavedTunnelTransit& Entry : R.TunnelTransits)
        {
            FVertigyroTunnelTransit& T = Entry.Transit;
            Ar << Entry.VehicleName << T.ExitNode << T.BeyondNode << T.SecondsLeft << T.HeightOffset;
        }
        if (R.Version < 3 ||
            !Count(R.DepartingAgents, static_cast<int32>(R.Agents.size()), MinDepartingBytes, "departing agents"))
        {
            return;
        }
        for (FVertigyroSavedDepartingAgent& Entry : R.DepartingAgents)
        {
            Ar << Entry.Name << Entry.SecondsLeft;
        }
    }

    // Set only by Refuse. A record that is merely cut short leaves it empty, and the caller
    // reports that from the archive's error state.
    std::string Fault;

private:
    void Refuse(std::string Reason)
    {
        Fault = std::move(Reason);
        // Setting the archive's error makes the later checks fail too, so reading ends with the
        // first reason kept.
        Ar.SetError();
    }

    // Writes the array's count, or reads one and sizes the array to it; false once the stream stops.
    template <typename T> bool Count(std::vector<T>& Array, int32 Max, int64 MinBytesEach, const char* What)
    {
        // When reading, this starts as the array's old size and is overwritten by the stream; the
        // error test below comes before any use of it.
        int32 Value = static_cast<int32>(Array.size());
        Ar << Value;
        if (Ar.IsError())
        {
            return false;
        }
        if (!Ar.IsLoading())
        {
            return true;
        }
        // Unsigned, so a negative count is refused as over the cap.
        if (static_cast<uint32>(Value) > static_cast<uint32>(Max))
        {
            Refuse(Printf("TRAF: %d %s, not 0..%d", Value, What, Max));
            return false;
        }
        // Multiplied in 64 bits to avoid overflow. A count of 1000 agents needs at least 11000
        // bytes, so with 5000 left it is refused before anything is allocated.
        if (static_cast<int64>(Value) * MinBytesEach > Ar.BytesLeft())
        {
            Ar.SetError();
            return false;
        }
        // Fills with fresh elements, so fields the stream skips, such as an absent traffic state,
        // hold their defaults.
        Array.assign(static_cast<std::size_t>(Value), T{});
        return true;
    }

    bool SerializeFarRecords(std::vector<FVertigyroFarPopulationRecord>& Records, const char* What)
    {
        if (!Count(Records, MaxFarRecords, FarRecordBytes, What))
        {
            return false;
        }
        // Tens of thousands of them: one copy a record, not one virtual call a field.
        for (FVertigyroFarPopulationRecord& Record : Records)
        {
            FRecordImage<FarRecordBytes> Image(Ar);
            Image << Record.Position.X << Record.Position.Y << Record.Position.Z << Record.Facing
                  << Record.BehaviorClass << Record.FromNode << Record.ToNode;
        }
        // Errors are not tested between records; one that occurs in the loop shows up here, for
        // the whole array.
        return !Ar.IsError();
    }

    void SerializeAgent(FVertigyroSavedTrafficAgent& Agent)
    {
        Ar << Agent.Name;
        SerializeArray(Ar, Agent.AgentRecord);
        Ar << Agent.bInPedestrianList << Agent.bInVehicleList << Agent.bHasTrafficState;
        // Without a traffic state the agent's bytes end here. The error test comes first because a
        // flag from a failed read means nothing.
        if (Ar.IsError() || !Agent.bHasTrafficState)
        {
            return;
        }
        FVertigyroVehicleTrafficState& S = Agent.TrafficState;
        Ar << S.LastLocation << S.BlockedSeconds << S.CollisionMemorySeconds << S.RecoveryCooldownSeconds
           << S.LightGraceSeconds << S.BypassSecondsLeft << S.RejoinSecondsLeft << S.IntersectionCommitSeconds;
        uint8* const Flags[TrafficStateFlagsInPlace] = {&S.bHasLastLocation, &S.bHeldAtLight, &S.bJamClaimed,
                                                        &S.bBurning};
        for (uint8* const Flag : Flags)
        {
            SerializeFlag(*Flag);
        }
        Ar << S.ClaimEventId;
        SerializeFlag(S.bJamHornState);
    }

    // Streams one unit slot and returns false once the archive has failed, which makes Serialize
    // stop at this slot.
    bool SerializeUnit(FVertigyroSavedStationUnit& Slot)
    {
        FVertigyroStationUnit& U = Slot.Unit;
        Ar << Slot.VehicleName;
        uint8 State = static_cast<uint8>(U.State);
        Ar << State;
        // The byte is cast unchecked, so the enum may hold an unknown value until CheckRecord
        // compares it with MaxUnitState.
        U.State = static_cast<EVertigyroDispatchUnitState>(State);
        Ar << U.TargetTileX << U.TargetTileY << U.HomeTileX << U.HomeTileY << U.StationIndex << U.SceneSecondsLeft
           << U.ActionSecondsLeft << U.SpraySecondsLeft;
        // Only the path's length is limited, to the number of road nodes. The entries themselves
        // are not range-checked in this file; AdvanceUnitRoute steps over the bad ones.
        if (!Count(U.Path, Limits.RoadNodeCount, 4, "nodes in a unit's path"))
        {
            return false;
        }
        for (int32& Node : U.Path)
        {
            Ar << Node;
        }
        Ar << U.PathIndex << U.EventId << U.SceneTileX << U.SceneTileY << U.FirePoint;
        SerializeFlag(U.bHasFire);
        SerializeFlag(U.bSceneActionDone);
        Ar << Slot.OfficerName;
        SerializeFlag(U.bOfficerOut);
        Ar << Slot.ParamedicName << U.MarkerTileX << U.MarkerTileY;
        return !Ar.IsError();
    }

    // A one-byte bool kept as 0 or 1, so a record read back writes the bytes it was read from.
    void SerializeFlag(uint8& Flag)
    {
        bool bSet = Flag != 0;
        Ar << bSet;
        // Any non-zero value becomes 1. This happens when writing as well, so the caller's record
        // is normalised in place.
        Flag = bSet ? 1 : 0;
    }

    FArchive& Ar;
    // Held by reference, so the limits must outlive this object; the writer's temporary does, as
    // it lasts until the end of its statement.
    const FVertigyroTrafficRecordLimits& Limits;
};

bool IsTile(const FIntPoint& Tile)
{
    return Tile.X >= 0 && Tile.X < MapTiles && Tile.Y >= 0 && Tile.Y < MapTiles;
}

bool IsNode(int32 Node, int32 NodeCount)
{
    return Node >= 0 && Node < NodeCount;
}

// The values the stream brought, once it is whole: the reason, or empty.
std::string CheckRecord(FVertigyroTrafficRecord& R, const FVertigyroTrafficRecordLimits& Limits)
{
    for (const FVertigyroSavedHospitalTime& Entry : R.HospitalTimes)
    {
        // NaN compares false with everything, so the sign test alone would let it through;
        // isfinite catches it.
        if (!IsTile(Entry.Tile) || !std::isfinite(Entry.SecondsSince) || Entry.SecondsSince < 0.0)
        {
            return Printf("TRAF: hospital entry at (%d, %d) after %g s, not a map tile and a time of 0 or more",
                          Entry.Tile.X, Entry.Tile.Y, Entry.SecondsSince);
        }
    }
    // Collects every agent's name first, because the tunnel and departing entries below refer to
    // agents by name.
    std::unordered_set<std::string> AgentNames;
    for (std::size_t Index = 0; Index < R.Agents.size(); ++Index)
    {
        FVertigyroSavedTrafficAgent& Agent = R.Agents[Index];
        if (Agent.AgentRecord.empty())
        {
            return Printf("TRAF: agent %zu has an empty agent record", Index);
        }
        if (Agent.bInPedestrianList && Agent.bInVehicleList)
        {
            return Printf("TRAF: agent %zu is in both lists", Index);
        }
        // Also fills Agent.Parsed, which is why the record is not const here; the kind test below
        // depends on it.
        const std::string AgentFault = ParseGroundAgentRecord(Agent.AgentRecord, Agent.Parsed);
        if (!AgentFault.empty())
        {
            return Printf("TRAF: agent %zu: %s", Index, AgentFault.c_str());
        }
        if (Agent.bHasTrafficState && Agent.Parsed.AgentKind != static_cast<uint8>(EVertigyroGroundAgentKind::Vehicle))
        {
            return Printf("TRAF: agent %zu has a traffic state but is no vehicle", Index);
        }
        AgentNames.insert(Agent.Name);
    }
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        for (const FVertigyroSavedStationUnit& Slot : R.StationUnits[Kind])
        {
            if (static_cast<uint8>(Slot.Unit.State) > MaxUnitState)
            {
                return Printf("TRAF: a unit of station kind %d has state %u, above %u", Kind,
                              static_cast<uint32>(Slot.Unit.State), static_cast<uint32>(MaxUnitState));
            }
        }
    }
    for (const FVertigyroSavedTunnelTransit& Entry : R.TunnelTransits)
    {
        const FVertigyroTunnelTransit& T = Entry.Transit;
        if (AgentNames.count(Entry.VehicleName) == 0)
        {
            return "TRAF: a tunnel vehicle names no agent of the record";
        }
        // Both nodes must exist in the current road graph. With a RoadNodeCount of 0, any tunnel
        // entry is refused.
        if (!IsNode(T.ExitNode, Limits.RoadNodeCount) || !IsNode(T.BeyondNode, Limits.RoadNodeCount))
        {
            return Printf("TRAF: a tunnel vehicle's nodes %d and %d, not 0..%d", T.ExitNode, T.BeyondNode,
                          Limits.RoadNodeCount - 1);
        }
        if (!FMath::AreAllFinite({T.SecondsLeft, T.HeightOffset}))
        {
            return "TRAF: a tunnel vehicle's time or height is not finite";
        }
    }
    for (const FVertigyroSavedDepartingAgent& Entry : R.DepartingAgents)
    {
        if (AgentNames.count(Entry.Name) == 0)
        {
            return "TRAF: a departing agent names no agent of the record";
        }
        if (!std::isfinite(Entry.SecondsLeft) || !(Entry.SecondsLeft > 0.0f))
        {
            return Printf("TRAF: a departing agent has %g s left, not a time above 0", Entry.SecondsLeft);
        }
    }
    return {};
}
} // namespace

// Writes the magic, the version and then the layout into Out, returning an empty string on
// success. Record.Version is written as it stands and decides which trailing sections follow. On
// failure Out is left empty, so half a record is never handed back.
std::string WriteTrafficRecord(FVertigyroTrafficRecord& Record, std::vector<uint8>& Out)
{
    Out.clear();
    FMemoryWriter Writer(Out, true);
    // A local copy, because the same stream operator also reads and so needs a variable it can
    // write to.
    int32 RecordMagic = Magic;
    Writer << RecordMagic << Record.Version;
    // The writer's own layout checks nothing: the limits are the reader's.
    FTrafficLayout(Writer, FVertigyroTrafficRecordLimits{}).Serialize(Record);
    if (Writer.IsError())
    {
        Out.clear();
        return "TRAF: the writer failed";
    }
    return {};
}

// Reads and checks a whole record; an empty string means success. The tests run from cheap to
// costly: size, magic, version, layout, then the values. Out is reset first but may hold part of a
// record after a refusal, so use it only when the result is empty.
std::string ParseTrafficRecord(const std::vector<uint8>& Bytes, const FVertigyroTrafficRecordLimits& Limits,
                               FVertigyroTrafficRecord& Out)
{
    Out = FVertigyroTrafficRecord();
    if (Bytes.empty())
    {
        return "TRAF: empty";
    }
    if (static_cast<int64>(Bytes.size()) > MaxBytes)
    {
        return Printf("TRAF: %zu bytes, more than %lld", Bytes.size(), static_cast<long long>(MaxBytes));
    }
    FMemoryReader Reader(Bytes);
    int32 RecordMagic = 0;
    Reader << RecordMagic << Out.Version;
    if (Reader.IsError())
    {
        return "TRAF: cut short before the version";
    }
    if (RecordMagic != Magic)
    {
        return Printf("TRAF: magic 0x%08X, not 0x%08X", static_cast<uint32>(RecordMagic), static_cast<uint32>(Magic));
    }
    // Must come before the layout, which uses the version to decide which sections to expect.
    if (Out.Version < OldestVersion || Out.Version > Version)
    {
        return Printf("TRAF: version %d, not %d..%d", Out.Version, OldestVersion, Version);
    }
    FTrafficLayout Layout(Reader, Limits);
    Layout.Serialize(Out);
    // Asked before the archive's error state: Refuse sets both, and the other order would replace
    // the exact reason with the general one.
    if (!Layout.Fault.empty())
    {
        return Layout.Fault;
    }
    if (Reader.IsError())
    {
        return "TRAF: cut short";
    }
    // Bytes left over mean the counts and the data disagree, so the record is refused even though
    // each read succeeded.
    if (!Reader.AtEnd())
    {
        return Printf("TRAF: %lld bytes after the last item", static_cast<long long>(Reader.BytesLeft()));
    }
    return CheckRecord(Out, Limits);
}
