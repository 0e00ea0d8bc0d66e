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

    uint16 Intern(const std::string& Name);
    std::optional<std::string> Get(uint16 Index) const;

private:
    std::vector<std::string> Names;
    std::unordered_map<std::string, uint16, FCaseFoldHash, FCaseFoldEqual> Lookup;
};
