/*
 * Connects the mission system to the player's screen, pawn and career without holding data of its
 * own. Each call looks up the career or session again through the world's game instance, so there
 * is no cached pointer to refresh. When the world or the subsystem is absent, queries about the
 * career answer null and the writing calls do nothing.
 */
#include "Game/VertigyroMissionGameFlowSubsystem.h"

#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/Hangar/VertigyroHangarMenuSession.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

IMPLEMENT_CLASS(UVertigyroMissionGameFlowSubsystem);

bool UVertigyroMissionGameFlowSubsystem::IsHangarMenuOpen() const
{
    return IsAnyHangarMenuOpen(this);
}

bool UVertigyroMissionGameFlowSubsystem::IsPlayerOnFoot() const
{
    const APlayerController* const Player = UGameplayStatics::GetPlayerController(this, 0);
    // The typed getter yields null for a pawn of another class, so flying and having no pawn both
    // answer false.
    return Player && Player->GetPawn<AVertigyroOnFootPawn>() != nullptr;
}

const FVertigyroCareerCityTransfer* UVertigyroMissionGameFlowSubsystem::GetPendingCityTransfer() const
{
    const UVertigyroCareerSubsystem* const Career = GetCareer();
    // Null means there is no career, not that no transfer is pending. The pointer leads into the
    // career's own field, so later changes show through it and it must not outlive the career.
    return Career ? &Career->PendingCityTransfer : nullptr;
}

void UVertigyroMissionGameFlowSubsystem::StartCareerSession(const std::string& OriginalGameRoot,
                                                            bool bCityTransferTaken)
{
    UVertigyroCareerSubsystem* const Career = GetCareer();
    if (!Career)
    {
        return;
    }
    Career->LoadHelicopterPrices(OriginalGameRoot);
    // After a transfer only the depreciation starts over and the rest of the career carries on;
    // without one the whole career state is reset.
    if (bCityTransferTaken)
    {
        Career->ResetDepreciation();
    }
    else
    {
        Career->ResetCareerState();
    }
}

void UVertigyroMissionGameFlowSubsystem::AddCareerLogEntry(EVertigyroCareerLogKind Kind, const std::string& Text,
                                                           int32 TypeMask, float SessionSeconds)
{
    if (UVertigyroCareerSubsystem* const Career = GetCareer())
    {
        Career->AddLogEntry(Kind, Text, TypeMask, SessionSeconds);
    }
}

void UVertigyroMissionGameFlowSubsystem::MarkCareerCityCompleted(int32 CareerCityIndex)
{
    const UWorld* const World = GetWorld();
    if (UVertigyroSessionSubsystem* const Session =
            World ? UVertigyroSessionSubsystem::Get(World->GetGameInstance()) : nullptr)
    {
        // This only leaves a note on the session; no travel starts here.
        Session->CompletedCareerCityIndex = CareerCityIndex;
        Session->bReturnToCareerSelect = true;
    }
}

void UVertigyroMissionGameFlowSubsystem::SetPendingCityTransfer(const FVertigyroCareerCityTransfer& Transfer)
{
    if (UVertigyroCareerSubsystem* const Career = GetCareer())
    {
        Career->SetPendingCityTransfer(Transfer);
    }
}

UVertigyroCareerSubsystem* UVertigyroMissionGameFlowSubsystem::GetCareer() const
{
    const UWorld* const World = GetWorld();
    return World ? UVertigyroCareerSubsystem::Get(World->GetGameInstance()) : nullptr;
}
