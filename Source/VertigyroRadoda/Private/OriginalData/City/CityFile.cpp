/*
 * Loads a saved city into a list of decoded chunks and a flat array of tiles. Read fetches the
 * bytes and hands them to ParseBytes, which checks the form header, walks the chunks in file order
 * and decodes each one. Only then are the name, the MISC values and the tiles filled in from the
 * collected chunks. The size and raw lookups ignore case while FindChunk does not, so a chunk
 * called "xter" must have the size of XTER but does not count as XTER when the tiles are built.
 */
#include "OriginalData/City/CityFile.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Serialization/ByteReader.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/City/CityChunkRle.h"

#include <array>
#include <cstring>

namespace
{
struct FCityChunkSize
{
    const char* Id;
    int32 Bytes;
};

// Decoded sizes the format fixes; any other id may have any size.
constexpr std::array<FCityChunkSize, 21> CityChunkSizes = {{
    {"CNAM", 32},    {"MISC", 4800},  {"ALTM", 32768}, {"XLAB", 6400},  {"XMIC", 1200},  {"XTHG", 480},
    {"XTRF", 4096},  {"XPLT", 4096},  {"XVAL", 4096},  {"XCRM", 4096},  {"XPLC", 1024},  {"XFIR", 1024},
    {"XPOP", 1024},  {"XROG", 1024},  {"XGRP", 3328},  {"XTER", 16384}, {"XBLD", 16384}, {"XZON", 16384},
    {"XUND", 16384}, {"XTXT", 16384}, {"XBIT", 16384},
}};

// ALTM and CNAM also have a fixed size. As raw chunks bypass the decoder, ParseBytes has to check
// their length itself.
constexpr std::array<const char*, 6> RawCityChunkIds = {"ALTM", "CNAM", "TEXT", "SCEN", "PICT", "TMPL"};

constexpr int32 IffHeaderBytes = 12;
constexpr int32 ChunkHeaderBytes = 8;
constexpr int32 CityNameChunkBytes = 32;
constexpr std::size_t MiscValueAt8Offset = 8;
constexpr std::size_t MiscValueAt3648Offset = 3648;
constexpr uint8 WaterTerrainCodeAbove = 15;

// The id ends at the first zero byte, so two letters followed by two zeros give a two-character
// id. Up to four bytes are read, which the caller must have checked to exist.
std::string ReadChunkId(const uint8* Bytes)
{
    std::size_t Length = 0;
    while (Length < 4 && Bytes[Length] != 0)
    {
        ++Length;
    }
    return std::string(reinterpret_cast<const char*>(Bytes), Length);
}

bool IsPrintableNameByte(uint8 Byte)
{
    return Byte >= 32 && Byte <= 126;
}
} // namespace

int32 GetExpectedCityChunkSize(std::string_view Id)
{
    for (const FCityChunkSize& Entry : CityChunkSizes)
    {
        if (EqualsIgnoreCase(Id, Entry.Id))
        {
            return Entry.Bytes;
        }
    }
    return -1;
}

bool IsRawCityChunkId(std::string_view Id)
{
    for (const char* RawId : RawCityChunkIds)
    {
        if (EqualsIgnoreCase(Id, RawId))
        {
            return true;
        }
    }
    return false;
}

bool FCityFileData::Read(const std::string& Path, FCityFileData& OutData, std::string& OutError)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        // ParseBytes, which clears OutData on the normal path, is not reached here, so the reset
        // is done by hand to drop values from an earlier read.
        OutData = FCityFileData();
        OutData.SourcePath = Path;
        OutError = Printf("Could not read UX2 file '%s'.", Path.c_str());
        return false;
    }
    return ParseBytes(Bytes, Path, OutData, OutError);
}

