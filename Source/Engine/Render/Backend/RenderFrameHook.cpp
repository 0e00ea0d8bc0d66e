/*
 * Draws each frame through a hook's back end and tracks which hook is the active one. Hooks form a
 * stack through PreviousActive, and the file-level pointers describe its top.
 */
#include "Render/Backend/RenderFrameHook.h"

#include "Object/WeakObjectPtr.h"
#include "Render/Backend/RenderBackend.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Backend/SceneViewExtension.h"
#include "World/Engine.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

namespace
{
FRenderFrameHook* ActiveHook = nullptr;
IRenderBackend* ActiveBackend = nullptr;
TWeakObjectPtr<UWorld> LastDrawnWorld;
} // namespace

FRenderFrameHook::FRenderFrameHook(IRenderBackend& InBackend) : Backend(InBackend), PreviousActive(ActiveHook)
{
    ActiveHook = this;
    ActiveBackend = &Backend;
    // Forgetting the world makes the measured luminance read 0 until this hook has ticked, so no
    // reading is credited to a world its back end has not drawn.
    LastDrawnWorld = nullptr;
}

FRenderFrameHook::~FRenderFrameHook()
{
    if (ActiveHook == this)
    {
        ActiveHook = PreviousActive;
        ActiveBackend = ActiveHook ? &ActiveHook->Backend : nullptr;
        LastDrawnWorld = nullptr;
    }
}

IRenderBackend* GetActiveRenderBackend()
{
    return ActiveBackend;
}

float GetMeasuredSceneLuminanceNitsForWorld(const UWorld* World)
{
    if (!ActiveBackend || !World || LastDrawnWorld.Get() != World)
    {
        return 0.0f;
    }
    return ActiveBackend->GetMeasuredSceneLuminanceNits();
}

void FRenderFrameHook::Tick(float DeltaSeconds, UWorld* World)
{
    (void)DeltaSeconds;
    // A hook that is not on top still draws, but skips the view extensions and leaves
    // LastDrawnWorld alone.
    if (ActiveHook == this)
    {
        FSceneViewSetup Setup;
        Setup.World = World;
        // Read before LastDrawnWorld is updated: on the first frame of a new world this gives 0
        // instead of the previous world's luminance.
        Setup.LastAverageSceneLuminanceNits = GetMeasuredSceneLuminanceNitsForWorld(World);
        FSceneViewExtensions::SetupView(Setup);
        LastDrawnWorld = World;
    }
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
    // A hidden world is passed as null, which gathers an empty scene, so the back end still gets
    // its frame.
    const bool bWorldHidden = GEngine && GEngine->GameViewport && GEngine->GameViewport->bDisableWorldRendering;
    Backend.RenderFrame(GatherRenderScene(bWorldHidden ? nullptr : World), View);
}
