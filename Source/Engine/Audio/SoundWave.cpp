/*
 * Takes a dying wave off its playing components before base destruction.
 */
#include "Audio/SoundWave.h"

#include "Audio/AudioDevice.h"

IMPLEMENT_CLASS(USoundWave);

void USoundWave::BeginDestroy()
{
    FAudioDevice::Get().StopSoundsUsingWave(*this);
    Super::BeginDestroy();
}