bool FCityFileData::ParseBytes(std::span<const uint8> Bytes, const std::string& Path, FCityFileData& OutData,
                               std::string& OutError)
{
    OutData = FCityFileData();
    OutData.SourcePath = Path;

    // Sizes and offsets are 64-bit so that no stored length can wrap them.
    const FByteReader Reader(Bytes);
    const int64 FileSize = Reader.Size();
    if (FileSize < IffHeaderBytes)
    {
        OutError = Printf("UX2 file '%s' is too small for an IFF header.", Path.c_str());
        return false;
    }
    // The size check above must come first, since these comparisons read up to byte 11.
    if (std::memcmp(Bytes.data(), "FORM", 4) != 0 || std::memcmp(Bytes.data() + 8, "UXDH", 4) != 0)
    {
        OutError = Printf("UX2 file '%s' does not start with FORM/UXDH.", Path.c_str());
        return false;
    }
    const uint32 DeclaredLength = Reader.UInt32BE(4);
    // The declared length leaves out the 4-byte tag and the length field itself, so a 1000-byte
    // file must declare 992. A file that was cut short or has extra bytes at its end is rejected
    // here.
    if (static_cast<int64>(DeclaredLength) + 8 != FileSize)
    {
        OutError = Printf("UX2 file '%s' has declared size %u but actual size is %lld.", Path.c_str(), DeclaredLength,
                          static_cast<long long>(FileSize));
        return false;
    }

    int64 Offset = IffHeaderBytes;
    while (Offset < FileSize)
    {
        if (FileSize - Offset < ChunkHeaderBytes)
        {
            OutError = Printf("UX2 file '%s' has a truncated chunk header at byte %lld.", Path.c_str(),
                              static_cast<long long>(Offset));
            return false;
        }
        const uint8* Header = Bytes.data() + Offset;
        FCityFileChunk Chunk;
        Chunk.Id = ReadChunkId(Header);
        const int64 StoredLength = Reader.UInt32BE(Offset + 4);
        const int64 DataOffset = Offset + ChunkHeaderBytes;
        // Comparing with the bytes that remain keeps the subspan below inside the file. A length
        // of 0 passes and gives an empty chunk, which is then rejected if its id has a fixed size.
        if (StoredLength > FileSize - DataOffset)
        {
            OutError = Printf("UX2 chunk '%s' in '%s' overruns the file.", Chunk.Id.c_str(), Path.c_str());
            return false;
        }

        const std::span<const uint8> Stored =
            Bytes.subspan(static_cast<std::size_t>(DataOffset), static_cast<std::size_t>(StoredLength));
        const int32 ExpectedSize = GetExpectedCityChunkSize(Chunk.Id);
        Chunk.StoredSize = static_cast<int32>(StoredLength);
        Chunk.bStoredRaw = IsRawCityChunkId(Chunk.Id);
        if (Chunk.bStoredRaw)
        {
            Chunk.Data.assign(Stored.begin(), Stored.end());
        }
        else
        {
            std::string DecodeError;
            if (!DecodeCityChunkRle(Stored, ExpectedSize, Chunk.Data, DecodeError))
            {
                OutError = Printf("Could not decode chunk '%s' in '%s': %s", Chunk.Id.c_str(), Path.c_str(),
                                  DecodeError.c_str());
                return false;
            }
        }
        Chunk.DecodedSize = static_cast<int32>(Chunk.Data.size());

        // The decoder has already compared the length of coded chunks that have a fixed size, so
        // this matters for raw ones: a CNAM of 30 bytes stops here.
        if (ExpectedSize >= 0 && Chunk.DecodedSize != ExpectedSize)
        {
            OutError = Printf("Chunk '%s' in '%s' decoded to %d bytes, expected %d.", Chunk.Id.c_str(), Path.c_str(),
                              Chunk.DecodedSize, ExpectedSize);
            return false;
        }

        OutData.Chunks.push_back(std::move(Chunk));
        // The next header is expected directly after the data; no pad byte is skipped after an odd
        // length. Each pass moves on by at least the 8 header bytes, so even empty chunks cannot
        // stall the loop.
        Offset = DataOffset + StoredLength;
    }

    // Both steps search OutData.Chunks, so they must wait until the walk is done. The name and
    // MISC values have fallbacks and cannot fail, whereas a missing tile chunk makes the whole
    // parse fail.
    OutData.ReadNameAndMisc();
    return OutData.BuildTiles(OutError);
}

const FCityFileChunk* FCityFileData::FindChunk(std::string_view Id) const
{
    // Repeated ids are all kept in Chunks, but the earliest one wins, so later copies have no
    // effect on the name, the MISC values or the tiles.
    for (const FCityFileChunk& Chunk : Chunks)
    {
        if (Chunk.Id == Id)
        {
            return &Chunk;
        }
    }
    return nullptr;
}

bool FCityFileData::GetRequiredChunk(std::string_view Id, int32 ExpectedSize, const std::vector<uint8>*& OutChunkData,
                                     std::string& OutError) const
{
    const std::string IdText(Id);
    const FCityFileChunk* Chunk = FindChunk(Id);
    if (Chunk == nullptr)
    {
        OutError = Printf("Missing required UX2 chunk '%s'.", IdText.c_str());
        return false;
    }
    if (Chunk->Data.size() != static_cast<std::size_t>(ExpectedSize))
    {
        OutError = Printf("Chunk '%s' decoded to %d bytes, expected %d.", IdText.c_str(),
                          static_cast<int32>(Chunk->Data.size()), ExpectedSize);
        return false;
    }
    // The pointer leads into Chunks and stays valid only while that vector and the chunk's data
    // are unchanged. It is not written on failure.
    OutChunkData = &Chunk->Data;
    return true;
}

