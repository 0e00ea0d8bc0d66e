#include "Replay/VertigyroReplaySubsystem.h"

#include "World/World.h"

IMPLEMENT_CLASS(UVertigyroReplaySubsystem);

UVertigyroReplaySubsystem* UVertigyroReplaySubsystem::Get(const UObject* WorldContextObject)
{
    return WorldContextObject ? UWorld::GetSubsystem<UVertigyroReplaySubsystem>(WorldContextObject->GetWorld())
                              : nullptr;
}
