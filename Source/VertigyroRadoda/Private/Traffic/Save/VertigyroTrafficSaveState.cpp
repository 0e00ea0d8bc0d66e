// The actor's 'TRAF' record: gathered from the traffic and its agents, read and checked aside,
// applied whole.
#include "Core/Logging/LogMacros.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Agent/VertigyroRestoredNames.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Traffic/Save/VertigyroTrafficRecord.h"
#include "Traffic/Types/TrafficLiveAgent.h"
#include "Traffic/VertigyroDispatchMarkerComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// Turns the running traffic into one block of bytes and back again. On the way out,
// CaptureSaveState fills a record from the actor's fields, lists and owned agents and has
// WriteTrafficRecord encode it. On the way in, ParseSaveState decodes and judges the bytes without
// touching the actor; CheckSaveState stops there, while RestoreSaveState goes on to
// ApplyTrafficRecord. Pointers cannot be saved, so units, tunnel transits and departing agents
// refer to agents by record name. That is why the apply step spawns every agent and fills a name
// map before it resolves any of those names.
DEFINE_LOG_CATEGORY_STATIC(LogVertigyroTrafficRecord, Log, All);

namespace
{
// Returns false so that a bool method can log its reason and fail in a single return statement.
bool Refuse(const std::string& Reason)
{
    UE_LOG(LogVertigyroTrafficRecord, Warning, "%s", Reason.c_str());
    return false;
}

std::string RecordName(const AActor* Actor)
{
    return AVertigyroGroundAgent::GetRecordName(Actor).ToString();
}

// The ground agent a saved name gives, without adding the name to the name table.
AVertigyroGroundAgent* FindSavedAgent(const std::unordered_map<FName, AActor*>& Names, const std::string& Text)
{
    // The map also holds passenger carriers that are not ground agents; the cast turns a match on
    // one of those into null, so callers test for null alone.
    return Cast<AVertigyroGroundAgent>(AVertigyroGroundAgent::FindByRecordName(Names, Text));
}

// Gives capture a quick membership test for each agent instead of a walk through the list. Expired
// weak pointers all fall together into one null entry, which does no harm because only live agents
// are looked up.
std::unordered_set<const AVertigyroGroundAgent*> ToSet(const std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>& List)
{
    std::unordered_set<const AVertigyroGroundAgent*> Set;
    Set.reserve(List.size());
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : List)
    {
        Set.insert(Weak.Get());
    }
    return Set;
}

// The vehicles and the pedestrians in their lists' order, then the owned agents on neither list in
// the world's actor order. The restore appends to the lists in entry order, and a list's order is
// the order its agents draw from the traffic's random stream in, so the world's actor order (in
// which a vehicle back from a tunnel sits before the vehicles that overtook it) would not do.
std::vector<AVertigyroGroundAgent*> GatherOwnedAgentsInListOrder(const AVertigyroTrafficSystemActor& Traffic)
{
    // Ownership, not list membership, decides what is saved, and DestroyOwnedAgents uses the same
    // test, so a restore clears away the same kind of agents that a capture writes.
    const auto IsOwned = [&Traffic](const AVertigyroGroundAgent* Agent)
    { return Agent && !Agent->IsActorBeingDestroyed() && Agent->GetOwner() == &Traffic; };
    std::vector<AVertigyroGroundAgent*> Ordered;
    std::unordered_set<const AVertigyroGroundAgent*> Listed;
    for (const std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>* const List :
         {&Traffic.VehicleAgents, &Traffic.PedestrianAgents})
    {
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : *List)
        {
            AVertigyroGroundAgent* const Agent = Weak.Get();
            // An agent met twice keeps its first place and gets one entry only. One on both lists
            // therefore stands among the vehicles, and capture still sets both of its list flags.
            if (IsOwned(Agent) && Listed.insert(Agent).second)
            {
                Ordered.push_back(Agent);
            }
        }
    }
    // Vehicles inside a tunnel are taken off VehicleAgents, so this pass is what finds them.
    // Without their entries the saved transits would name agents that no restore could find.
    for (TActorIterator<AVertigyroGroundAgent> It(Traffic.GetWorld()); It; ++It)
    {
        if (IsOwned(*It) && !Listed.contains(*It))
        {
            Ordered.push_back(*It);
        }
    }
    return Ordered;
}

