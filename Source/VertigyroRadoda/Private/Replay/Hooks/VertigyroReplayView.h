#pragma once

// What the helicopter reads of the replay, which stands above it: while the panel is open the
// camera mode cannot be cycled, and while review flies the free camera the crosshair stays hidden.
// The world's replay subsystem implements it.
class IVertigyroReplayView
{
public:
    virtual ~IVertigyroReplayView() = default;
    virtual bool IsPanelOpen() const = 0;
    virtual bool IsFreeCameraActive() const = 0;
};
