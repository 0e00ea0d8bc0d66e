#pragma once

#include "Core/CoreTypes.h"

#include <cstddef>
#include <span>

// Reads fixed-width integers at positions inside a byte span, little- or big-endian. Positions and
// counts are 64-bit and checked without sums that could wrap, so data from outside (the original
// game's files, saves) can name any offset and never reach past its bytes.
//
// The Read* forms check and return false, leaving Out alone, when the value does not lie wholly
// inside the span. The bare forms (UInt32LE, ...) are for ranges the caller has checked with Has.
class FByteReader
{
public:
    constexpr FByteReader() = default;
    constexpr explicit FByteReader(std::span<const uint8> InBytes) : Bytes(InBytes) {}

    constexpr std::span<const uint8> GetBytes() const { return Bytes; }
    constexpr int64 Size() const { return static_cast<int64>(Bytes.size()); }

    // True when Count bytes from Position lie inside the span.
    constexpr bool Has(int64 Position, int64 Count) const
    {
        return Position >= 0 && Count >= 0 && Position <= Size() && Count <= Size() - Position;
    }

    constexpr uint8 Byte(int64 Position) const { return Bytes[static_cast<std::size_t>(Position)]; }
    constexpr uint16 UInt16LE(int64 Position) const
    {
        return static_cast<uint16>(Byte(Position) | (Byte(Position + 1) << 8));
    }
    constexpr uint32 UInt32LE(int64 Position) const
    {
        return static_cast<uint32>(Byte(Position)) | (static_cast<uint32>(Byte(Position + 1)) << 8) |
               (static_cast<uint32>(Byte(Position + 2)) << 16) | (static_cast<uint32>(Byte(Position + 3)) << 24);
    }
    constexpr int32 Int32LE(int64 Position) const { return static_cast<int32>(UInt32LE(Position)); }
    constexpr uint16 UInt16BE(int64 Position) const
    {
        return static_cast<uint16>((Byte(Position) << 8) | Byte(Position + 1));
    }
    constexpr uint32 UInt32BE(int64 Position) const
    {
        return (static_cast<uint32>(Byte(Position)) << 24) | (static_cast<uint32>(Byte(Position + 1)) << 16) |
               (static_cast<uint32>(Byte(Position + 2)) << 8) | static_cast<uint32>(Byte(Position + 3));
    }

    constexpr bool ReadUInt16LE(int64 Position, uint16& Out) const
    {
        return Read(Position, Out, &FByteReader::UInt16LE);
    }
    constexpr bool ReadUInt32LE(int64 Position, uint32& Out) const
    {
        return Read(Position, Out, &FByteReader::UInt32LE);
    }
    constexpr bool ReadInt32LE(int64 Position, int32& Out) const { return Read(Position, Out, &FByteReader::Int32LE); }
    constexpr bool ReadUInt16BE(int64 Position, uint16& Out) const
    {
        return Read(Position, Out, &FByteReader::UInt16BE);
    }
    constexpr bool ReadUInt32BE(int64 Position, uint32& Out) const
    {
        return Read(Position, Out, &FByteReader::UInt32BE);
    }

private:
    template <typename T> constexpr bool Read(int64 Position, T& Out, T (FByteReader::*Unchecked)(int64) const) const
    {
        if (!Has(Position, static_cast<int64>(sizeof(T))))
        {
            return false;
        }
        Out = (this->*Unchecked)(Position);
        return true;
    }

    std::span<const uint8> Bytes;
};
