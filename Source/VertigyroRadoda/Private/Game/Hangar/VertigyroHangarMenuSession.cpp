/*
 * Runs the hangar menu from the pilot's visit until the pilot is put back outside. Opening gathers
 * what the menu works on (art, career, mission system and the player's helicopter), shows the
 * widget and hands the input to it. Closing takes the widget down, stops loose sounds, moves the
 * player's pawn out and tells the hangar. The widget, its hangar and its controller are remembered
 * on opening and cleared together in RemoveMenu, which both a normal close and the session's
 * teardown go through.
 */
#include "Game/Hangar/VertigyroHangarMenuSession.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Hangar/VertigyroHangar.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Hangar/SVertigyroHangarMenu.h"
#include "World/Components/SceneComponent.h"
#include "World/Engine.h"
#include "World/GameFramework/InputModes.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameplayStatics.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

IMPLEMENT_CLASS(UVertigyroHangarMenuSession);

namespace
{
constexpr int32 MenuZOrder = 200;
} // namespace

UVertigyroHangarMenuSession* UVertigyroHangarMenuSession::Get(const UObject* WorldContextObject)
{
    const UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVertigyroHangarMenuSession>() : nullptr;
}

void UVertigyroHangarMenuSession::Deinitialize()
{
    // The viewport belongs to the engine, not to this session, so the widget has to be taken out
    // here; otherwise it would stay on screen and the player would keep UI-only input.
    RemoveMenu();
    Super::Deinitialize();
}

// Only an on-foot pilot that has a controller gets the menu; other visitors are ignored.
void UVertigyroHangarMenuSession::OfferHangarMenu(AVertigyroHangar& Hangar, AActor& Visitor)
{
    const AVertigyroOnFootPawn* const Pilot = Cast<AVertigyroOnFootPawn>(&Visitor);
    AController* const Controller = Pilot ? Pilot->GetController() : nullptr;
    if (Controller)
    {
        OpenHangarMenu(Hangar, Cast<APlayerController>(Controller));
    }
}

void UVertigyroHangarMenuSession::OpenHangarMenu(AVertigyroHangar& Hangar, APlayerController* Controller)
{
    UWorld* const World = Hangar.GetWorld();
    UGameViewportClient* const Viewport = GEngine ? GEngine->GameViewport : nullptr;
    if (IsAnyMenuOpen() || !Viewport || !World)
    {
        return;
    }
    const std::string Root = Hangar.ResolveOriginalGameRoot();
    // The art object is reused only while this same hangar is its outer. Another hangar gets a new
    // one, and the game root is set each time in either case.
    if (!HangarArt.IsValid() || HangarArt->GetOuter() != &Hangar)
    {
        HangarArt = NewHangarArt(&Hangar, "HangarArt");
    }
    HangarArt->SetOriginalGameRoot(Root);

    auto* const MissionSystem = Cast<AVertigyroMissionSystemActor>(
        UGameplayStatics::GetActorOfClass(&Hangar, AVertigyroMissionSystemActor::StaticClass()));
    AVertigyroHelicopterPawn* const Helicopter = FindPlayerHelicopter(&Hangar);
    UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(World->GetGameInstance());
    if (Career)
    {
        Career->LoadHelicopterPrices(Root);
        // The reset replaces the whole mask, so it must come before the flown helicopter is marked
        // as owned. Flying type 2 in a fresh career gives 16 | 4 = 20; in the reverse order the 4
        // would be lost.
        if (!Career->bCareerOpen)
        {
            Career->ResetCareerState();
        }
        // The helicopter being flown always counts as owned.
        if (Helicopter)
        {
            Career->SetHelicopterOwned(Helicopter->ActiveHelicopterTypeIndex, true);
        }
    }

    FVertigyroHangarStoreContext Store;
    Store.Career = Career;
    Store.MissionSystem = MissionSystem;
    Store.Helicopter = Helicopter;
    Store.Hangar = &Hangar;
    // The close callback may run after the hangar is gone, so it holds only a weak pointer. In
    // that case the menu is just removed, with no sounds stopped and no pilot moved.
    TWeakObjectPtr<AVertigyroHangar> ClosingHangar = &Hangar;
    MenuWidget =
        SNew(SVertigyroHangarMenu)
            .HangarArt(HangarArt)
            .Store(Store)
            .OnClose(FSimpleDelegate::CreateWeakLambda(this,
                                                       [this, ClosingHangar]()
                                                       {
                                                           if (AVertigyroHangar* const Closing = ClosingHangar.Get())
                                                           {
                                                               CloseHangarMenu(*Closing);
                                                           }
                                                           else
                                                           {
                                                               RemoveMenu();
                                                           }
                                                       }));
    Viewport->AddViewportWidgetContent(MenuWidget, MenuZOrder);
    MenuHangar = &Hangar;

    // Without a controller from the caller, the first player's is used. It is remembered so that
    // RemoveMenu gives game input back to the same controller that lost it here.
    APlayerController* const Player = Controller ? Controller : World->GetFirstPlayerController();
    MenuController = Player;
    if (Player)
    {
        Player->SetInputMode(
            FInputModeUIOnly().SetWidgetToFocus(MenuWidget).SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock));
        Player->bShowMouseCursor = true;
    }
}

