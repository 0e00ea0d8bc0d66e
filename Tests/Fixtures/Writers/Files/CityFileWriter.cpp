/*
 * Turns plain tile arrays into the bytes of a chunked city file. MakeChunks copies the layers and
 * settings into an ordered list of uncoded contents, and Assemble then codes each chunk on its way
 * out and fills in the lengths. Because coding waits for Assemble, a test can change the list
 * between the two steps and still get length fields that match what is stored. Build and
 * SaveToFile run the whole path from the writer's current state and leave it unchanged.
 */
#include "Fixtures/Writers/Files/CityFileWriter.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/CaseRules.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<const char*, 6> RawIds = {"ALTM", "CNAM", "TEXT", "SCEN", "PICT", "TMPL"};

struct FUnusedSizedChunk
{
    const char* Id;
    int32 Bytes;
};

// Sizes count the bytes before coding. None of these ids is in RawIds, so MakeChunk marks them all
// as run-length coded.
constexpr std::array<FUnusedSizedChunk, 12> UnusedSizedChunks = {{
    {"XLAB", 6400},
    {"XMIC", 1200},
    {"XTHG", 480},
    {"XTRF", 4096},
    {"XPLT", 4096},
    {"XVAL", 4096},
    {"XCRM", 4096},
    {"XPLC", 1024},
    {"XFIR", 1024},
    {"XPOP", 1024},
    {"XROG", 1024},
    {"XGRP", 3328},
}};

constexpr int32 CityNameChunkBytes = 32;
constexpr int32 MiscChunkBytes = 4800;

// Runs of equal bytes broken by short stretches of varied ones, so both run kinds are exercised.
std::vector<uint8> MakeFillerBytes(int32 Size, uint32 Seed)
{
    std::vector<uint8> Bytes(static_cast<std::size_t>(Size));
    // Unsigned arithmetic wraps, so the bytes depend only on Size and Seed and repeat exactly from
    // run to run.
    uint32 State = Seed * 2654435761u + 1;
    for (int32 Index = 0; Index < Size; ++Index)
    {
        State = State * 1103515245u + 12345u;
        // Blocks of 64 alternate: bytes 0 to 63 are all 0, 64 to 127 vary, 128 to 191 are all 2.
        Bytes[Index] = (Index / 64) % 2 == 0 ? static_cast<uint8>(Index / 64) : static_cast<uint8>(State >> 24);
    }
    return Bytes;
}
} // namespace

// Each value is masked to five bits so that a large one can't spill into its neighbour, and bit 15
// stays 0. Land 3, water 4 and high bits 1 give 3 + 128 + 1024 = 1155.
uint16 FCityFileWriter::MakeAltitudeWord(uint8 LandAltitude, uint8 WaterAltitude, uint8 HighBits)
{
    return static_cast<uint16>((LandAltitude & 0x1F) | ((WaterAltitude & 0x1F) << 5) | ((HighBits & 0x1F) << 10));
}

void FCityFileWriter::SetAltitude(int32 X, int32 Y, uint8 LandAltitude, uint8 WaterAltitude, uint8 HighBits)
{
    // Replaces the whole word, so leaving out HighBits clears any set earlier.
    AltitudeWords[TileIndex(X, Y)] = MakeAltitudeWord(LandAltitude, WaterAltitude, HighBits);
}

std::vector<FCityFileWriter::FChunk> FCityFileWriter::MakeChunks() const
{
    std::vector<FChunk> Chunks;
    if (bWriteCityName)
    {
        // Byte 0 stays zero and so does the space after a short name; a name of 31 characters
        // fills the chunk to its last byte.
        std::vector<uint8> Name(CityNameChunkBytes, 0);
        const std::size_t Length = std::min<std::size_t>(CityName.size(), CityNameChunkBytes - 1);
        std::copy_n(CityName.begin(), Length, Name.begin() + 1);
        Chunks.push_back(MakeChunk("CNAM", std::move(Name)));
    }
    if (bWriteMisc)
    {
        std::vector<uint8> Misc =
            bWriteEverySizedChunk ? MakeFillerBytes(MiscChunkBytes, 1) : std::vector<uint8>(MiscChunkBytes, 0);
        // Must follow the fill, or the filler would overwrite the two values tests set.
        PutBigEndian32(Misc, 8, static_cast<uint32>(MiscValueAt8));
        PutBigEndian32(Misc, 3648, static_cast<uint32>(MiscValueAt3648));
        Chunks.push_back(MakeChunk("MISC", std::move(Misc)));
    }

    std::vector<uint8> Altitudes(static_cast<std::size_t>(TileCount) * 2);
    for (int32 Index = 0; Index < TileCount; ++Index)
    {
        Altitudes[2 * Index] = static_cast<uint8>(AltitudeWords[Index] >> 8);
        Altitudes[2 * Index + 1] = static_cast<uint8>(AltitudeWords[Index]);
    }
    Chunks.push_back(MakeChunk("ALTM", std::move(Altitudes)));
    Chunks.push_back(MakeChunk("XTER", TerrainCodes));
    Chunks.push_back(MakeChunk("XBLD", BuildingCodes));
    Chunks.push_back(MakeChunk("XZON", ZoneCodes));
    Chunks.push_back(MakeChunk("XUND", UndergroundCodes));
    Chunks.push_back(MakeChunk("XTXT", TextCodes));
    Chunks.push_back(MakeChunk("XBIT", BitFlags));

    if (bWriteEverySizedChunk)
    {
        // Seed 1 went to MISC, so each chunk here gets its own varied bytes.
        uint32 Seed = 2;
        for (const FUnusedSizedChunk& Sized : UnusedSizedChunks)
        {
            Chunks.push_back(MakeChunk(Sized.Id, MakeFillerBytes(Sized.Bytes, Seed++)));
        }
    }
    return Chunks;
}

