/*
 * Carries one change to a mission event as a plain value: the code tells what happened, the id
 * picks the event, and the tile, count and reward flag qualify it. The director's ApplyNotice
 * takes the whole struct, while HandleNotice takes the same values without a tile.
 */
#pragma once

#include "Core/CoreTypes.h"

// The numbered notices that tools, vehicles, people and the director itself send about an event.
namespace EVertigyroMissionNotice
{
// The event record's counters cite these numbers in brackets, so renumbering a code makes those
// references wrong.
enum Type : int32
{
    SetTile = 0,
    FlameStarted = 1,
    FlameDoused = 2,
    FlameBurnedOut = 3,
    AreaDestroyed = 4,
    BuildingIgnited = 5,
    AreaSaved = 6,
    DebrisAdded = 7,
    DebrisBurnedOut = 8,
    DebrisDoused = 9,
    SetTarget = 10,
    RiotPersonAdded = 11,
    PatientAdded = 12,
    PassengerAdded = 13,
    VictimAdded = 14,
    AuxAddA = 15,
    PersonRescued = 16,
    PersonTransported = 17,
    PersonMedevaced = 18,
    PersonPickedUp = 19,
    RioterDispersed = 20,
    RioterCalmed = 21,
    AuxAddB = 22,
    Casualty = 23,
    CarFireAdded = 24,
    JamCarAdded = 25,
    VehicleDoused = 26,
    CarUnjammed = 27,
    VehicleBurned = 28,
    SetState = 29,
    SetPickup = 30,
    PassengerLost = 31,
    DebrisCleared = 32,
    WaitingForPolice = 33,
    SetBonusPoints = 34,
    SetBonusCash = 35,
    AddCriminals = 36,
    CriminalCaught = 37,
    SpeederCaught = 38,
    UfoShotDown = 39,
    PersonMugged = 40,
    // For a riot this raises CriminalCount, the counter that code 36 also raises.
    Sos = 41,
    BurglaryCommitted = 42,
    ArsonistLoose = 43,
    PeopleWaiting = 44,
    CarsWaiting = 45,
    CopterCrashed = 46,
    PersonHurt = 47,
    PlaneShotDown = 48,
    BoatSunk = 49,
    TrafficBlocked = 50,
    TrainDestroyed = 51,
    AccidentCaused = 52,
    MissileDamage = 53,
};
} // namespace EVertigyroMissionNotice

struct FVertigyroMissionNotice
{
    int32 Code = 0; // EVertigyroMissionNotice
    // With the default -1, FindEventIndex matches no event.
    int32 EventId = -1;
    // The default 0 is a real tile, since tiles run 0..127; an event marks a missing tile with -1.
    int32 X = 0; // a tile, for SetTile, SetTarget and SetPickup
    int32 Y = 0;
    int32 Count = 0;
    bool bNoReward = false;
};
