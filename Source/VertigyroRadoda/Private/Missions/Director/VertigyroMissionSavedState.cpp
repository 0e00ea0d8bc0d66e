#include "Missions/Director/VertigyroMissionDirector.h"

#include "Core/Serialization/Archive.h"

#include <algorithm>

// The director's block inside the mission state record. It has no magic or version of its own and
// no counts: the three tables always travel at their fixed sizes, in index order.

namespace
{
void TransferCityParams(FArchive& Ar, FVertigyroCareerCityParams& Params)
{
    Ar << Params.Ctrl0 << Params.Ctrl1 << Params.Ctrl2 << Params.Ctrl3 << Params.Ctrl4 << Params.Ctrl5 << Params.Ctrl6
       << Params.Ctrl7 << Params.Ctrl8 << Params.Ctrl9 << Params.Ctrl10;
}

void TransferEvent(FArchive& Ar, FVertigyroMissionEvent& Event)
{
    Ar << Event.Name;
    Ar << Event.TypeSerial << Event.Id << Event.TileX << Event.TileY << Event.TargetX << Event.TargetY << Event.PickupX
       << Event.PickupY << Event.ElapsedSeconds << Event.BonusCash << Event.BonusPoints;
    Ar << Event.bActive;
    Ar << Event.TypeFlags << Event.State;
    Ar << Event.FlamesStarted << Event.BuildingsIgnited << Event.FlamesDoused << Event.FlamesBurnedOut
       << Event.AreasDestroyed << Event.AreasSaved << Event.DebrisTotal << Event.DebrisDoused << Event.DebrisBurnedOut
       << Event.DebrisCleared << Event.RiotSize << Event.Patients << Event.Passengers << Event.Victims
       << Event.AuxCountA << Event.CriminalCount << Event.Rescued << Event.Transported << Event.Medevaced
       << Event.PickedUp << Event.Dispersed << Event.Calmed << Event.AuxCountB << Event.Casualties << Event.Caught
       << Event.PassengersLost << Event.CarsBurning << Event.JamCars << Event.VehiclesDoused << Event.VehiclesBurned
       << Event.CarsUnjammed;
    Ar << Event.bNoReward;
}

void TransferFlame(FArchive& Ar, FVertigyroMissionFlame& Flame)
{
    Ar << Flame.bActive;
    Ar << Flame.Face << Flame.BurnTimer << Flame.Strength << Flame.OffsetX << Flame.Height << Flame.OffsetZ
       << Flame.StoreysLeft << Flame.StoreyHeight << Flame.PulseTimer << Flame.Reserved[0] << Flame.Reserved[1]
       << Flame.Reserved[2] << Flame.TileX << Flame.TileY << Flame.bHasHeight << Flame.BuildingFireIndex
       << Flame.EventId;
}

void TransferBuildingFire(FArchive& Ar, FVertigyroBuildingFire& Building)
{
    Ar << Building.bActive << Building.TileX << Building.TileY << Building.FlameCount << Building.bRooftopEventStarted;
}
} // namespace

bool FVertigyroMissionDirector::HasSavedTableSizes() const
{
    return Events.size() == EventTableSize && Flames.size() == FlameTableSize &&
           BuildingFires.size() == BuildingFireTableSize;
}

void FVertigyroMissionDirector::DropInactiveGrownEvents()
{
    const auto Grown = Events.begin() + std::min<std::ptrdiff_t>(Events.size(), EventTableSize);
    if (std::none_of(Grown, Events.end(), [](const FVertigyroMissionEvent& Event) { return Event.bActive; }))
    {
        Events.erase(Grown, Events.end());
    }
}

void FVertigyroMissionDirector::TransferSavedState(FArchive& Ar)
{
    Ar << Seed << ActiveCityIndex;
    TransferCityParams(Ar, ActiveParams);
    Ar << Points << Money << Tier << Reserved;
    for (int32& Threshold : CategoryThresholds)
    {
        Ar << Threshold;
    }
    Ar << SmoothedDeltaTime << ScheduleTimer << ScheduleInterval << MaxActiveEvents << RescueTime << NagPeriod
       << CategoryRoll << bRerollCategory << PlacementFailures << RunningEventCount << PendingEventCount << NextEventId;
    for (int32& Counter : SequenceCounters)
    {
        Ar << Counter;
    }
    Ar << RiotCheckCounter << SpareIndex << ActiveFlameCount << SpreadAccumulator;

    if (Ar.IsLoading())
    {
        Events.resize(EventTableSize);
        Flames.resize(FlameTableSize);
        BuildingFires.resize(BuildingFireTableSize);
    }
    if (!HasSavedTableSizes())
    {
        Ar.SetError();
        return;
    }
    for (FVertigyroMissionEvent& Event : Events)
    {
        TransferEvent(Ar, Event);
    }
    for (FVertigyroMissionFlame& Flame : Flames)
    {
        TransferFlame(Ar, Flame);
    }
    for (FVertigyroBuildingFire& Building : BuildingFires)
    {
        TransferBuildingFire(Ar, Building);
    }
}

bool FVertigyroMissionDirector::Serialize(FArchive& Ar)
{
    if (Ar.IsSaving())
    {
        // A table grown by the forced-fire commands saves when its extra records are free again; with
        // one still in use the transfer fails on the table's size and the save reports it.
        DropInactiveGrownEvents();
        TransferSavedState(Ar);
        return !Ar.IsError();
    }

    // Saved games are exchanged between players: the block is read into a copy, which keeps the
    // career list, the host and the tuning, and replaces the state only when all of it was read.
    FVertigyroMissionDirector Staged = *this;
    Staged.TransferSavedState(Ar);
    if (Ar.IsError())
    {
        return false;
    }
    const int32 LastCity = static_cast<int32>(CareerCities.size()) - 1;
    Staged.ActiveCityIndex = LastCity < 0 ? 0 : std::clamp(Staged.ActiveCityIndex, 0, LastCity);
    Staged.Tier = std::clamp(Staged.Tier, MinTier, MaxTier);
    Staged.RunningEventCount = std::clamp(Staged.RunningEventCount, 0, EventTableSize);
    Staged.PendingEventCount = std::clamp(Staged.PendingEventCount, 0, EventTableSize);
    // The flags are the truth; a stored count that disagrees would stop or start the fire step.
    Staged.ActiveFlameCount = static_cast<int32>(std::count_if(
        Staged.Flames.begin(), Staged.Flames.end(), [](const FVertigyroMissionFlame& Flame) { return Flame.bActive; }));
    *this = std::move(Staged);
    return true;
}
