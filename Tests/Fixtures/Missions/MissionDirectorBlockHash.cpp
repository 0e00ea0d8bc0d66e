/*
 * Serializes a copy of the director into a byte vector and hashes those bytes in order; an empty
 * vector returns the starting value unchanged.
 */
#include "Fixtures/Missions/MissionDirectorBlockHash.h"

#include "Core/Serialization/MemoryWriter.h"
#include "Missions/Director/VertigyroMissionDirector.h"

uint64 HashBytes(const std::vector<uint8>& Bytes)
{
    uint64 Hash = 14695981039346656037ull;
    for (const uint8 Byte : Bytes)
    {
        Hash = (Hash ^ Byte) * 1099511628211ull;
    }
    return Hash;
}

uint64 HashSavedBlock(const FVertigyroMissionDirector& Director)
{
    FVertigyroMissionDirector Copy = Director;
    std::vector<uint8> Block;
    FMemoryWriter Writer(Block);
    Copy.Serialize(Writer);
    return HashBytes(Block);
}
