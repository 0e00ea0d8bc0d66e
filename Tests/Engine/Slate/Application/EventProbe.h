/*
 * Lets a test watch how Slate routes events and steer the replies. Each overridden handler goes
 * through Record, which logs the event and picks handled or unhandled from the Handles list. Four
 * handlers can then pass the decision to a callback set by the test, whose reply replaces the one
 * from the list. The log belongs to the test, so several probes can write to one vector and show
 * their order relative to each other.
 */
#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// A focusable widget that writes every event it gets into a shared log as "<name>:<event>", and
// handles the events listed in Handles.
class SEventProbe : public SCompoundWidget
{
public:
    // Without a log the probe still replies as usual and just records nothing.
    SLATE_BEGIN_ARGS(SEventProbe) : _Log(nullptr) {}
    SLATE_ARGUMENT(std::string, Name)
    SLATE_ARGUMENT(std::vector<std::string>*, Log)
    SLATE_ARGUMENT(std::vector<std::string>, Handles)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs)
    {
        Name = InArgs._Name;
        Log = InArgs._Log;
        Handles = InArgs._Handles;
        SetContent(InArgs._Content);
    }
    bool SupportsKeyboardFocus() const override { return true; }

    // Optional and empty at first. When one is set, its event is still logged, but Handles no
    // longer decides the reply.
    std::function<FReply(const FPointerEvent&)> OnDown;
    std::function<FNavigationReply(const FNavigationEvent&)> OnNav;
    std::function<FReply(const FKeyEvent&)> OnKey;
    std::function<FReply()> OnDrag;

    FReply OnPreviewKeyDown(const FGeometry&, const FKeyEvent&) override { return Record("PreviewKeyDown"); }
    FReply OnKeyDown(const FGeometry&, const FKeyEvent& Event) override
    {
        // Recording comes before the callback, so events that the callback sends itself appear
        // after this one in the log.
        FReply Reply = Record("KeyDown");
        return OnKey ? OnKey(Event) : Reply;
    }
    FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& Event) override
    {
        FReply Reply = Record("MouseDown");
        return OnDown ? OnDown(Event) : Reply;
    }
    FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent&) override
    {
        // Capture is released on any button up, whether or not MouseUp is listed as handled.
        return Record("MouseUp").ReleaseMouseCapture();
    }
    FReply OnMouseMove(const FGeometry&, const FPointerEvent&) override { return Record("MouseMove"); }
    // There is no reply to return here, so listing this event in Handles has no effect.
    void OnMouseCaptureLost(const FCaptureLostEvent&) override { Record("CaptureLost"); }
    void OnFocusLost(const FFocusEvent&) override { Record("FocusLost"); }
    FReply OnFocusReceived(const FGeometry&, const FFocusEvent&) override { return Record("FocusReceived"); }
    FNavigationReply OnNavigation(const FGeometry& Geometry, const FNavigationEvent& Event) override
    {
        Record("Navigation");
        // Without a callback the base class answers, which keeps the normal navigation rules.
        return OnNav ? OnNav(Event) : SCompoundWidget::OnNavigation(Geometry, Event);
    }
    FReply OnDragDetected(const FGeometry&, const FPointerEvent&) override
    {
        FReply Reply = Record("DragDetected");
        return OnDrag ? OnDrag() : Reply;
    }
    void OnDragEnter(const FGeometry&, const FDragDropEvent&) override { Record("DragEnter"); }
    void OnDragLeave(const FDragDropEvent&) override { Record("DragLeave"); }
    FReply OnDrop(const FGeometry&, const FDragDropEvent&) override { return Record("Drop"); }

    std::string Name;

protected:
    FReply Record(const std::string& Event)
    {
        if (Log)
        {
            Log->push_back(Name + ":" + Event);
        }
        // Handles holds bare event names such as "KeyDown", without the widget's name, and the
        // match is exact, so "KeyDown" does not cover "PreviewKeyDown".
        const bool bHandles = std::find(Handles.begin(), Handles.end(), Event) != Handles.end();
        return bHandles ? FReply::Handled() : FReply::Unhandled();
    }
    // Not owned: the vector must outlive the events the probe receives.
    std::vector<std::string>* Log = nullptr;
    std::vector<std::string> Handles;
};
