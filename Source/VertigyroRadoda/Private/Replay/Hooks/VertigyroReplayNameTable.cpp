#include "Replay/Hooks/VertigyroReplayNameTable.h"

uint16 FVertigyroReplayNameTable::Intern(const std::string& Name)
{
    if (Name.empty())
    {
        return None;
    }
    if (const auto Found = Lookup.find(Name); Found != Lookup.end())
    {
        return Found->second;
    }
    if (Names.size() >= None)
    {
        return None;
    }
    const uint16 Index = static_cast<uint16>(Names.size());
    Names.push_back(Name);
    Lookup.emplace(Name, Index);
    return Index;
}

std::optional<std::string> FVertigyroReplayNameTable::Get(uint16 Index) const
{
    if (Index >= Names.size())
    {
        return std::nullopt;
    }
    return Names[Index];
}
