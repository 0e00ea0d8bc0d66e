#pragma once

#include "Core/Strings/Text.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Widgets/SCompoundWidget.h"

#include <memory>
#include <string>
#include <vector>

class AVertigyroHelicopterPawn;
class SBorder;
class SBox;
class SVertigyroRadialWheel;

// The gamepad layer over the whole cockpit: the dispatch and tool wheels the shoulder buttons
// open, the passenger panel of the pad's passenger menus and the dark "PAUSED" veil. Each panel
// reads the pawn's wheel state while painting; without a pawn (the pilot on foot) only the veil
// can show. It never takes the mouse.
class SVertigyroControllerOverlay : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroControllerOverlay) {}
    SLATE_ARGUMENT(TWeakObjectPtr<AVertigyroHelicopterPawn>, Pawn)
    SLATE_END_ARGS()

    static constexpr uint8 ToolWheelKind = 0;
    static constexpr uint8 DispatchWheelKind = 1;

    void Construct(const FArguments& InArgs);
    // New wheels with the pawn's current entries, so a wheel opened again starts without a pulse.
    void RefreshWheels();
    // The commit pulse of that wheel (kind 0 tool, 1 dispatch) on the sector, or -1 for none.
    void SetWheelHighlight(uint8 WheelKind, int32 Index);
    // The two wheel boxes and the veil, those that show now.
    void GatherVisibleChildren(std::vector<std::shared_ptr<SWidget>>& OutWidgets) const;

    // What the passenger panel says.
    FText GetPassengerTitle() const;
    FText GetPassengerBody() const;
    // The entries the tool wheel is built with.
    std::vector<std::string> GetToolWheelItems() const;
    const std::shared_ptr<SVertigyroRadialWheel>& GetToolWheel() const { return ToolWheel; }
    const std::shared_ptr<SVertigyroRadialWheel>& GetDispatchWheel() const { return DispatchWheel; }

private:
    std::shared_ptr<SWidget> MakeWheel(std::vector<std::string> Items, const FText& Title, const FText& Hint,
                                       std::shared_ptr<SVertigyroRadialWheel>& OutWheel) const;
    bool IsWheelShown(uint8 MenuState, const std::shared_ptr<SVertigyroRadialWheel>& Wheel) const;

    TWeakObjectPtr<AVertigyroHelicopterPawn> Pawn;
    std::shared_ptr<SBox> DispatchWheelBox;
    std::shared_ptr<SBox> ToolWheelBox;
    std::shared_ptr<SBorder> PausedPanel;
    std::shared_ptr<SVertigyroRadialWheel> DispatchWheel;
    std::shared_ptr<SVertigyroRadialWheel> ToolWheel;
};
