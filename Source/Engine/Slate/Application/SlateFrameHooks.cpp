/*
 * Each hook forwards its frame stage to the Slate application and does nothing while no
 * application is initialized; both ignore the world.
 */
#include "Slate/Application/SlateFrameHooks.h"

#include "Slate/Application/SlateApplication.h"

void FSlateTickFrameHook::Tick(float DeltaSeconds, UWorld*)
{
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().Tick(DeltaSeconds);
    }
}

void FSlatePaintFrameHook::Tick(float, UWorld*)
{
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().TickAndDrawWidgets();
    }
}
