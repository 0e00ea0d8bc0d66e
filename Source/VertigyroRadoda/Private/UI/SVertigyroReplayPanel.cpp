#include "UI/SVertigyroReplayPanel.h"

#include "Slate/Widgets/Input/SEditableTextBox.h"

void SVertigyroReplayPanel::Construct(const FArguments& InArgs)
{
    (void)InArgs;
    SetContent(SAssignNew(ClipNameBox, SEditableTextBox));
}

bool SVertigyroReplayPanel::IsTextEntryFocused() const
{
    return ClipNameBox && (ClipNameBox->HasKeyboardFocus() || ClipNameBox->HasFocusedDescendants());
}