// The 64 most recent, in tile order so that equal traffic writes equal bytes.
void GatherHospitalTimes(const std::unordered_map<FIntPoint, double>& Times, double Now,
                         std::vector<FVertigyroSavedHospitalTime>& Out)
{
    // The map has no order of its own, so the entries are copied out and sorted newest first
    // before the cut; the resize can only shrink them. The second sort goes by row, then column:
    // tiles (1,3), (5,2), (0,3) come out as (5,2), (0,3), (1,3).
    std::vector<std::pair<FIntPoint, double>> Entries(Times.begin(), Times.end());
    std::sort(Entries.begin(), Entries.end(), [](const auto& A, const auto& B) { return A.second > B.second; });
    Entries.resize(std::min<std::size_t>(Entries.size(), VertigyroTrafficRecord::MaxHospitalEntries));
    std::sort(Entries.begin(), Entries.end(),
              [](const auto& A, const auto& B)
              { return A.first.Y != B.first.Y ? A.first.Y < B.first.Y : A.first.X < B.first.X; });
    Out.clear();
    for (const auto& [Tile, Stored] : Entries)
    {
        // An age is stored, not a time, because the world clock will read differently when the
        // game is loaded. A time stored at 470 with the clock at 500 is written as 30; one ahead
        // of the clock is written as 0.
        Out.push_back({Tile, std::max(Now - Stored, 0.0)});
    }
}
} // namespace

int32 AVertigyroTrafficSystemActor::GetSavedAgentLimit() const
{
    // Negative caps count as zero, and the sum is made in 64 bits so that two large caps cannot
    // overflow. Caps of 100 and 200 give 364, which is raised to 4096; caps of 5000 and 3000 give
    // 8064.
    const int64 Caps = static_cast<int64>(std::max(MaxPedestrianAgents, 0)) + std::max(MaxVehicleAgents, 0) +
                       VertigyroTrafficRecord::AgentLimitMargin;
    return static_cast<int32>(std::clamp<int64>(Caps, VertigyroTrafficRecord::MinAgentLimit, INT32_MAX));
}

