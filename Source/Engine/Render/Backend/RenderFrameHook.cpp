#include "Render/Backend/RenderFrameHook.h"

#include "Render/Backend/RenderBackend.h"
#include "Render/Backend/RenderScene.h"
#include "World/GameFramework/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

void FRenderFrameHook::Tick(float DeltaSeconds, UWorld* World)
{
    (void)DeltaSeconds;
    FMinimalViewInfo View;
    if (World)
    {
        const APlayerController* const Player = World->GetFirstPlayerController();
        if (Player && Player->PlayerCameraManager)
        {
            View = Player->PlayerCameraManager->GetCameraCacheView();
            // A locked field of view wins over the view target's.
            View.FOV = Player->PlayerCameraManager->GetFOVAngle();
        }
    }
    Backend.RenderFrame(GatherRenderScene(World), View);
}
