#pragma once

#include "Core/CoreTypes.h"

#include <string>

// One record of the director's event table. Other subsystems name an event by its Id (-1: none).
// The field order is the saved order. The notice that raises each counter is in brackets.
struct FVertigyroMissionEvent
{
    std::string Name;
    int32 TypeSerial = 0; // per-type sequence number of rescues, crimes and riots
    int32 Id = -1;
    int32 TileX = -1; // the marker's tile; -1 without a tile or once everyone is picked up
    int32 TileY = -1;
    int32 TargetX = -1; // hospital or drop-off
    int32 TargetY = -1;
    int32 PickupX = -1;
    int32 PickupY = -1;
    int32 ElapsedSeconds = 0; // 16.16, the nag timer
    int32 BonusCash = 0;
    int32 BonusPoints = 0;
    bool bActive = false;
    int32 TypeFlags = 0; // EVertigyroMissionEventType bits
    int32 State = 0;     // EVertigyroMissionEventState

    int32 FlamesStarted = 0;    // (1)
    int32 BuildingsIgnited = 0; // (5)
    int32 FlamesDoused = 0;     // (2)
    int32 FlamesBurnedOut = 0;  // (3)
    int32 AreasDestroyed = 0;   // (4)
    int32 AreasSaved = 0;       // (6)
    int32 DebrisTotal = 0;      // (7)
    int32 DebrisDoused = 0;     // (9)
    int32 DebrisBurnedOut = 0;  // (8)
    int32 DebrisCleared = 0;    // (32)
    int32 RiotSize = 0;         // (11)
    int32 Patients = 0;         // (12)
    int32 Passengers = 0;       // (13)
    int32 Victims = 0;          // (14)
    int32 AuxCountA = 0;        // (15)
    int32 CriminalCount = 0;    // (36); a riot counts its elapsed nag periods here (41)
    int32 Rescued = 0;          // (16)
    int32 Transported = 0;      // (17)
    int32 Medevaced = 0;        // (18)
    int32 PickedUp = 0;         // (19)
    int32 Dispersed = 0;        // (20)
    int32 Calmed = 0;           // (21)
    int32 AuxCountB = 0;        // (22)
    int32 Casualties = 0;       // (23)
    int32 Caught = 0;           // (37)
    int32 PassengersLost = 0;   // (31)
    int32 CarsBurning = 0;      // (24)
    int32 JamCars = 0;          // (25)
    int32 VehiclesDoused = 0;   // (26)
    int32 VehiclesBurned = 0;   // (28)
    int32 CarsUnjammed = 0;     // (27); a fire counts its doused cars here too

    bool bNoReward = false; // earns neither notice rewards nor an award

    bool operator==(const FVertigyroMissionEvent&) const = default;
};
