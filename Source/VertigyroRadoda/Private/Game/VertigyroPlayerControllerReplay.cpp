// The player controller's replay flows: the replay panel opened and closed by its key, the focus
// handed back to the game so the replay keys keep working, and the corner status line.
#include "Core/Logging/LogMacros.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "Slate/Application/SlateApplication.h"
#include "UI/SVertigyroReplayPanel.h"
#include "UI/SVertigyroReplayStatusLine.h"
#include "UI/VertigyroGameViewportFocus.h"
#include "World/Engine.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/InputModes.h"
#include "World/Viewport/GameViewportClient.h"

#include <string>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroReplayFlows, Log, All);

namespace
{
// Above the game and the status line, below the in-city menu.
constexpr int32 ReplayPanelZOrder = 80;
constexpr int32 ReplayStatusLineZOrder = 70;

const TAutoExecFunction<AVertigyroPlayerController>
    ReplayCommand("VyrReplay", &AVertigyroPlayerController::VyrReplay,
                  "Closes the replay panel when it is open; otherwise opens it, unless an in-city menu screen is "
                  "open. The panel records, reviews, saves and opens takes of this city.");
const TAutoExecFunction<AVertigyroPlayerController>
    ReplayDumpCommand("VyrReplayDump", &AVertigyroPlayerController::VyrReplayDump,
                      "Logs the replay's state (recording or review, playhead, camera view, puppets, view target) "
                      "and a table of the take's first tracks with where their puppets stand.");
const TAutoExecFunction<AVertigyroPlayerController>
    ReplayStatusCommand("VyrReplayStatus", &AVertigyroPlayerController::VyrReplayStatus,
                        "Logs which widget holds the keyboard focus, to tell whether the replay keys reach the "
                        "game or the replay panel's clip-name box.");
} // namespace

// ReplayPanelWidget alone says whether the panel is open, so a second press closes it even while a
// menu screen is up. A menu screen only holds back opening.
void AVertigyroPlayerController::VyrReplay()
{
    if (ReplayPanelWidget)
    {
        CloseReplayPanel();
        return;
    }
    if (CurrentScreen == EVertigyroSettingsScreen::None)
    {
        OpenReplayPanel();
    }
}

void AVertigyroPlayerController::VyrReplayDump()
{
    // The pointer is to a const replay, so dumping can only read: DumpTracks fills the lines and
    // this method passes them to the log one by one.
    const UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    if (!Replay)
    {
        UE_LOG(LogVertigyroReplayFlows, Display, "VyrReplayDump: this world has no replay.");
        return;
    }
    std::vector<std::string> Lines;
    Replay->DumpTracks(Lines);
    for (const std::string& Line : Lines)
    {
        UE_LOG(LogVertigyroReplayFlows, Display, "%s", Line.c_str());
    }
}

void AVertigyroPlayerController::VyrReplayStatus()
{
    UE_LOG(LogVertigyroReplayFlows, Display, "VyrReplayStatus focused=%s", DescribeKeyboardFocus().c_str());
}

// Picks the input mode from the pawn of the moment. A person on foot takes the mouse for looking
// around, so the cursor is hidden. With any other pawn, or none, the cursor stays visible and may
// leave the viewport.
void AVertigyroPlayerController::RestoreGameInput()
{
    if (Cast<AVertigyroOnFootPawn>(GetPawn()))
    {
        SetInputMode(FInputModeGameOnly());
        bShowMouseCursor = false;
        return;
    }
    SetInputMode(FInputModeGameAndUI().SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock));
    bShowMouseCursor = true;
}

