#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/CaseRules.h"

#include <map>
#include <span>
#include <string>
#include <vector>

// Reader of the original game's ".df" resource containers (people.df, privanim.df): typed,
// numbered and named resources, each a length-prefixed block of bytes. Only the directory is
// parsed here; the payloads are interpreted by their users. All numbers are big-endian and every
// offset sum is taken in 64 bits, so no damaged field can wrap a position back into the file.

struct FDfResource
{
    uint16 Id = 0;
    std::string Name; // empty when the name lies outside the file
    uint8 Attributes = 0;
    int32 DataOffset = 0; // 24 bits, counted from the data section
};

struct FDfResourceType
{
    std::vector<FDfResource> Resources; // in directory order
};

struct FDfResourceFile
{
    uint32 DataSectionOffset = 0;
    // A type listed twice keeps only the resources of its last entry.
    std::map<std::string, FDfResourceType, FCaseFoldLess> Types;

    // On failure OutFile is left as it was and OutError holds the one message.
    static bool Parse(std::span<const uint8> Bytes, FDfResourceFile& OutFile, std::string& OutError);

    // The payload after the resource's 4-byte length, checked to lie inside Bytes.
    static bool GetResourcePayload(std::span<const uint8> Bytes, const FDfResourceFile& File,
                                   const FDfResource& Resource, int64& OutPayloadOffset, uint32& OutPayloadLength,
                                   std::string& OutError);

    // The payload read as a record array (record size, rows, columns, unread word, a row table of
    // 4 bytes per row, then the records row by row) that must be exactly as long as its header
    // says and hold records of ExpectedRecordSize bytes. OutRecordsOffset is the first record.
    static bool GetRecordArray(std::span<const uint8> Bytes, const FDfResourceFile& File, const FDfResource& Resource,
                               int32 ExpectedRecordSize, int32& OutRows, int32& OutColumns, int64& OutRecordsOffset,
                               std::string& OutError);

    // Null when the type is absent.
    const FDfResourceType* FindType(std::string_view Type) const;
};

// Bounds-checked big-endian reads over a container's bytes; every position is 64-bit.
class FDfBytes
{
public:
    explicit FDfBytes(std::span<const uint8> InBytes) : Bytes(InBytes) {}

    int64 Size() const { return static_cast<int64>(Bytes.size()); }
    bool Has(int64 Position, int64 Count) const { return Position >= 0 && Count >= 0 && Count <= Size() - Position; }

    // Callers have checked the range.
    uint8 Byte(int64 Position) const { return Bytes[static_cast<std::size_t>(Position)]; }
    uint16 UInt16(int64 Position) const { return static_cast<uint16>((Byte(Position) << 8) | Byte(Position + 1)); }
    uint32 UInt24(int64 Position) const
    {
        return (static_cast<uint32>(Byte(Position)) << 16) | (static_cast<uint32>(Byte(Position + 1)) << 8) |
               Byte(Position + 2);
    }
    uint32 UInt32(int64 Position) const { return (UInt24(Position) << 8) | Byte(Position + 3); }
    float Float(int64 Position) const;
    // Up to Count characters, stopping at a zero byte, read as Latin-1.
    std::string Text(int64 Position, int64 Count) const;

private:
    std::span<const uint8> Bytes;
};
