/*
 * Folds values into one running hash byte by byte, lowest byte first, so both the order and the
 * width of the Add calls shape the result.
 */
#pragma once

#include "Core/CoreTypes.h"

#include <bit>

// A 64-bit FNV-1a hash fed field by field, so padding never counts.
struct FFieldHasher
{
    uint64 Hash = 14695981039346656037ull;

    // Count stays at 8 or below, since shifting a uint64 by 64 is undefined.
    void Bytes(uint64 Value, int32 Count)
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Hash = (Hash ^ ((Value >> (Index * 8)) & 0xFF)) * 1099511628211ull;
        }
    }
    void Add(int32 Value) { Bytes(static_cast<uint32>(Value), 4); }
    void Add(uint32 Value) { Bytes(Value, 4); }
    void Add(uint64 Value) { Bytes(Value, 8); }
    void Add(bool Value) { Bytes(Value ? 1 : 0, 1); }
    void Add(float Value) { Bytes(std::bit_cast<uint32>(Value), 4); }
    void Add(double Value) { Bytes(std::bit_cast<uint64>(Value), 8); }
};
