/*
 * Turns the bytes of a DF container into a directory of types and resources, then locates single
 * payloads in those bytes. Parse copies names, ids and offsets but keeps no payload bytes, so
 * GetResourcePayload and GetRecordArray must be handed the same bytes again. GetRecordArray builds
 * on GetResourcePayload and adds checks of the array's own header. The fixed-size reads of
 * FDfBytes rely on a range check made beforehand, which is why tests and reads alternate
 * throughout.
 */
#include "OriginalData/Install/DfResourceFile.h"

#include "Core/Strings/Printf.h"
#include "Core/Strings/Utf.h"

#include <bit>
#include <utility>

namespace
{
constexpr int64 MinimumFileBytes = 32;
constexpr int64 HeaderDirectoryOffsetAt = 4;
constexpr int64 HeaderDirectoryLengthAt = 12;
constexpr uint32 MinimumDirectoryLength = 30;
// The type count field; type entries follow it, and reference list offsets count from it.
constexpr int64 DirectoryTypeCountAt = 28;
constexpr int64 DirectoryTypesAt = 30;
constexpr int64 TypeEntryBytes = 8;
constexpr int64 ReferenceEntryBytes = 12;
constexpr int64 ChunkLengthBytes = 4;
constexpr int64 RecordArrayHeaderBytes = 8;
constexpr int64 RecordArrayRowTableEntryBytes = 4;

bool Fail(std::string& OutError, std::string Message)
{
    OutError = std::move(Message);
    return false;
}
} // namespace

float FDfBytes::Float(int64 Position) const
{
    return std::bit_cast<float>(UInt32(Position));
}

std::string FDfBytes::Text(int64 Position, int64 Count) const
{
    std::string Result;
    // The range is tested per character, so a Count that runs past the end yields the characters
    // up to the end.
    for (int64 Index = 0; Index < Count && Has(Position + Index, 1); ++Index)
    {
        const uint8 Character = Byte(Position + Index);
        if (Character == 0)
        {
            break;
        }
        // A byte from 128 up becomes two bytes of UTF-8, so Result can be longer than Count.
        AppendLatin1AsUtf8(Result, Character);
    }
    return Result;
}

bool FDfResourceFile::Parse(std::span<const uint8> Bytes, FDfResourceFile& OutFile, std::string& OutError)
{
    const FDfBytes Data(Bytes);
    if (Data.Size() < MinimumFileBytes)
    {
        return Fail(OutError, "File too small for a DF header.");
    }
    FDfResourceFile File;
    File.DataSectionOffset = Data.UInt32(0);
    const int64 Directory = Data.UInt32(HeaderDirectoryOffsetAt);
    // Passing this test also puts the two-byte type count at Directory + 28 inside the data, so it
    // can be read without a test of its own.
    if (Directory + DirectoryTypesAt >= Data.Size() || Data.UInt32(HeaderDirectoryLengthAt) < MinimumDirectoryLength)
    {
        return Fail(OutError, "DF directory header out of range.");
    }
    const int64 ListBase = Directory + DirectoryTypeCountAt;
    // The field stores the count less one: 0 means one type, 2 means three. The resource counts
    // below work the same way.
    const int64 TypeCount = int64(Data.UInt16(ListBase)) + 1;
    // Checked before Entries is allocated, so a damaged count cannot ask for more entries than the
    // file has room for.
    if (!Data.Has(Directory + DirectoryTypesAt, TypeCount * TypeEntryBytes))
    {
        return Fail(OutError, "DF section table out of range.");
    }

    struct FTypeEntry
    {
        std::string Type;
        int64 ResourceCount = 0;
        int64 ReferenceListOffset = 0;
    };
    std::vector<FTypeEntry> Entries(static_cast<std::size_t>(TypeCount));
    int64 TotalResources = 0;
    for (int64 Index = 0; Index < TypeCount; ++Index)
    {
        const int64 At = Directory + DirectoryTypesAt + Index * TypeEntryBytes;
        FTypeEntry& Entry = Entries[static_cast<std::size_t>(Index)];
        Entry.Type = Data.Text(At, 4);
        Entry.ResourceCount = int64(Data.UInt16(At + 4)) + 1;
        Entry.ReferenceListOffset = Data.UInt16(At + 6);
        // The total places the name list. Two types with 3 and 1 resources put it 30 + 2 * 8 + 4 *
        // 12 = 94 bytes after the directory start.
        TotalResources += Entry.ResourceCount;
    }
    // Not located through the directory: the names follow the last reference list.
    const int64 NameListStart =
        Directory + DirectoryTypesAt + TypeCount * TypeEntryBytes + TotalResources * ReferenceEntryBytes;
    // A list starting exactly at the end passes; the names then fail their own test below and stay
    // empty.
    if (NameListStart > Data.Size())
    {
        return Fail(OutError, "DF string table out of range.");
    }

    for (const FTypeEntry& Entry : Entries)
    {
        // Names that compare equal under the map's ordering share one element, and clearing it
        // lets the later entry replace the earlier.
        FDfResourceType& Type = File.Types[Entry.Type];
        Type.Resources.clear();
        for (int64 Index = 0; Index < Entry.ResourceCount; ++Index)
        {
            // With two types, a list directly behind the type table has offset 2 + 2 * 8 = 18,
            // since the count field's two bytes are included.
            const int64 At = ListBase + Entry.ReferenceListOffset + Index * ReferenceEntryBytes;
            if (!Data.Has(At, ReferenceEntryBytes))
            {
                return Fail(OutError, Printf("DF node entry out of range in section %s.", Entry.Type.c_str()));
            }
            // An entry holds the id at 0, the name offset at 2, attributes at 4 and the 24-bit
            // data offset at 5; the last four bytes are not read.
            FDfResource Resource;
            Resource.Id = Data.UInt16(At);
            Resource.Attributes = Data.Byte(At + 4);
            Resource.DataOffset = static_cast<int32>(Data.UInt24(At + 5));
            const int64 NameAt = NameListStart + Data.UInt16(At + 2);
            // The first test must come first, because the second reads the name's length byte. A
            // name out of range is no error.
            if (Data.Has(NameAt, 1) && Data.Has(NameAt + 1, Data.Byte(NameAt)))
            {
                Resource.Name = Data.Text(NameAt + 1, Data.Byte(NameAt));
            }
            Type.Resources.push_back(std::move(Resource));
        }
    }
    // Moved out only after the last check has passed, so a failure halfway leaves the caller's
    // object alone.
    OutFile = std::move(File);
    return true;
}

