/*
 * Looks up saved names in the restored helicopters and agents; text that yields the none name
 * counts as absent, without searching either container.
 */
#include "Ground/Agent/VertigyroRestoredNames.h"

bool FVertigyroRestoredNames::HasHelicopter(const std::string& Text) const
{
    const FName Name = FName::FindName(Text);
    return !Name.IsNone() && Helicopters.count(Name) != 0;
}

const int32* FVertigyroRestoredNames::FindAgentEvent(const std::string& Text) const
{
    const FName Name = FName::FindName(Text);
    const auto Found = Name.IsNone() ? AgentEvents.end() : AgentEvents.find(Name);
    return Found != AgentEvents.end() ? &Found->second : nullptr;
}
