#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <string>
#include <vector>

// Builds city files (".ux2") for tests. By default the file is a complete 128 x 128 city: CNAM,
// MISC, ALTM and the six per-tile chunks, the coded ones run-length coded. Tests set the tile
// layers, or take the chunk list from MakeChunks, change it (drop, duplicate, add, store broken
// bytes) and pass it to Assemble. The writer keeps its own copy of the format's rules so it can
// check the reader rather than mirror it.
class FCityFileWriter
{
public:
    static constexpr int32 TilesPerSide = 128;
    static constexpr int32 TileCount = TilesPerSide * TilesPerSide;

    enum class EChunkStorage
    {
        Raw,       // Bytes stored as they are
        RunLength, // Bytes run-length coded by EncodeRunLength
        Verbatim,  // Bytes are already the stored form (for broken coding)
    };

    struct FChunk
    {
        std::string Id; // written as four bytes, padded with zeros
        std::vector<uint8> Bytes;
        EChunkStorage Storage = EChunkStorage::Raw;
    };

    // Per-tile layers, index X + 128 * Y.
    std::vector<uint16> AltitudeWords = std::vector<uint16>(TileCount, 0);
    std::vector<uint8> TerrainCodes = std::vector<uint8>(TileCount, 0);
    std::vector<uint8> BuildingCodes = std::vector<uint8>(TileCount, 0);
    std::vector<uint8> ZoneCodes = std::vector<uint8>(TileCount, 0);
    std::vector<uint8> UndergroundCodes = std::vector<uint8>(TileCount, 0);
    std::vector<uint8> TextCodes = std::vector<uint8>(TileCount, 0);
    std::vector<uint8> BitFlags = std::vector<uint8>(TileCount, 0);

    // Written from CNAM byte 1 on, cut to 31 characters; with bWriteCityName false there is no CNAM.
    std::string CityName = "WRITER CITY";
    bool bWriteCityName = true;
    int32 MiscValueAt8 = 0;
    int32 MiscValueAt3648 = 0;
    bool bWriteMisc = true;
    // Also writes the other chunks whose size the format fixes (XLAB, XMIC, XTHG, ...), as a real
    // saved city has them, filled with a mix of runs and varied bytes.
    bool bWriteEverySizedChunk = false;

    static int32 TileIndex(int32 X, int32 Y) { return X + TilesPerSide * Y; }
    static uint16 MakeAltitudeWord(uint8 LandAltitude, uint8 WaterAltitude, uint8 HighBits = 0);

    void SetAltitude(int32 X, int32 Y, uint8 LandAltitude, uint8 WaterAltitude, uint8 HighBits = 0);
    void SetTerrain(int32 X, int32 Y, uint8 Code) { TerrainCodes[TileIndex(X, Y)] = Code; }
    void SetBuilding(int32 X, int32 Y, uint8 Code) { BuildingCodes[TileIndex(X, Y)] = Code; }
    void SetZone(int32 X, int32 Y, uint8 Code) { ZoneCodes[TileIndex(X, Y)] = Code; }
    void SetUnderground(int32 X, int32 Y, uint8 Code) { UndergroundCodes[TileIndex(X, Y)] = Code; }
    void SetText(int32 X, int32 Y, uint8 Code) { TextCodes[TileIndex(X, Y)] = Code; }
    void SetBitFlags(int32 X, int32 Y, uint8 Flags) { BitFlags[TileIndex(X, Y)] = Flags; }

    // The chunks Build writes, in file order, each with the storage the format gives its id.
    std::vector<FChunk> MakeChunks() const;
    std::vector<uint8> Build() const { return Assemble(MakeChunks()); }
    // Through the engine's atomic saver; creates missing folders.
    bool SaveToFile(const std::string& Path) const;

    // FORM, the length of the rest, UXDH, then each chunk header and its stored bytes, no padding.
    static std::vector<uint8> Assemble(const std::vector<FChunk>& Chunks);
    static std::vector<uint8> StoredBytes(const FChunk& Chunk);
    // A chunk with the storage the format gives its id: raw for ALTM, CNAM, TEXT, SCEN, PICT and
    // TMPL (any case), run-length coded otherwise.
    static FChunk MakeChunk(std::string Id, std::vector<uint8> Bytes);
    // Repeat runs for two or more equal bytes (up to 128), literal runs of up to 127 bytes otherwise.
    static std::vector<uint8> EncodeRunLength(std::span<const uint8> Bytes);
    static void PutBigEndian32(std::vector<uint8>& Bytes, std::size_t Offset, uint32 Value);
};
