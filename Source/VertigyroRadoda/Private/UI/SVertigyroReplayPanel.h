#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

#include <memory>

class SEditableTextBox;

// The replay's control strip along the bottom of the game viewport. For now it holds only its
// clip-name box, the one part the player controller asks about; its rows come with the panel.
class SVertigyroReplayPanel : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroReplayPanel) {}
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    // The player is typing a clip name: the box or something inside it holds the keyboard focus.
    bool IsTextEntryFocused() const;
    const std::shared_ptr<SEditableTextBox>& GetClipNameBox() const { return ClipNameBox; }

private:
    std::shared_ptr<SEditableTextBox> ClipNameBox;
};
