#pragma once

#include "Fixtures/Cities/PlayerControllerInputCity.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Slate/Styling/SlateColor.h"

#include <memory>
#include <string>

class AFakeReplayRecordable;
class SButton;
class SVertigyroReplayPanel;
class SWidget;
class UVertigyroReplaySubsystem;

// The controller's city (game viewport, Slate, null input back end) with its replay, clips saved
// in a folder of the test's own and one fake recordable car, for driving the replay panel as the
// player does: the panel opened by the controller's flow, widgets clicked and keys typed through
// the input back end.
class FReplayPanelCity
{
public:
    FReplayPanelCity();
    FReplayPanelCity(const FReplayPanelCity&) = delete;
    FReplayPanelCity& operator=(const FReplayPanelCity&) = delete;

    // False with the reason when the city does not start.
    bool Start(std::string& OutError);
    // The panel the controller holds, null while it is closed.
    const std::shared_ptr<SVertigyroReplayPanel>& Panel() const;
    // The panel's button whose label reads Label, or null.
    std::shared_ptr<SButton> FindButton(const std::string& Label) const;
    // The tint Button paints its background with.
    static FLinearColor PaintedTint(const std::shared_ptr<SButton>& Button);
    // A left click in the middle of Widget as it was last laid out, then a frame.
    void Click(const std::shared_ptr<SWidget>& Widget);
    void ClickAt(const FVector2D& Position);
    void PressKey(const FKey& Key);
    void Type(const std::string& Text);
    // One engine frame and one Slate frame.
    void Frame();
    // Starts a take from the panel and records Frames frames of the moving car.
    void Record(int32 Frames);

    FTemporaryFolder Folder;
    FScopedEnvironmentVariable SavedDir;
    FPlayerControllerInputCity City;
    UVertigyroReplaySubsystem* Replay = nullptr;
    AFakeReplayRecordable* Car = nullptr;
};
