#pragma once

#include "Core/CoreTypes.h"
#include "OriginalData/People/PeopleDf.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

// The fuzzing input of the behaviour interpreter: a person, programs of arbitrary 12-byte records
// and the answers of the host. Layout, little-endian: person state (1 byte), seed (2), program
// count (1), then per program its id (2), record count (1) and records (opcode 2, true target 1,
// false target 1, four operands 2 each); every byte after that is the host's answer script.
struct FBehaviorFuzzInput
{
    int32 PersonState = 0;
    uint16 Seed = 1;
    FBehaviorProgramSet Programs;
    std::vector<uint8> HostScript;

    // Reads as much as there is; a cut record ends the programs.
    static FBehaviorFuzzInput Parse(std::span<const uint8> Bytes);
    static std::vector<uint8> Encode(int32 PersonState, uint16 Seed, const FBehaviorProgramSet& Programs,
                                     const std::vector<uint8>& HostScript);
    static std::vector<std::pair<std::string, std::vector<uint8>>> MakeFuzzSeeds();
};
