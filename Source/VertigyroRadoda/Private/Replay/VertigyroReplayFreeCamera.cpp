#include "Replay/VertigyroReplayFreeCamera.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVertigyroReplayFreeCamera);

void AVertigyroReplayFreeCamera::Zoom(float Steps)
{
    if (!(std::fabs(Steps) > 1e-8f))
    {
        return;
    }
    TargetFieldOfView = std::clamp(TargetFieldOfView * std::pow(1.0 - ZoomStepFraction, static_cast<double>(Steps)),
                                   MinFieldOfViewDegrees, MaxFieldOfViewDegrees);
}
