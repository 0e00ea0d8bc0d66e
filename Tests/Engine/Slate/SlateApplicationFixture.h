/*
 * Runs widget tests against a real Slate application by calling the input handlers a platform
 * layer would call. The application exists only between SetUp and TearDown, so widgets are made
 * and used inside a test. A test places its widgets, calls Frame to give them geometry, and then
 * sends mouse and keyboard events.
 */
#pragma once

#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/SWindow.h"

#include <gtest/gtest.h>

// An application with one 400 x 300 window at scale 1 holding a canvas; widgets are placed by
// pixel rectangles and a frame lays them out before events are sent.
class SlateApplicationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSlateApplication::Create();
        Canvas = SNew(SConstraintCanvas);
        Window = SNew(SWindow).ClientSize(FVector2D(400, 300)).FixedDPIScale(1.0f)[Canvas];
        FSlateApplication::Get().AddWindow(Window);
    }
    void TearDown() override { FSlateApplication::Shutdown(); }

    FSlateApplication& App() { return FSlateApplication::Get(); }
    template <typename WidgetType>
    std::shared_ptr<WidgetType> Place(std::shared_ptr<WidgetType> Widget, float X, float Y, float W, float H)
    {
        // The slot reads the margin's right and bottom as width and height here, not as distances
        // from the far edges.
        Canvas->AddSlot().Offset(FMargin(X, Y, W, H))[Widget];
        return Widget;
    }
    void Frame(float DeltaSeconds = 0.016f)
    {
        App().Tick(DeltaSeconds);
        App().TickAndDrawWidgets();
    }
    void MoveTo(double X, double Y) { App().OnMouseMove(FVector2D(X, Y), KeyboardMouseInputDeviceId); }
    // Moves the cursor first, so that the application already knows which widget is under it when
    // the button goes down.
    void Press(double X, double Y, const FKey& Button = EKeys::LeftMouseButton)
    {
        MoveTo(X, Y);
        App().OnMouseDown(Button, FVector2D(X, Y), KeyboardMouseInputDeviceId);
    }
    // Doesn't move the cursor; to release somewhere else, call MoveTo first.
    void Release(double X, double Y, const FKey& Button = EKeys::LeftMouseButton)
    {
        App().OnMouseUp(Button, FVector2D(X, Y), KeyboardMouseInputDeviceId);
    }
    void Click(double X, double Y)
    {
        Press(X, Y);
        Release(X, Y);
    }
    // Both events are sent before the results are combined. Writing the calls directly into the ||
    // would skip the key-up whenever the key-down was handled.
    bool Key(const FKey& Key)
    {
        const bool bDown = App().OnKeyDown(Key, 0, false, KeyboardMouseInputDeviceId);
        const bool bUp = App().OnKeyUp(Key, 0, false, KeyboardMouseInputDeviceId);
        return bDown || bUp;
    }
    // Sends characters only, with no key-down or key-up around them.
    void Type(const std::u32string& Text)
    {
        for (const char32_t Character : Text)
        {
            App().OnKeyChar(Character, false, KeyboardMouseInputDeviceId);
        }
    }

    std::shared_ptr<SConstraintCanvas> Canvas;
    std::shared_ptr<SWindow> Window;
};
