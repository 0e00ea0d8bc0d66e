// The order of the work in the pawn's frame, and the frame's own checks.
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "Flight/Pawn/VertigyroFlightSubSteps.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "World/World.h"

#include <algorithm>

// Input and the pending tool use come before the flight steps, while model, sound and camera come
// after them, so that these work from the state just flown. Moving one of them above the steps
// would leave it a frame behind.
void AVertigyroHelicopterPawn::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UpdateRadialHighlight();
    TickGamepadControls(DeltaSeconds);
    UpdateDpadWinchInput();
    ToolCooldownSeconds = std::max(ToolCooldownSeconds - DeltaSeconds, 0.0f);
    if (bPrimaryToolUsePending)
    {
        // Cleared before the call, so a use requested from inside UseTool survives to the next
        // frame.
        bPrimaryToolUsePending = false;
        UseTool(GetActiveTool());
    }
    // Only the flight gets the capped and split time. A frame of 0.5 s flies 0.1 s, yet the
    // cooldown above still falls by the full 0.5 s.
    ForEachFlightSubStep(DeltaSeconds, [this](float SubStep) { StepFlight(SubStep); });
    UpdateModelParts(DeltaSeconds);
    UpdateRotorWash();
    UpdateEngineSound(DeltaSeconds);
    UpdateAutomaticCheckup();
    if (FlashingLightsComponent && bUsingOriginalMesh && GetWorld())
    {
        FlashingLightsComponent->TickLights(GetWorld()->GetTimeSeconds());
    }
    UpdateSpotlight();
    UpdateCamera(DeltaSeconds);
    UpdateCrosshairPosition();
    UpdateTakeoffPrompt(DeltaSeconds);
}

void AVertigyroHelicopterPawn::UpdateAutomaticCheckup()
{
    // Only a pilot lands for service; a parked or bot-flown craft never opens the menu.
    if (!IsPlayerControlled())
    {
        return;
    }
    if (!bIsLanded)
    {
        // Flight arms the next landing, which allows one opening per touchdown. Without this latch
        // a menu closed on the pad would open again at once.
        bCheckupArmed = true;
        bCheckupOpenedThisLanding = false;
        return;
    }
    if (!bAutoOpenCheckupOnLanding || !bCheckupArmed || bCheckupOpenedThisLanding || IsCheckupMenuOpen())
    {
        return;
    }
    // The flags change only when the menu really opened, so a refused opening is tried again on
    // the next frame.
    if (GetCheckupQuote().bOnHangarPad && OpenCheckupMenu())
    {
        bCheckupArmed = false;
        bCheckupOpenedThisLanding = true;
    }
}

void AVertigyroHelicopterPawn::UpdateTakeoffPrompt(float DeltaSeconds)
{
    const float Elapsed = std::max(DeltaSeconds, 0.0f);
    if (bTakeoffPromptResetPending)
    {
        bTakeoffPromptResetPending = false;
        // A reset asked for in the air keeps the prompt suppressed. Landing alone does not lift
        // that, as the landed branch below only runs the timer.
        bTakeoffPromptSuppressed = !bIsLanded;
        TakeoffPromptTimer = bIsLanded ? TakeoffPromptTimer + Elapsed : 0.0f;
    }
    else if (bIsLanded)
    {
        TakeoffPromptTimer += Elapsed;
    }
    else
    {
        bTakeoffPromptSuppressed = true;
        TakeoffPromptTimer = 0.0f;
    }
    const bool bShow = IsPlayerControlled() && !IsHudHidden() && RadialMenuState == EVertigyroRadialMenuState::None &&
                       !bTakeoffPromptSuppressed && bIsLanded &&
                       TakeoffPromptTimer >= std::max(TakeoffPromptDelaySeconds, 0.0f);
    if (bShow)
    {
        ShowTakeoffPrompt();
    }
    else
    {
        RemoveTakeoffPrompt();
    }
}

void AVertigyroHelicopterPawn::UpdateDpadWinchInput()
{
    int32 Direction = 0;
    bool bHarness = false;
    if (RadialMenuState == EVertigyroRadialMenuState::None && !bControllerModifierHeld)
    {
        const EVertigyroHelicopterTool Tool = GetActiveTool();
        if (Tool == EVertigyroHelicopterTool::WaterBucket || Tool == EVertigyroHelicopterTool::RescueHarness)
        {
            // Both buttons held cancel out to 0, the same as none held.
            Direction = static_cast<int32>(bDPadUpHeld) - static_cast<int32>(bDPadDownHeld);
            bHarness = Tool == EVertigyroHelicopterTool::RescueHarness;
        }
    }
    // Only changes are sent on. Opening the radial menu or switching to another tool turns the
    // direction to 0, which counts as a change and so stops a running winch.
    if (Direction == LastWinchDirection && bHarness == bLastWinchHarness)
    {
        return;
    }
    SetWinchHeldInput(bHarness, Direction);
    LastWinchDirection = Direction;
    bLastWinchHarness = bHarness;
}
