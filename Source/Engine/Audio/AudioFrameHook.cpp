/*
 * Feeds the camera view to the audio device and then runs its frame. The listener must be set
 * before Update, which derives distance gains from it; without a world or camera, Update still
 * runs.
 */
#include "Audio/AudioFrameHook.h"

#include "Audio/AudioDevice.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

void FAudioFrameHook::Tick(float DeltaSeconds, UWorld* World)
{
    (void)DeltaSeconds;
    FAudioDevice& Device = FAudioDevice::Get();
    if (World)
    {
        const APlayerController* const Player = World->GetFirstPlayerController();
        if (Player && Player->PlayerCameraManager)
        {
            const FMinimalViewInfo& View = Player->PlayerCameraManager->GetCameraCacheView();
            Device.SetListener(FAudioListener{View.Location, View.Rotation});
        }
    }
    Device.Update();
}
