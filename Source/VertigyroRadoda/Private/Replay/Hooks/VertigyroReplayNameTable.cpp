/*
 * Maps names to small indices and back, with a vector for reading and a hash map for finding.
 * Interning only appends, so earlier indices stay valid; replacing or clearing the contents takes
 * a new stamp.
 */
#include "Replay/Hooks/VertigyroReplayNameTable.h"

#include <algorithm>
#include <atomic>
#include <utility>

uint64 FVertigyroReplayNameTable::NextStamp()
{
    // The counter is shared by all tables and starts handing out at 1.
    static std::atomic<uint64> Stamps{0};
    return ++Stamps;
}

// Stamp is left out of the list on purpose: its default initializer then draws a fresh one.
FVertigyroReplayNameTable::FVertigyroReplayNameTable(const FVertigyroReplayNameTable& Other)
    : Names(Other.Names), Lookup(Other.Lookup)
{
}

FVertigyroReplayNameTable& FVertigyroReplayNameTable::operator=(const FVertigyroReplayNameTable& Other)
{
    Names = Other.Names;
    Lookup = Other.Lookup;
    Stamp = NextStamp();
    return *this;
}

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
    // The last index given is 65534, as 65535 means none.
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

void FVertigyroReplayNameTable::Assign(std::vector<std::string> InNames)
{
    Names = std::move(InNames);
    Lookup.clear();
    Stamp = NextStamp();
    const std::size_t Indexed = std::min<std::size_t>(Names.size(), None);
    Lookup.reserve(Indexed);
    for (std::size_t Index = 0; Index < Indexed; ++Index)
    {
        // For "Door" at 0 and "door" at 4, both spellings find 4.
        Lookup.insert_or_assign(Names[Index], static_cast<uint16>(Index));
    }
}

void FVertigyroReplayNameTable::Reset()
{
    Names.clear();
    Lookup.clear();
    Stamp = NextStamp();
}
