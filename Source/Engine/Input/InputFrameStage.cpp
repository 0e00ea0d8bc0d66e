/*
 * Ticks the platform pump, then the back end, then updates the viewport's cursor, skipping a pump
 * or viewport that is null.
 */
#include "Input/InputFrameStage.h"

#include "Input/Backend/InputBackend.h"
#include "World/Viewport/GameViewportClient.h"

void FInputFrameStage::Tick(float DeltaSeconds, UWorld* World)
{
    if (PlatformPump)
    {
        PlatformPump->Tick(DeltaSeconds, World);
    }
    GetInputBackend().Tick(DeltaSeconds);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->UpdateMouseCursor();
    }
}
