#pragma once

#include <string>

// The keys the player has bound to the replay's actions and to the free camera's axes, named as
// the take-off prompt names them, for the replay panel's hint and the corner status line.
struct FVertigyroReplayKeyLabels
{
    std::string Panel;
    std::string Camera;
    std::string HideHud;
    std::string PlayPause;
    std::string StepBack;
    std::string StepForward;
    std::string Mark;
    // Forward, left, back and right in one: "WASD".
    std::string Move;
    std::string Down;
    std::string Up;
    std::string Look;
    std::string Zoom;

    // From the input settings' mappings of the moment; an unbound action reads "[unbound]".
    static FVertigyroReplayKeyLabels FromInputSettings();
};