bool FDfResourceFile::GetResourcePayload(std::span<const uint8> Bytes, const FDfResourceFile& File,
                                         const FDfResource& Resource, int64& OutPayloadOffset, uint32& OutPayloadLength,
                                         std::string& OutError)
{
    const FDfBytes Data(Bytes);
    const int64 LengthAt = int64(File.DataSectionOffset) + Resource.DataOffset;
    if (!Data.Has(LengthAt, ChunkLengthBytes))
    {
        return Fail(OutError, Printf("Chunk for %s out of range.", Resource.Name.c_str()));
    }
    const uint32 Length = Data.UInt32(LengthAt);
    if (!Data.Has(LengthAt + ChunkLengthBytes, Length))
    {
        return Fail(OutError, Printf("Chunk payload for %s out of range.", Resource.Name.c_str()));
    }
    // Counted from the start of Bytes, not from the data section.
    OutPayloadOffset = LengthAt + ChunkLengthBytes;
    OutPayloadLength = Length;
    return true;
}

bool FDfResourceFile::GetRecordArray(std::span<const uint8> Bytes, const FDfResourceFile& File,
                                     const FDfResource& Resource, int32 ExpectedRecordSize, int32& OutRows,
                                     int32& OutColumns, int64& OutRecordsOffset, std::string& OutError)
{
    int64 Payload = 0;
    uint32 Length = 0;
    if (!GetResourcePayload(Bytes, File, Resource, Payload, Length, OutError))
    {
        return false;
    }
    // Eight bytes cover the three header fields read below.
    if (Length < RecordArrayHeaderBytes)
    {
        return Fail(OutError, Printf("Chunk %s too small for a record array.", Resource.Name.c_str()));
    }
    const FDfBytes Data(Bytes);
    const int32 RecordSize = Data.UInt16(Payload);
    const int32 Rows = Data.UInt16(Payload + 2);
    const int32 Columns = Data.UInt16(Payload + 4);
    // Ten rows of four 2-byte records need 8 + 10 * (4 * 2 + 4) = 128 bytes. The product is taken
    // in 64 bits because columns times record size alone can exceed 32.
    const int64 ExpectedLength =
        RecordArrayHeaderBytes + int64(Rows) * (int64(Columns) * RecordSize + RecordArrayRowTableEntryBytes);
    if (RecordSize != ExpectedRecordSize || int64(Length) != ExpectedLength)
    {
        return Fail(OutError,
                    Printf("Record array %s has recSize=%d rows=%d cols=%d len=%u (expected recSize=%d len=%lld).",
                           Resource.Name.c_str(), RecordSize, Rows, Columns, Length, ExpectedRecordSize,
                           static_cast<long long>(ExpectedLength)));
    }
    OutRows = Rows;
    OutColumns = Columns;
    // Skips the header and the row table, whose entries are not read: with ten rows the first
    // record is 8 + 40 = 48 bytes into the payload.
    OutRecordsOffset = Payload + RecordArrayHeaderBytes + int64(Rows) * RecordArrayRowTableEntryBytes;
    return true;
}

const FDfResourceType* FDfResourceFile::FindType(std::string_view Type) const
{
    const auto Found = Types.find(Type);
    return Found == Types.end() ? nullptr : &Found->second;
}
