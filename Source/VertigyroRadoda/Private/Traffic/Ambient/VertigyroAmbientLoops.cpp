/*
 * Matches four looped sounds to the live vehicles: on each call a loop whose vehicle is on and
 * within 12000 cm of the listener is played, moved and given a new volume, and any other that
 * still plays is stopped. The plane feeds two loops, the second only while it falls.
 */
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundRules.h"
#include "Audio/VertigyroSoundSlot.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

namespace
{
constexpr double AudibleCm = 12000.0;
// Centimetres to the original units the volume rule takes.
constexpr float DistanceToUnits = 0.16f;

struct FLoop
{
    int32 Slot;
    bool bOn;
    FVector Location;
};
} // namespace

void AVertigyroAmbientVehiclesActor::UpdateLoopedSounds()
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    if (!Audio)
    {
        return;
    }
    const FVertigyroAmbientAirVehicle& Plane = AirVehicles[0];
    const FVertigyroAmbientAirVehicle& Ufo = AirVehicles[1];
    const FLoop Loops[] = {{28, Plane.bActive != 0, Plane.Location},
                           {27, Plane.bActive && Plane.bFalling, Plane.Location},
                           {35, Ufo.bActive != 0, Ufo.Location},
                           {25, Train.bTrainActive != 0, Train.LocoLocation}};
    const FVector& Listener = Audio->GetListenerLocation();
    for (const FLoop& Loop : Loops)
    {
        const double Distance = FVector::Dist(Listener, Loop.Location);
        if (Loop.bOn && Distance < AudibleCm)
        {
            Audio->PlaySlotAtLocation(Loop.Slot, Loop.Location, VertigyroSoundFlagLoop);
            // At 5000 cm the rule is asked for 800 units. Its result is lowered by 10000, so 10000
            // from the rule becomes a slot volume of 0.
            Audio->SetSlotVolume(Loop.Slot,
                                 DistanceToSoundVolume(static_cast<float>(Distance) * DistanceToUnits) - 10000);
        }
        else if (Audio->IsSlotPlaying(Loop.Slot))
        {
            Audio->StopSlot(Loop.Slot);
        }
    }
}
