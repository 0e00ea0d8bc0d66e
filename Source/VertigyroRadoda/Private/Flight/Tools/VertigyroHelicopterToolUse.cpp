// Which tool is in use, and one use of it.
#include "Flight/VertigyroHelicopterPawn.h"

EVertigyroHelicopterTool AVertigyroHelicopterPawn::GetActiveTool() const
{
    if (IsToolSelectable(SelectedTool))
    {
        return SelectedTool;
    }
    for (uint8 Number = 0; Number < static_cast<uint8>(EVertigyroHelicopterTool::Count); ++Number)
    {
        const EVertigyroHelicopterTool Tool = static_cast<EVertigyroHelicopterTool>(Number);
        if (IsToolSelectable(Tool) && IsToolAvailable(Tool))
        {
            return Tool;
        }
    }
    return EVertigyroHelicopterTool::WaterBucket;
}

bool AVertigyroHelicopterPawn::UseTool(EVertigyroHelicopterTool Tool)
{
    (void)Tool;
    return false;
}

bool AVertigyroHelicopterPawn::GetToolLaunchTransform(FVector& OutOrigin, FVector& OutDirection) const
{
    OutOrigin = GetActorLocation();
    OutDirection = GetActorForwardVector();
    return false;
}