bool FCityFileWriter::SaveToFile(const std::string& Path) const
{
    return FFileHelper::SaveArrayToFile(Build(), Path);
}

std::vector<uint8> FCityFileWriter::Assemble(const std::vector<FChunk>& Chunks)
{
    std::vector<uint8> File = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'U', 'X', 'D', 'H'};
    for (const FChunk& Chunk : Chunks)
    {
        const std::vector<uint8> Stored = StoredBytes(Chunk);
        for (std::size_t Index = 0; Index < 4; ++Index)
        {
            File.push_back(Index < Chunk.Id.size() ? static_cast<uint8>(Chunk.Id[Index]) : 0);
        }
        File.resize(File.size() + 4);
        PutBigEndian32(File, File.size() - 4, static_cast<uint32>(Stored.size()));
        File.insert(File.end(), Stored.begin(), Stored.end());
    }
    // The total is known only now. It leaves out FORM and the length field itself, so a file
    // without chunks gets 4, for UXDH alone.
    PutBigEndian32(File, 4, static_cast<uint32>(File.size() - 8));
    return File;
}

std::vector<uint8> FCityFileWriter::StoredBytes(const FChunk& Chunk)
{
    // Raw and Verbatim both pass through unchanged, which lets a test store broken coding under an
    // id that is normally coded.
    return Chunk.Storage == EChunkStorage::RunLength ? EncodeRunLength(Chunk.Bytes) : Chunk.Bytes;
}

FCityFileWriter::FChunk FCityFileWriter::MakeChunk(std::string Id, std::vector<uint8> Bytes)
{
    // Has to be worked out before Id is moved into the chunk.
    const bool bRaw =
        std::any_of(RawIds.begin(), RawIds.end(), [&Id](const char* RawId) { return EqualsIgnoreCase(Id, RawId); });
    return FChunk{std::move(Id), std::move(Bytes), bRaw ? EChunkStorage::Raw : EChunkStorage::RunLength};
}

// Codes greedily from left to right: 5 5 5 7 8 becomes 130 5 2 7 8. A count byte of 1 to 127
// starts literals and 129 to 255 starts a repeat, so 128 is never written as a count. Empty input
// gives empty output.
std::vector<uint8> FCityFileWriter::EncodeRunLength(std::span<const uint8> Bytes)
{
    std::vector<uint8> Stored;
    Stored.reserve(Bytes.size() / 2 + 16);
    std::size_t Position = 0;
    std::size_t LiteralStart = 0;
    const auto FlushLiterals = [&](std::size_t End)
    {
        // 130 waiting literals go out as 127 and then 3. Nothing is written when one repeat
        // directly follows another.
        while (LiteralStart < End)
        {
            const std::size_t Count = std::min<std::size_t>(End - LiteralStart, 127);
            Stored.push_back(static_cast<uint8>(Count));
            Stored.insert(Stored.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(LiteralStart),
                          Bytes.begin() + static_cast<std::ptrdiff_t>(LiteralStart + Count));
            LiteralStart += Count;
        }
    };
    while (Position < Bytes.size())
    {
        std::size_t RunEnd = Position + 1;
        while (RunEnd < Bytes.size() && RunEnd - Position < 128 && Bytes[RunEnd] == Bytes[Position])
        {
            ++RunEnd;
        }
        if (RunEnd - Position >= 2)
        {
            FlushLiterals(Position);
            // Lengths 2 to 128 map to 129 to 255, which is why the scan above stops at 128.
            Stored.push_back(static_cast<uint8>(127 + (RunEnd - Position)));
            Stored.push_back(Bytes[Position]);
            LiteralStart = RunEnd;
        }
        Position = RunEnd;
    }
    FlushLiterals(Bytes.size());
    return Stored;
}

// Overwrites four bytes in place, so Bytes must already reach Offset + 4; Assemble grows the file
// before calling it.
void FCityFileWriter::PutBigEndian32(std::vector<uint8>& Bytes, std::size_t Offset, uint32 Value)
{
    Bytes[Offset] = static_cast<uint8>(Value >> 24);
    Bytes[Offset + 1] = static_cast<uint8>(Value >> 16);
    Bytes[Offset + 2] = static_cast<uint8>(Value >> 8);
    Bytes[Offset + 3] = static_cast<uint8>(Value);
}