void FCityFileData::ReadNameAndMisc()
{
    CityName.clear();
    if (const FCityFileChunk* NameChunk = FindChunk("CNAM"))
    {
        // Byte 0 is not part of the name.
        const std::size_t End = std::min<std::size_t>(NameChunk->Data.size(), CityNameChunkBytes);
        // Takes at most 31 characters, from bytes 1 to 31, and ends at the first byte outside
        // 32..126, so a zero byte closes the name and so does an accented letter.
        for (std::size_t Index = 1; Index < End && IsPrintableNameByte(NameChunk->Data[Index]); ++Index)
        {
            CityName.push_back(static_cast<char>(NameChunk->Data[Index]));
        }
    }
    // Reached when there is no CNAM chunk or when its byte 1 is already unprintable.
    if (CityName.empty())
    {
        CityName = ToUpperAscii(FPaths::GetBaseFilename(SourcePath));
    }

    MiscValueAt8 = 0;
    MiscValueAt3648 = 0;
    // Both values are read or neither: the data must reach byte 3652, the end of the later 4-byte
    // number. Otherwise both stay 0.
    if (const FCityFileChunk* MiscChunk = FindChunk("MISC");
        MiscChunk && MiscChunk->Data.size() >= MiscValueAt3648Offset + 4)
    {
        const FByteReader Misc(MiscChunk->Data);
        MiscValueAt8 = static_cast<int32>(Misc.UInt32BE(MiscValueAt8Offset));
        MiscValueAt3648 = static_cast<int32>(Misc.UInt32BE(MiscValueAt3648Offset));
    }
}

bool FCityFileData::BuildTiles(std::string& OutError)
{
    const std::vector<uint8>* Altitudes = nullptr;
    const std::vector<uint8>* Terrain = nullptr;
    const std::vector<uint8>* Buildings = nullptr;
    const std::vector<uint8>* Zones = nullptr;
    const std::vector<uint8>* Underground = nullptr;
    const std::vector<uint8>* Texts = nullptr;
    const std::vector<uint8>* Bits = nullptr;
    // ALTM holds two bytes per tile, 16384 * 2 = 32768, and the others one. The chain stops at the
    // first chunk that fails, so OutError names that chunk and Tiles is left alone. Past this
    // point all seven pointers are set and every index below CityTileCount is in range.
    if (!GetRequiredChunk("ALTM", CityTileCount * 2, Altitudes, OutError) ||
        !GetRequiredChunk("XTER", CityTileCount, Terrain, OutError) ||
        !GetRequiredChunk("XBLD", CityTileCount, Buildings, OutError) ||
        !GetRequiredChunk("XZON", CityTileCount, Zones, OutError) ||
        !GetRequiredChunk("XUND", CityTileCount, Underground, OutError) ||
        !GetRequiredChunk("XTXT", CityTileCount, Texts, OutError) ||
        !GetRequiredChunk("XBIT", CityTileCount, Bits, OutError))
    {
        return false;
    }

    Tiles.assign(CityTileCount, FCityTile());
    const FByteReader AltitudeWords(*Altitudes);
    for (int32 Index = 0; Index < CityTileCount; ++Index)
    {
        FCityTile& Tile = Tiles[Index];
        // A word of 0x0485 is 1 * 1024 + 4 * 32 + 5, which gives land altitude 5, water altitude 4
        // and high bits 1.
        const uint16 Word = AltitudeWords.UInt16BE(2 * Index);
        Tile.AltitudeWord = Word;
        Tile.LandAltitude = static_cast<uint8>(Word & 0x1F);
        Tile.WaterAltitude = static_cast<uint8>((Word >> 5) & 0x1F);
        Tile.AltitudeHighBits = static_cast<uint8>((Word >> 10) & 0x1F);
        Tile.TerrainCode = (*Terrain)[Index];
        // Code 15 is not yet water; 16 is the first code that is.
        Tile.bWater = Tile.TerrainCode > WaterTerrainCodeAbove;
        Tile.BuildingCode = (*Buildings)[Index];
        Tile.ZoneCode = (*Zones)[Index];
        Tile.UndergroundCode = (*Underground)[Index];
        Tile.TextCode = (*Texts)[Index];
        Tile.BitFlags = (*Bits)[Index];
    }
    return true;
}
