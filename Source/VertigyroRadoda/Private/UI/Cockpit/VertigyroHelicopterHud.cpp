// The cockpit HUD's pieces, the take-off prompt and the original-game root they draw from.
#include "Flight/VertigyroHelicopterPawn.h"
#include "OriginalData/OriginalDataRoots.h"
#include "Slate/Application/SlateApplication.h"

namespace
{
// Shorter paths name no folder, not even a drive.
constexpr size_t MinRootPathLength = 2;
} // namespace

std::string AVertigyroHelicopterPawn::ResolveOriginalGameRoot() const
{
    return ResolvePreferredOriginalGameRoot(OriginalGameRoot.size() < MinRootPathLength ? std::string_view()
                                                                                        : OriginalGameRoot);
}

void AVertigyroHelicopterPawn::BuildHudWidgets()
{
    bHudWidgetsBuilt = true;
}

void AVertigyroHelicopterPawn::RemoveHudWidgets()
{
    bHudWidgetsBuilt = false;
}

void AVertigyroHelicopterPawn::RebuildHudWidgets()
{
    if (bHudWidgetsBuilt)
    {
        RemoveHudWidgets();
        BuildHudWidgets();
    }
}

void AVertigyroHelicopterPawn::ShowTakeoffPrompt()
{
    bTakeoffPromptShown = true;
}

void AVertigyroHelicopterPawn::RemoveTakeoffPrompt()
{
    bTakeoffPromptShown = false;
}

void AVertigyroHelicopterPawn::SetHudHidden(bool bHidden)
{
    bHudHidden = bHidden;
}

void AVertigyroHelicopterPawn::RestoreGameViewportFocus()
{
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
    }
}
