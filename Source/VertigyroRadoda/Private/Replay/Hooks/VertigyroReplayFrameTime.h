#pragma once

// While review freezes the world, effects still move at real speed: they take their step from
// here instead of the dilated frame time.

// Set while the world is frozen for review.
void SetReplayReviewRealTime(bool bEnabled);
bool IsReplayReviewRealTime();

// DeltaSeconds unchanged unless review real time is set; then the real time since the previous
// measurement, 0..0.1 s (0 for the first), measured once per engine frame and shared by every
// caller in that frame.
float GetReplayFrameDeltaSeconds(float DeltaSeconds);
