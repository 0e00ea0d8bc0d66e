#pragma once

#include "Core/CoreTypes.h"
#include "Core/Serialization/ByteReader.h"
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

// Big-endian reads over a container's bytes on the Core byte reader, with the container's own
// 24-bit offsets, floats and text fields.
class FDfBytes
{
public:
    explicit FDfBytes(std::span<const uint8> InBytes) : Reader(InBytes) {}

    int64 Size() const { return Reader.Size(); }
    bool Has(int64 Position, int64 Count) const { return Reader.Has(Position, Count); }

    // Callers have checked the range.
    uint8 Byte(int64 Position) const { return Reader.Byte(Position); }
    uint16 UInt16(int64 Position) const { return Reader.UInt16BE(Position); }
    uint32 UInt24(int64 Position) const
    {
        return (static_cast<uint32>(Byte(Position)) << 16) | (static_cast<uint32>(Byte(Position + 1)) << 8) |
               Byte(Position + 2);
    }
    uint32 UInt32(int64 Position) const { return Reader.UInt32BE(Position); }
    float Float(int64 Position) const;
    // Up to Count characters, stopping at a zero byte, read as Latin-1.
    std::string Text(int64 Position, int64 Count) const;

private:
    FByteReader Reader;
};
