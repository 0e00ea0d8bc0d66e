#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/CaseRules.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The interned names of a take; lookups ignore letter case. 0xFFFF means none.
class FVertigyroReplayNameTable
{
public:
    static constexpr uint16 None = 0xFFFF;

    FVertigyroReplayNameTable() = default;
    // A copy grows apart from its original, so it takes a stamp of its own.
    FVertigyroReplayNameTable(const FVertigyroReplayNameTable& Other);
    FVertigyroReplayNameTable& operator=(const FVertigyroReplayNameTable& Other);

    // The index of the name, added if new; None for an empty name or once the table is full.
    uint16 Intern(const std::string& Name);
    std::optional<std::string> Get(uint16 Index) const;
    const std::vector<std::string>& GetNames() const { return Names; }
    // Takes the names over, a loaded clip's table. Only the first 65535 can be looked up; of
    // duplicates the later one is found.
    void Assign(std::vector<std::string> InNames);
    void Reset();
    // Changes whenever an index handed out before may name something else (a reset or an
    // assignment), and differs between tables, so a caller can keep an index it was given.
    uint64 GetStamp() const { return Stamp; }

private:
    static uint64 NextStamp();

    std::vector<std::string> Names;
    uint64 Stamp = NextStamp();
    std::unordered_map<std::string, uint16, FCaseFoldHash, FCaseFoldEqual> Lookup;
};
