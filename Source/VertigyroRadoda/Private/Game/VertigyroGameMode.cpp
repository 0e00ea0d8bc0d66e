#include "Game/VertigyroGameMode.h"

#include "Game/VertigyroLoadingSubsystem.h"
#include "Game/VertigyroPlayerController.h"
#include "World/GameInstance.h"
#include "World/World.h"

IMPLEMENT_CLASS(AVertigyroGameMode);

namespace
{
constexpr int32 LoadingStepCityReady = 14;

UVertigyroLoadingSubsystem* GetLoading(const AActor& Actor)
{
    const UWorld* const World = Actor.GetWorld();
    return World ? UGameInstance::GetSubsystem<UVertigyroLoadingSubsystem>(World->GetGameInstance()) : nullptr;
}
} // namespace

AVertigyroGameMode::AVertigyroGameMode()
{
    PlayerControllerClass = AVertigyroPlayerController::StaticClass();
}

void AVertigyroGameMode::BeginPlay()
{
    if (UVertigyroLoadingSubsystem* const Loading = GetLoading(*this))
    {
        Loading->ShowLoadingScreen();
    }
    Super::BeginPlay();
    if (UWorld* const World = GetWorld())
    {
        World->GetTimerManager().SetTimerForNextTick(this, &AVertigyroGameMode::OnCityReady);
    }
}

void AVertigyroGameMode::OnCityReady()
{
    SetLoadingScreenStep(this, LoadingStepCityReady);
    FinishCityStart();
}

void AVertigyroGameMode::FinishCityStart()
{
    if (UVertigyroLoadingSubsystem* const Loading = GetLoading(*this))
    {
        Loading->HideLoadingScreen();
    }
}
