#pragma once

// A rectangle in viewport pixels that marker cards keep clear of: a HUD widget (with its padding)
// or a card already placed this frame (no padding).
struct FVertigyroScreenRect
{
    double MinX = 0.0;
    double MinY = 0.0;
    double MaxX = 0.0;
    double MaxY = 0.0;
    bool bActive = false;
    float Padding = 0.0f;
};
