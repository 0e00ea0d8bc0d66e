// Which tool and which megaphone message the pilot picked, and the use buttons held.
#include "Flight/VertigyroHelicopterPawn.h"

namespace
{
constexpr int32 ToolCount = static_cast<int32>(EVertigyroHelicopterTool::Count);
constexpr int32 MegaphoneMessageCount = static_cast<int32>(EVertigyroMegaphoneMessage::Count);
} // namespace

// Releases all use buttons along with the change, so one held for the old tool does not carry over
// to the new one. This also happens when the same tool is picked again.
void AVertigyroHelicopterPawn::SetSelectedTool(EVertigyroHelicopterTool Tool)
{
    if (static_cast<uint8>(Tool) >= ToolCount)
    {
        return;
    }
    SelectedTool = Tool;
    bPrimaryToolHeld = false;
    bPrimaryToolUsePending = false;
    bBucketDumpHeld = false;
    bWaterCannonHeld = false;
    RefreshToolStatus();
}

void AVertigyroHelicopterPawn::CycleSelectedTool(int32 Delta)
{
    if (Delta == 0)
    {
        return;
    }
    // Each try lies Delta further from the selected tool, wrapped round. With seven tools, a Delta
    // of -2 from tool 1 gives -1, which wraps to 6. The last try is a multiple of ToolCount away
    // and so lands on the selected tool itself; if nothing fits, the selection stays.
    for (int64 Step = 1; Step <= ToolCount; ++Step)
    {
        // In 64 bits: a large Delta times seven must not wrap.
        const int64 Candidate =
            ((static_cast<int64>(Delta) * Step + static_cast<int64>(SelectedTool)) % ToolCount + ToolCount) % ToolCount;
        const EVertigyroHelicopterTool Tool = static_cast<EVertigyroHelicopterTool>(Candidate);
        if (IsToolSelectable(Tool))
        {
            SetSelectedTool(Tool);
            return;
        }
    }
}

void AVertigyroHelicopterPawn::StartPrimaryToolUse()
{
    // Only the first press marks a use as pending; repeated calls while the button is held do not
    // mark another.
    if (!bPrimaryToolHeld)
    {
        bPrimaryToolHeld = true;
        bPrimaryToolUsePending = true;
    }
    RefreshToolStatus();
}

// Clears the pending mark too, so a use not taken up before the release is dropped.
void AVertigyroHelicopterPawn::StopPrimaryToolUse()
{
    bPrimaryToolHeld = false;
    bPrimaryToolUsePending = false;
    RefreshToolStatus();
}

void AVertigyroHelicopterPawn::StartBucketDump()
{
    bBucketDumpHeld = true;
}

void AVertigyroHelicopterPawn::StopBucketDump()
{
    bBucketDumpHeld = false;
}

void AVertigyroHelicopterPawn::StartWaterCannon()
{
    bWaterCannonHeld = true;
}

void AVertigyroHelicopterPawn::StopWaterCannon()
{
    bWaterCannonHeld = false;
}

void AVertigyroHelicopterPawn::SetSelectedMegaphoneMessage(int32 Message)
{
    if (Message < 0 || Message >= MegaphoneMessageCount || Message == SelectedMegaphoneMessage)
    {
        return;
    }
    // Kept before the overwrite because the carousel needs both ends of the change.
    const int32 Old = SelectedMegaphoneMessage;
    SelectedMegaphoneMessage = Message;
    if (IsLocallyControlled() && IsGamepadInUse())
    {
        ShowMegaphoneCarouselChange(static_cast<uint8>(Old), static_cast<uint8>(Message));
    }
}

void AVertigyroHelicopterPawn::CycleMegaphoneMessage(int32 Delta)
{
    // The remainder keeps the sign of its left side, so the count is added and the remainder taken
    // again: -1 from message 0 gives the last message.
    SetSelectedMegaphoneMessage(((Delta + SelectedMegaphoneMessage) % MegaphoneMessageCount + MegaphoneMessageCount) %
                                MegaphoneMessageCount);
}

// The message has to be set before the tool is used, because the broadcast reads
// SelectedMegaphoneMessage. The message and tool stay selected even when UseTool refuses.
bool AVertigyroHelicopterPawn::SendMegaphoneMessage(int32 Message)
{
    if (Message < 0 || Message >= MegaphoneMessageCount)
    {
        return false;
    }
    SetSelectedMegaphoneMessage(Message);
    SetSelectedTool(EVertigyroHelicopterTool::Megaphone);
    return UseTool(EVertigyroHelicopterTool::Megaphone);
}