bool AVertigyroTrafficSystemActor::CaptureSaveState(std::vector<uint8>& Out)
{
    // Cleared first, so that a refusal while the agents are gathered leaves the caller with no
    // bytes from an earlier save.
    Out.clear();
    UWorld* const World = GetWorld();
    FVertigyroTrafficRecord R;
    R.InitialSeed = TrafficRandom.GetInitialSeed();
    R.Seed = TrafficRandom.GetCurrentSeed();
    R.Lfsr = TrafficLfsr;
    R.WholeMapStepSeconds = WholeMapStepSeconds;
    R.SpawnThinkSeconds = SpawnThinkSeconds;
    R.LastAmbientScanTile = LastAmbientScanTile;
    R.SpotlightTile = SpotlightTile;
    R.SpotlightPoint = SpotlightPoint;
    R.SpotlightSizeClass = SpotlightSizeClass;
    R.bSpotlightOnGround = bSpotlightOnGround != 0;
    GatherHospitalTimes(HospitalParamedicTimes, World ? World->GetTimeSeconds() : 0.0, R.HospitalTimes);

    if (World)
    {
        const std::unordered_set<const AVertigyroGroundAgent*> Pedestrians = ToSet(PedestrianAgents);
        const std::unordered_set<const AVertigyroGroundAgent*> Vehicles = ToSet(VehicleAgents);
        R.Agents.reserve(Pedestrians.size() + Vehicles.size() + TunnelTransits.size());
        for (AVertigyroGroundAgent* const Agent : GatherOwnedAgentsInListOrder(*this))
        {
            FVertigyroSavedTrafficAgent& Entry = R.Agents.emplace_back();
            if (!Agent->CaptureState(Entry.AgentRecord))
            {
                // One agent that cannot be written fails the whole capture, since other entries
                // may refer to it by name. The far crowd has not been lent out yet, so returning
                // here loses nothing.
                return Refuse("TRAF: the record of agent '" + Agent->GetName() + "' could not be written");
            }
            Entry.Name = RecordName(Agent);
            // A despawned or released agent lingers hidden until its life span runs out; without its
            // time a loaded one would linger for ever.
            if (const float SecondsLeft = Agent->GetLifeSpan(); SecondsLeft > 0.0f)
            {
                R.DepartingAgents.push_back({Entry.Name, SecondsLeft});
            }
            Entry.bInPedestrianList = Pedestrians.count(Agent) != 0;
            Entry.bInVehicleList = Vehicles.count(Agent) != 0;
            // Looked up with find, as indexing would add an empty state for every agent that has
            // none.
            const auto State = VehicleStates.find(TWeakObjectPtr<AVertigyroGroundAgent>(Agent));
            Entry.bHasTrafficState = State != VehicleStates.end();
            if (Entry.bHasTrafficState)
            {
                Entry.TrafficState = State->second;
            }
        }
    }
    // The same limit is handed to the reader in ParseSaveState, so a count it would turn down is
    // refused here, while the player still has the running game.
    if (static_cast<int64>(R.Agents.size()) > GetSavedAgentLimit())
    {
        return Refuse("TRAF: " + std::to_string(R.Agents.size()) + " agents, more than a restore reads");
    }

    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        for (const FVertigyroStationUnit& Unit : StationUnits[Kind])
        {
            FVertigyroSavedStationUnit& Slot = R.StationUnits[Kind].emplace_back();
            Slot.Unit = Unit;
            Slot.VehicleName = RecordName(IsLiveAgent(Unit.Vehicle.Get()) ? Unit.Vehicle.Get() : nullptr);
            Slot.OfficerName = RecordName(Unit.Officer.Get());
            Slot.ParamedicName = RecordName(Unit.Paramedic.Get());
        }
    }
    for (const FVertigyroTunnelTransit& Transit : TunnelTransits)
    {
        // Transits without a live vehicle are left out, because ApplyTrafficRecord refuses a
        // record whose tunnel vehicle it cannot find.
        if (IsLiveAgent(Transit.Vehicle.Get()))
        {
            R.TunnelTransits.push_back({RecordName(Transit.Vehicle.Get()), Transit});
        }
    }

    // Lent to the record for the write: the far crowd is most of the bytes.
    R.FarPedestrianRecords.swap(FarPedestrianRecords);
    R.FarVehicleRecords.swap(FarVehicleRecords);
    const std::string Fault = WriteTrafficRecord(R, Out);
    // Handed back before the result is looked at. A return between the two pairs of swaps would
    // destroy the far crowd together with the local record.
    R.FarPedestrianRecords.swap(FarPedestrianRecords);
    R.FarVehicleRecords.swap(FarVehicleRecords);
    return Fault.empty() || Refuse(Fault);
}

// An empty string means the record may be applied. The limits are taken from the actor as it
// stands, so the road nodes of the city being restored must be in place before this is called.
std::string AVertigyroTrafficSystemActor::ParseSaveState(const std::vector<uint8>& Bytes,
                                                         FVertigyroTrafficRecord& Out) const
{
    if (Bytes.empty() || !GetWorld() || !GetGroundAgentClass())
    {
        return "TRAF: nothing to restore, or no world or agent class to restore it in";
    }
    FVertigyroTrafficRecordLimits Limits;
    Limits.MaxAgents = GetSavedAgentLimit();
    Limits.RoadNodeCount = static_cast<int32>(RoadNodes.size());
    return ParseTrafficRecord(Bytes, Limits, Out);
}

// Decodes into a local record first, so bytes that fail the checks leave the running traffic as it
// was.
bool AVertigyroTrafficSystemActor::RestoreSaveState(const std::vector<uint8>& Bytes, AActor* Helicopter)
{
    FVertigyroTrafficRecord Record;
    const std::string Fault = ParseSaveState(Bytes, Record);
    if (!Fault.empty())
    {
        return Refuse(Fault);
    }
    return ApplyTrafficRecord(Record, Helicopter);
}

// A trial run of the restore's checks that changes nothing in the traffic and hands the reason
// back instead of logging it. OutNames may be null; it is filled only when the whole record
// passes, and a name already in it takes the new event id.
bool AVertigyroTrafficSystemActor::CheckSaveState(const std::vector<uint8>& Bytes, FVertigyroRestoredNames* OutNames,
                                                  std::string& OutReason) const
{
    FVertigyroTrafficRecord Record;
    OutReason = ParseSaveState(Bytes, Record);
    if (!OutReason.empty())
    {
        return false;
    }
    if (OutNames)
    {
        for (const FVertigyroSavedTrafficAgent& Agent : Record.Agents)
        {
            OutNames->AgentEvents.insert_or_assign(FName(Agent.Name), Agent.Parsed.MissionEventId);
        }
    }
    return true;
}

