// The sounds of a sub-step's flight events, and the passengers lost in a crash.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundSlot.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/GameFramework/Controller.h"

#include <algorithm>

namespace
{
constexpr int32 EngineLoopSlot = 0;
constexpr int32 ExplodeSlot = 1;
constexpr int32 RotorStopSlot = 2;
constexpr int32 RotorStartSlot = 3;
constexpr int32 BoomSlot = 7;
constexpr int32 MotorOldSlot = 14;
constexpr int32 DouseSlot = 15;
constexpr int32 FireDamageSlot = 16;
constexpr int32 SoftBumpSlot = 22;
constexpr int32 SirenSlot = 32;
constexpr int32 GasOutSlot = 44;
// Damage at which the engine starts to sound worn, in whole health points.
constexpr int32 WornEngineDamage = 512;
} // namespace

// Sounds play only for a locally controlled craft. Any other craft returns before the fuel latch
// is touched.
void AVertigyroHelicopterPawn::PlayFlightEventSounds(const FVertigyroFlightEvents& Events)
{
    const AController* Owner = GetController();
    UVertigyroAudioSubsystem* Audio = UVertigyroAudioSubsystem::Get(this);
    if (!Owner || !Owner->IsLocalController() || !Audio)
    {
        return;
    }
    if (Events.bGroundHit || Events.bCollision)
    {
        Audio->PlaySlot(ExplodeSlot, 0);
    }
    // Water hits can follow one another in successive sub-steps, so a splash still playing is not
    // started again.
    if (Events.bWaterHit && !Audio->IsSlotPlaying(DouseSlot))
    {
        Audio->PlaySlot(DouseSlot, 0);
    }
    const bool bOutOfFuel = FlightState.Fuel < 1;
    if (Events.bLanded)
    {
        Audio->StopSlot(RotorStartSlot);
        // Without fuel the landing gets a bump in place of the rotor's stopping sound.
        Audio->PlaySlot(bOutOfFuel ? SoftBumpSlot : RotorStopSlot, 0);
    }
    if (Events.bCrashed)
    {
        Audio->PlaySlot(BoomSlot, 0);
        Audio->StopSlot(EngineLoopSlot);
        Audio->StopSlot(RotorStartSlot);
        // The siren loops from the place of the crash, and nothing in this method stops it.
        Audio->PlaySlotAtLocation(SirenSlot, GetActorLocation(), VertigyroSoundFlagLoop);
    }
    // Needs fresh damage as well as a worn engine. With MaxDamage 2000, a Health of 1488 just
    // reaches the limit of 512.
    if (Events.DamageTaken > 0 && FlightState.Params.MaxDamage - FlightState.Health >= WornEngineDamage)
    {
        Audio->PlaySlot(MotorOldSlot, 0);
    }
    if (Events.DamageTaken > 0 && LastHeightAboveFire != 0)
    {
        Audio->PlaySlot(FireDamageSlot, 0);
    }
    // The latch holds the previous result, so the sound plays once when the fuel runs out and can
    // play again only after a call that found fuel.
    if (bOutOfFuel && !bOutOfFuelLatched)
    {
        Audio->PlaySlot(GasOutSlot, 0);
    }
    bOutOfFuelLatched = bOutOfFuel;
}

// Kills the people aboard, then empties the lists, and reports the change last so that the handler
// finds them already empty.
void AVertigyroHelicopterPawn::WipeOutPassengers()
{
    std::vector<AVertigyroGroundAgent*> Killed;
    for (const FVertigyroMissionPassengerSlot& Slot : MissionPassengerSlots)
    {
        AVertigyroGroundAgent* Person = Cast<AVertigyroGroundAgent>(Slot.Person.Get());
        // A person found in more than one slot is killed only once. Slots whose person is gone or
        // is no ground agent are passed over, but are cleared below with the rest.
        if (Person && std::find(Killed.begin(), Killed.end(), Person) == Killed.end())
        {
            Killed.push_back(Person);
            // This runs while the loop walks MissionPassengerSlots, so the call must not add or
            // remove slots.
            Person->KillPerson();
        }
    }
    MissionPassengerSlots.clear();
    PendingPassengerNames.clear();
    OnPassengerListChanged();
}
