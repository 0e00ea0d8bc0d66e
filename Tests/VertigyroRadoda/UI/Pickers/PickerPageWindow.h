#pragma once

#include "Input/Keys/Keys.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SWindow.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <memory>
#include <string>
#include <vector>

// A page in a 640 x 480 window (the page's own scale) with Slate running, keys and the pad
// injected through the application as the platform sends them.
class FPickerPageWindow
{
public:
    FPickerPageWindow() { FSlateApplication::Create(); }
    ~FPickerPageWindow() { FSlateApplication::Shutdown(); }

    void Show(const std::shared_ptr<SWidget>& Page)
    {
        Window = SNew(SWindow).ClientSize(FVector2D(640, 480)).FixedDPIScale(1.0f)[Page];
        App().AddWindow(Window);
        Frame();
        App().SetKeyboardFocus(Page);
    }
    static FSlateApplication& App() { return FSlateApplication::Get(); }
    void Frame()
    {
        App().Tick(0.016f);
        App().TickAndDrawWidgets();
    }
    void Key(const FKey& Pressed)
    {
        App().OnKeyDown(Pressed, 0, false, KeyboardMouseInputDeviceId);
        App().OnKeyUp(Pressed, 0, false, KeyboardMouseInputDeviceId);
    }
    void Pad(const FKey& Pressed)
    {
        const FInputDeviceId Device = FInputDeviceId::CreateFromInternalId(1);
        App().OnControllerButtonPressed(Pressed, PrimaryPlatformUserId, Device, false);
        App().OnControllerButtonReleased(Pressed, PrimaryPlatformUserId, Device, false);
    }
    void Type(const std::u32string& Text)
    {
        for (const char32_t Character : Text)
        {
            App().OnKeyChar(Character, false, KeyboardMouseInputDeviceId);
        }
    }
    // A first click, then the double click, at a point of the 640 x 480 page.
    void DoubleClick(const FVector2D& PagePoint)
    {
        App().OnMouseMove(PagePoint, KeyboardMouseInputDeviceId);
        App().OnMouseDown(EKeys::LeftMouseButton, PagePoint, KeyboardMouseInputDeviceId);
        App().OnMouseUp(EKeys::LeftMouseButton, PagePoint, KeyboardMouseInputDeviceId);
        App().OnMouseDoubleClick(EKeys::LeftMouseButton, PagePoint, KeyboardMouseInputDeviceId);
        App().OnMouseUp(EKeys::LeftMouseButton, PagePoint, KeyboardMouseInputDeviceId);
    }

    std::shared_ptr<SWindow> Window;
};

// The texts of every text block under Widget, in tree order.
inline void CollectTexts(const std::shared_ptr<SWidget>& Widget, std::vector<std::string>& Out)
{
    if (Widget->GetType() == FName("STextBlock"))
    {
        Out.push_back(static_cast<const STextBlock&>(*Widget).GetText().ToString());
    }
    for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
    {
        CollectTexts(Widget->GetChildAt(Index), Out);
    }
}

inline std::vector<std::string> CollectTexts(const std::shared_ptr<SWidget>& Widget)
{
    std::vector<std::string> Texts;
    CollectTexts(Widget, Texts);
    return Texts;
}