// Collects before destroying, so that the world's actors do not change under the iterator. Going
// by owner also reaches agents on neither list, such as hidden ones.
void AVertigyroTrafficSystemActor::DestroyOwnedAgents()
{
    std::vector<AVertigyroGroundAgent*> Owned;
    for (TActorIterator<AVertigyroGroundAgent> It(GetWorld()); It; ++It)
    {
        if (!It->IsActorBeingDestroyed() && It->GetOwner() == this)
        {
            Owned.push_back(*It);
        }
    }
    for (AVertigyroGroundAgent* const Agent : Owned)
    {
        Agent->Destroy();
    }
}

// Expects a record that ParseSaveState has passed, which also vouches for the world pointer used
// here. The record is used up: its far lists and unit slots are moved out. The order of the steps
// matters, as each later block looks up agents that the spawn loop has entered in Names.
bool AVertigyroTrafficSystemActor::ApplyTrafficRecord(FVertigyroTrafficRecord& R, AActor* Helicopter)
{
    UWorld* const World = GetWorld();
    TrafficLfsr = R.Lfsr;
    // The saved seed stands for both: the stream goes on from where it was.
    TrafficRandom.Initialize(R.Seed);
    WholeMapStepSeconds = R.WholeMapStepSeconds;
    SpawnThinkSeconds = R.SpawnThinkSeconds;
    LastAmbientScanTile = R.LastAmbientScanTile;
    SpotlightTile = R.SpotlightTile;
    SpotlightPoint = R.SpotlightPoint;
    SpotlightSizeClass = R.SpotlightSizeClass;
    bSpotlightOnGround = R.bSpotlightOnGround ? 1 : 0;
    const double Now = World->GetTimeSeconds();
    HospitalParamedicTimes.clear();
    for (const FVertigyroSavedHospitalTime& Entry : R.HospitalTimes)
    {
        // Turns the age back into a time on this world's clock. An age of 30 with the clock at 12
        // gives -18, which is still 30 seconds ago.
        HospitalParamedicTimes[Entry.Tile] = Now - Entry.SecondsSince;
    }
    FarPedestrianRecords = std::move(R.FarPedestrianRecords);
    FarVehicleRecords = std::move(R.FarVehicleRecords);

    DestroyOwnedAgents();
    // The saved slots come without markers; the old ones would stay drawn over their old targets.
    for (std::vector<FVertigyroStationUnit>& Row : StationUnits)
    {
        for (FVertigyroStationUnit& Unit : Row)
        {
            // Has to happen while the old slots still hold their markers; the rows are cleared
            // further down, and the pointers go with them.
            if (UVertigyroDispatchMarkerComponent* const Marker = Unit.Marker.Get())
            {
                Marker->DestroyComponent();
            }
        }
    }
    PedestrianAgents.clear();
    VehicleAgents.clear();
    TunnelTransits.clear();
    VehicleStates.clear();
    RobberCars.clear();

    // Starts with the passenger carriers already in the world, so that restored agents can link to
    // those as well as to each other.
    std::unordered_map<FName, AActor*> Names;
    for (TActorIterator<AActor> It(World); It; ++It)
    {
        if (dynamic_cast<IVertigyroPassengerCarrier*>(*It))
        {
            Names[AVertigyroGroundAgent::GetRecordName(*It)] = *It;
        }
    }
    std::vector<AVertigyroGroundAgent*> Spawned;
    Spawned.reserve(R.Agents.size());
    for (std::size_t Index = 0; Index < R.Agents.size(); ++Index)
    {
        const FVertigyroSavedTrafficAgent& Entry = R.Agents[Index];
        // All agents start at the same point, so they must be spawned whatever they overlap.
        AVertigyroGroundAgent* const Agent = SpawnGroundAgent(FVector::ZeroVector, FRotator::ZeroRotator,
                                                              ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
        if (!Agent)
        {
            return Refuse("TRAF: agent " + std::to_string(Index) + " could not be spawned");
        }
        // Parsed with the whole record already.
        Agent->ApplyStateRecord(Entry.Parsed);
        Agent->SaveName = FName(Entry.Name);
        // Replaces any entry already under that name, so saved references lead to the restored
        // agent.
        Names[Agent->SaveName] = Agent;
        if (Entry.bInVehicleList)
        {
            VehicleAgents.emplace_back(Agent);
        }
        if (Entry.bInPedestrianList)
        {
            PedestrianAgents.emplace_back(Agent);
        }
        if (Entry.bHasTrafficState)
        {
            VehicleStates[TWeakObjectPtr<AVertigyroGroundAgent>(Agent)] = Entry.TrafficState;
        }
        // The record has no list of robber cars; it is rebuilt from the role each agent has once
        // its state is applied.
        if (Agent->bRobberRole)
        {
            RobberCars.emplace_back(Agent);
        }
        Spawned.push_back(Agent);
    }
    // A separate pass, because an agent may refer to one that comes later: entry 0 can name entry
    // 5, which did not exist when entry 0 was spawned.
    for (AVertigyroGroundAgent* const Agent : Spawned)
    {
        Agent->RelinkAfterLoad(Names, Helicopter);
    }

    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        std::vector<FVertigyroStationUnit>& Row = StationUnits[Kind];
        Row.clear();
        for (FVertigyroSavedStationUnit& Slot : R.StationUnits[Kind])
        {
            FVertigyroStationUnit& Unit = Row.emplace_back(std::move(Slot.Unit));
            // A name that finds no agent leaves the reference null and the slot in place, so the
            // number and order of the units stay as saved.
            Unit.Vehicle = FindSavedAgent(Names, Slot.VehicleName);
            Unit.Officer = FindSavedAgent(Names, Slot.OfficerName);
            Unit.Paramedic = FindSavedAgent(Names, Slot.ParamedicName);
        }
        std::vector<FVertigyroStationSite>& Sites = StationSites[Kind];
        for (FVertigyroStationSite& Site : Sites)
        {
            // The count is not saved but worked out again from the units, so it has to start from
            // zero.
            Site.UnitsOut = 0;
        }
        for (const FVertigyroStationUnit& Unit : Row)
        {
            // Units at index 0 in the states Free, Returning and Returning make UnitsOut 2 there.
            // A unit with index -1, or one past the last site, is counted nowhere.
            if (Unit.State != EVertigyroDispatchUnitState::Free && Unit.StationIndex >= 0 &&
                Unit.StationIndex < static_cast<int32>(Sites.size()))
            {
                ++Sites[Unit.StationIndex].UnitsOut;
            }
        }
    }

    for (FVertigyroSavedTunnelTransit& Entry : R.TunnelTransits)
    {
        AVertigyroGroundAgent* const Vehicle = FindSavedAgent(Names, Entry.VehicleName);
        if (!Vehicle)
        {
            return Refuse("TRAF: a tunnel vehicle was not restored");
        }
        Vehicle->SetActorHiddenInGame(true);
        Vehicle->SetActorEnableCollision(false);
        Vehicle->SetActorTickEnabled(false);
        // A vehicle in transit must not also be driven from the list. Removing it keeps the others
        // in order, which their random draws depend on, and does nothing if it was not listed.
        VehicleAgents.erase(
            std::remove(VehicleAgents.begin(), VehicleAgents.end(), TWeakObjectPtr<AVertigyroGroundAgent>(Vehicle)),
            VehicleAgents.end());
        Entry.Transit.Vehicle = Vehicle;
        TunnelTransits.push_back(Entry.Transit);
    }
    for (const FVertigyroSavedDepartingAgent& Entry : R.DepartingAgents)
    {
        // Unlike a tunnel vehicle, a departing agent that is not found is passed over, as it was
        // leaving the game anyway.
        if (AVertigyroGroundAgent* const Agent = FindSavedAgent(Names, Entry.Name))
        {
            Agent->SetActorHiddenInGame(true);
            Agent->SetLifeSpan(Entry.SecondsLeft);
        }
    }

    FillFarPopulationInstances();
    // Counted last, after the tunnel vehicles have left the list: 12 vehicles listed by the spawn
    // loop, 2 of them in tunnels, give 10.
    ActivePedestrianCount = static_cast<int32>(PedestrianAgents.size());
    ActiveVehicleCount = static_cast<int32>(VehicleAgents.size());
    return true;
}
