#pragma once

#include "Core/Strings/Text.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Styling/SlateColor.h"
#include "Slate/Widgets/SCompoundWidget.h"

#include <string>

class UVertigyroReplaySubsystem;

// The one-line REC or REPLAY note in the top-right corner while a take records or plays with the
// replay panel hidden. It is never hit-tested; its text and colour follow the replay each frame.
class SVertigyroReplayStatusLine : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroReplayStatusLine) {}
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroReplaySubsystem>, Replay)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    // "● REC  1:15.50      Tab for controls", or "▶ REPLAY  0:04.00 / 1:15.50      Tab for controls";
    // empty once the replay is gone.
    FText GetStatusText() const;
    FSlateColor GetStatusColor() const;

private:
    TWeakObjectPtr<UVertigyroReplaySubsystem> Replay;
    // The key bound to the panel, read when the line is made.
    std::string PanelKeyLabel;
};
