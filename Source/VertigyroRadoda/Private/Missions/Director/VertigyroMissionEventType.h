#pragma once

#include "Core/CoreTypes.h"

// Bits of an event's TypeFlags. An event starts with one of the type values below; notices and
// other subsystems add bits later (an ambient plane crash becomes a fire, a rescue takes patients).
namespace EVertigyroMissionEventType
{
enum Type : int32
{
    None = 0,
    BuildingFire = 0x1,
    Speeder = 0x2,
    PlaneCrash = 0x4,
    Debris = 0x8,
    Rescue = 0x10,
    MedEvac = 0x20,
    Transport = 0x40,
    Boat = 0x80,
    Train = 0x100,
    Robber = 0x200,
    CarFire = 0x400,
    TrafficJam = 0x800,
    Riot = 0x1000,
    Arsonist = 0x2000,
    Burglar = 0x4000,
    Mugger = 0x20000,
    Rooftop = 0x80000,
    Ufo = 0x100000,

    // Type values made of more than one bit.
    BoatRescue = Boat | Rescue,
    TrainRescue = Train | Rescue,
    CarFireEvent = CarFire | Debris,
    RooftopRescue = Rooftop | Rescue,
    AnyCrime = Robber | Arsonist | Burglar | Mugger,
};
} // namespace EVertigyroMissionEventType

// An event's State. Pending events (a falling plane, a forming jam) earn no notice rewards and are
// not tested for completion; the state is stored as a plain int32 because notices set it directly.
namespace EVertigyroMissionEventState
{
enum Type : int32
{
    Running = 0,
    Pending = 2,
    Cancelled = 4,
    Finished = 8,
};
} // namespace EVertigyroMissionEventState
