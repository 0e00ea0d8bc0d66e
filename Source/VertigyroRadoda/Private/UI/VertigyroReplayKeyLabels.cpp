/*
 * Turns the current input bindings into short strings for the replay hints. FromInputSettings asks
 * the helicopter pawn for the labels of each action or axis side, and the helpers join them or
 * pick the first. The result is a snapshot, so a later rebinding needs a new call.
 */
#include "UI/VertigyroReplayKeyLabels.h"

#include "Core/Strings/Name.h"
#include "Flight/VertigyroHelicopterPawn.h"

#include <vector>

namespace
{
// The player controller's replay actions and the flight axes the free camera borrows.
const FName PanelAction("VertigyroReplayPanel");
const FName CameraAction("VertigyroCycleCamera");
const FName HideHudAction("VertigyroReplayHideHud");
const FName PlayPauseAction("VertigyroReplayPlayPause");
const FName StepBackAction("VertigyroReplayStepBack");
const FName StepForwardAction("VertigyroReplayStepForward");
const FName MarkAction("VertigyroReplayBookmark");
const FName LookAction("VertigyroCameraDrag");
const FName ForwardAxis("VertigyroPitch");
const FName SidewaysAxis("VertigyroRoll");
const FName UpAxis("VertigyroCollective");
const FName ZoomAxis("VertigyroCameraZoom");
constexpr const char* UnboundLabel = "[unbound]";

// Puts the separator between labels only: "Q" and "E" with "/" give "Q/E". An empty list gives the
// unbound label, so a hint does not end up blank.
std::string Join(const std::vector<std::string>& Labels, const char* Separator)
{
    if (Labels.empty())
    {
        return UnboundLabel;
    }
    std::string Joined;
    for (const std::string& Label : Labels)
    {
        Joined += Joined.empty() ? Label : Separator + Label;
    }
    return Joined;
}

std::string ActionKeys(const FName& Action)
{
    return Join(AVertigyroHelicopterPawn::GetActionBindingLabels(Action, false), "/");
}

// The first key of one side of an axis: the hint names one key a direction.
std::string FirstAxisKey(const FName& Axis, bool bPositive)
{
    const std::vector<std::string> Labels = AVertigyroHelicopterPawn::GetAxisBindingLabels(Axis, bPositive, false);
    return Labels.empty() ? std::string(UnboundLabel) : Labels.front();
}

// "WASD" while every direction is one letter, else the four with slashes between.
std::string MoveKeys()
{
    // The order is forward, left, back, right, with left and back as the negative sides of their
    // axes. This order is what makes the default-style keys spell "WASD".
    const std::vector<std::string> Directions = {FirstAxisKey(ForwardAxis, true), FirstAxisKey(SidewaysAxis, false),
                                                 FirstAxisKey(ForwardAxis, false), FirstAxisKey(SidewaysAxis, true)};
    bool bAllSingle = true;
    for (const std::string& Direction : Directions)
    {
        // Size counts bytes, so a label outside ASCII counts as longer than one. An unbound
        // direction does too, which forces the slashes: "W/[unbound]/S/D".
        bAllSingle = bAllSingle && Direction.size() == 1;
    }
    return Join(Directions, bAllSingle ? "" : "/");
}
} // namespace

FVertigyroReplayKeyLabels FVertigyroReplayKeyLabels::FromInputSettings()
{
    FVertigyroReplayKeyLabels Labels;
    Labels.Panel = ActionKeys(PanelAction);
    Labels.Camera = ActionKeys(CameraAction);
    Labels.HideHud = ActionKeys(HideHudAction);
    Labels.PlayPause = ActionKeys(PlayPauseAction);
    Labels.StepBack = ActionKeys(StepBackAction);
    Labels.StepForward = ActionKeys(StepForwardAction);
    Labels.Mark = ActionKeys(MarkAction);
    Labels.Move = MoveKeys();
    // Down and up are the two sides of one axis.
    Labels.Down = FirstAxisKey(UpAxis, false);
    Labels.Up = FirstAxisKey(UpAxis, true);
    Labels.Look = ActionKeys(LookAction);
    // Unlike the movement keys, zoom lists every label of its positive side.
    Labels.Zoom = Join(AVertigyroHelicopterPawn::GetAxisBindingLabels(ZoomAxis, true, false), "/");
    return Labels;
}