// Expects no panel to be open, which VyrReplay checks. Assigning over a live ReplayPanelWidget
// would lose the pointer that CloseReplayPanel needs to take it off the viewport.
void AVertigyroPlayerController::OpenReplayPanel()
{
    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    UGameViewportClient* const Viewport = GetGameViewport();
    // Both are tested before OpenPanel, so a missing viewport does not leave the replay believing
    // that a panel is open.
    if (!Replay || !Viewport)
    {
        return;
    }
    // Has to come before UpdateReplayStatusLine below, which asks IsPanelOpen to decide whether
    // the corner line must go.
    Replay->OpenPanel();
    ReplayPanelWidget =
        SNew(SVertigyroReplayPanel)
            .Replay(Replay)
            .OnCloseRequested(FSimpleDelegate::CreateUObject(this, &AVertigyroPlayerController::CloseReplayPanel));
    Viewport->AddViewportWidgetContent(ReplayPanelWidget, ReplayPanelZOrder);
    SetInputMode(FInputModeGameAndUI().SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock));
    bShowMouseCursor = true;
    // The panel is clicked, but the replay keys belong to the game viewport.
    FocusGameViewport();
    // The state at opening becomes the baseline, so OnReplayChanged moves the focus again only
    // once the state differs from this one.
    LastReplayState = Replay->GetState();
    UpdateFreeCameraInput();
    UpdateReplayStatusLine();
}

// Reached both from the key and from the panel's own close request. The early return makes a
// second call do nothing, so the input mode is not reset twice.
void AVertigyroPlayerController::CloseReplayPanel()
{
    if (!ReplayPanelWidget)
    {
        return;
    }
    if (UGameViewportClient* const Viewport = GetGameViewport())
    {
        Viewport->RemoveViewportWidgetContent(ReplayPanelWidget);
    }
    // Cleared before ClosePanel, so whatever looks at ReplayPanelWidget from there on already
    // finds no panel.
    ReplayPanelWidget.reset();
    if (UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this))
    {
        Replay->ClosePanel();
    }
    // A camera drag must not outlive the panel; the flag is dropped before the free camera input
    // is worked out again.
    bFreeCameraDragActive = false;
    UpdateFreeCameraInput();
    UpdateReplayStatusLine();
    // Undoes the mouse and cursor mode set on opening. Someone on foot loses the cursor again,
    // while other pawns keep it.
    RestoreGameInput();
}

// Does two jobs at different rates: camera input and status line are refreshed on every call, but
// the keyboard focus moves only when the replay's state has really changed. Otherwise changes
// within one state would keep pulling the focus away.
void AVertigyroPlayerController::OnReplayChanged()
{
    UpdateFreeCameraInput();
    UpdateReplayStatusLine();
    const UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    if (!Replay || Replay->GetState() == LastReplayState)
    {
        return;
    }
    // Stored before the focus is decided, so a state change that arrives during typing counts as
    // handled and does not take the focus later.
    LastReplayState = Replay->GetState();
    // A typed clip name keeps its box, and an open menu screen keeps the focus it gave itself.
    const bool bTyping = ReplayPanelWidget && ReplayPanelWidget->IsTextEntryFocused();
    if (!bTyping && CurrentScreen == EVertigyroSettingsScreen::None)
    {
        FocusGameViewport();
    }
}

// Brings the status line into step with the replay and may be called at any time. The line shows
// only while recording or reviewing, with the panel closed and the HUD not hidden.
void AVertigyroPlayerController::UpdateReplayStatusLine()
{
    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    const bool bTakeRunning = Replay && (Replay->GetState() == EVertigyroReplayState::Recording ||
                                         Replay->GetState() == EVertigyroReplayState::Reviewing);
    // bTakeRunning is false for a null replay, so the tests after it never reach a null pointer.
    if (!bTakeRunning || Replay->IsPanelOpen() || Replay->IsHudHidden())
    {
        RemoveReplayStatusLine();
        return;
    }
    UGameViewportClient* const Viewport = GetGameViewport();
    // A line already on screen is kept, so repeated calls do not stack further ones on the
    // viewport.
    if (ReplayStatusWidget || !Viewport)
    {
        return;
    }
    ReplayStatusWidget = SNew(SVertigyroReplayStatusLine).Replay(Replay);
    Viewport->AddViewportWidgetContent(ReplayStatusWidget, ReplayStatusLineZOrder);
}

void AVertigyroPlayerController::RemoveReplayStatusLine()
{
    if (!ReplayStatusWidget)
    {
        return;
    }
    if (UGameViewportClient* const Viewport = GetGameViewport())
    {
        Viewport->RemoveViewportWidgetContent(ReplayStatusWidget);
    }
    ReplayStatusWidget.reset();
}
