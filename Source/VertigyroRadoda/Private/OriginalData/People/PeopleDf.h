#pragma once

#include "Core/CoreTypes.h"

#include <array>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// The people behaviour programs of "X/people.df": BHAV resources of 12-byte instructions, read
// into plain records for the interpreter of the people code. Nothing is interpreted here.

struct FBehaviorInstruction
{
    uint16 Opcode = 0;
    // As stored; the interpreter reads both unsigned (0..127 an instruction index, 254 a true
    // return, anything else a false one).
    uint8 TrueTarget = 0;
    uint8 FalseTarget = 0;
    std::array<uint16, 4> Operands{};
};

struct FBehaviorProgram
{
    int32 Id = 0; // the resource id, unsigned 16-bit
    std::string Name;
    std::vector<FBehaviorInstruction> Instructions; // in file order
};

// The programs of one people.df by id; the interpreter looks one up on every call and return.
using FBehaviorProgramSet = std::unordered_map<int32, FBehaviorProgram>;

// The first of "X/people.df", "X/People.df", "X/PEOPLE.DF" under Root that exists (spelt exactly
// first, then ignoring case, as the on-disk path), or "". The file is not read.
std::string FindPeopleDfPath(const std::string& Root);

// By program id; a later resource with the same id replaces an earlier one. On failure
// OutPrograms is empty.
bool ReadPeopleDf(const std::string& Path, FBehaviorProgramSet& OutPrograms, std::string& OutError);
bool ParsePeopleDf(std::span<const uint8> Bytes, FBehaviorProgramSet& OutPrograms, std::string& OutError);
