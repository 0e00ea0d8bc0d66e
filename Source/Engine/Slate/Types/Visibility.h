/*
 * Packs a widget's visibility into one byte of bits, so each question is a single mask test. The
 * named constants are combinations of those bits, and since the constructor taking raw bits is
 * private, outside code can only copy them or start from the default.
 */
#pragma once

#include "Core/CoreTypes.h"

#include <string>

// The five visibilities. Collapsed takes no room; Hidden takes room but draws nothing; the
// hit-test-invisible ones draw but let the mouse through (Self...: the widget only, not its
// children).
struct EVisibility
{
    // Only declared here, because the struct is still incomplete at this point; the .cpp defines
    // them.
    static const EVisibility Visible;
    static const EVisibility Collapsed;
    static const EVisibility Hidden;
    static const EVisibility HitTestInvisible;
    static const EVisibility SelfHitTestInvisible;
    static const EVisibility All;

    constexpr EVisibility() : Value(VIS_Visible) {}

    bool operator==(const EVisibility& Other) const { return Value == Other.Value; }
    bool operator!=(const EVisibility& Other) const { return Value != Other.Value; }

    bool IsVisible() const { return (Value & VISPRIVATE_Visible) != 0; }
    bool IsHitTestVisible() const { return (Value & VISPRIVATE_SelfHitTestVisible) != 0; }
    bool AreChildrenHitTestVisible() const { return (Value & VISPRIVATE_ChildrenHitTestVisible) != 0; }
    // One shared bit is enough: Visible (25) passes a HitTestInvisible (1) filter, while Hidden
    // (4) fails a Visible one.
    static bool DoesVisibilityPassFilter(EVisibility InVisibility, EVisibility Filter)
    {
        return (InVisibility.Value & Filter.Value) != 0;
    }
    std::string ToString() const;

private:
    enum Private : uint8
    {
        VISPRIVATE_Visible = 1 << 0,
        VISPRIVATE_Collapsed = 1 << 1,
        VISPRIVATE_Hidden = 1 << 2,
        VISPRIVATE_SelfHitTestVisible = 1 << 3,
        VISPRIVATE_ChildrenHitTestVisible = 1 << 4,

        VIS_Visible = VISPRIVATE_Visible | VISPRIVATE_SelfHitTestVisible | VISPRIVATE_ChildrenHitTestVisible,
        VIS_Collapsed = VISPRIVATE_Collapsed,
        VIS_Hidden = VISPRIVATE_Hidden,
        VIS_HitTestInvisible = VISPRIVATE_Visible,
        VIS_SelfHitTestInvisible = VISPRIVATE_Visible | VISPRIVATE_ChildrenHitTestVisible,
        // Every bit is set, so as a filter it passes all five values.
        VIS_All = 0xff,
    };
    constexpr explicit EVisibility(uint8 InValue) : Value(InValue) {}
    uint8 Value;
};