void UVertigyroHangarMenuSession::CloseHangarMenu(AVertigyroHangar& Hangar)
{
    // This test relies on MenuHangar, which RemoveMenu clears, so it has to come first. A second
    // close for the same hangar ends here, and the pilot is pushed out only once.
    if (!IsHangarMenuOpen(Hangar))
    {
        return;
    }
    RemoveMenu();
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(&Hangar))
    {
        Audio->StopLooseSounds();
    }
    PushPilotOutOfHangar(Hangar);
    Hangar.NoteMenuClosed();
}

UVertigyroHangarArt* UVertigyroHangarMenuSession::GetHangarArt() const
{
    return HangarArt.Get();
}

bool UVertigyroHangarMenuSession::IsHangarMenuOpen(const AVertigyroHangar& Hangar) const
{
    return MenuWidget && MenuHangar.Get() == &Hangar;
}

void UVertigyroHangarMenuSession::RemoveMenu()
{
    // Having no widget means nothing was changed, so calling this twice does not touch the
    // player's input again.
    if (!MenuWidget)
    {
        return;
    }
    // A missing viewport skips only the removal; the widget reference, input mode and cursor are
    // still put back.
    if (UGameViewportClient* const Viewport = GEngine ? GEngine->GameViewport : nullptr)
    {
        Viewport->RemoveViewportWidgetContent(MenuWidget);
    }
    MenuWidget.reset();
    if (APlayerController* const Player = MenuController.Get())
    {
        Player->SetInputMode(FInputModeGameOnly());
        Player->bShowMouseCursor = false;
    }
    MenuController.Reset();
    MenuHangar.Reset();
}

void UVertigyroHangarMenuSession::PushPilotOutOfHangar(AVertigyroHangar& Hangar)
{
    const APlayerController* const Player = Hangar.GetWorld() ? Hangar.GetWorld()->GetFirstPlayerController() : nullptr;
    APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
    if (!Pawn)
    {
        return;
    }
    const USceneComponent* const Root = Hangar.GetRootComponent();
    // Without a root component the world's X axis serves as the exit direction.
    const FVector Forward = Root ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
    const double Push = Hangar.GetExitPushCm();
    const FVector Centre = Hangar.GetActorLocation();
    const FVector PawnLocation = Pawn->GetActorLocation();
    const FRotator Facing = Forward.Rotation();
    // The target is measured from the hangar's centre but keeps the pawn's own height. With the
    // centre at (0, 0, 0), forward (1, 0, 0), a push of 500 and the pawn at Z 90, it is (500, 0,
    // 90).
    const FVector Outside(Centre.X + Push * Forward.X, Centre.Y + Push * Forward.Y, PawnLocation.Z);
    // If that spot is refused, the second attempt pushes the pawn the same distance from where it
    // stands, this time along the full forward vector including its Z part.
    if (!Pawn->TeleportTo(Outside, Facing, false, true))
    {
        Pawn->TeleportTo(PawnLocation + Push * Forward, Facing, false, true);
    }
}

bool IsAnyHangarMenuOpen(const UObject* WorldContextObject)
{
    // Without a world or a session the answer is false, so callers need no check of their own.
    const UVertigyroHangarMenuSession* const Session = UVertigyroHangarMenuSession::Get(WorldContextObject);
    return Session && Session->IsAnyMenuOpen();
}
