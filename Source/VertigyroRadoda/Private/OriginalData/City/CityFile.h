#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reader of the saved city files (".ux2"): an IFF form "FORM" of type "UXDH" whose chunks are
// stored raw or run-length coded, with a 128 x 128 tile map. Numbers are big-endian.

inline constexpr int32 CityTilesPerSide = 128;
inline constexpr int32 CityTileCount = CityTilesPerSide * CityTilesPerSide;

// The size a chunk with this id must decode to (id compared ignoring case), or -1 when the format
// does not fix one.
int32 GetExpectedCityChunkSize(std::string_view Id);

// True for the ids whose data is stored as is rather than run-length coded (ignoring case).
bool IsRawCityChunkId(std::string_view Id);

struct FCityFileChunk
{
    std::string Id;
    int32 StoredSize = 0;
    int32 DecodedSize = 0;
    bool bStoredRaw = false;
    std::vector<uint8> Data;
};

struct FCityTile
{
    uint16 AltitudeWord = 0;
    uint8 LandAltitude = 0;     // bits 0..4 of the ALTM word
    uint8 WaterAltitude = 0;    // bits 5..9: the water surface where the tile is water
    uint8 AltitudeHighBits = 0; // bits 10..14; bit 15 stays only in AltitudeWord
    bool bWater = false;        // terrain code above 15
    uint8 TerrainCode = 0;
    uint8 BuildingCode = 0;
    uint8 ZoneCode = 0;
    uint8 UndergroundCode = 0;
    uint8 TextCode = 0;
    uint8 BitFlags = 0;
};

struct FCityFileData
{
    std::string SourcePath;
    std::string CityName;
    int32 MiscValueAt8 = 0;
    int32 MiscValueAt3648 = 0; // kept, not used by the game
    std::vector<FCityFileChunk> Chunks;
    std::vector<FCityTile> Tiles; // CityTileCount records after a successful read, index X + 128 * Y

    // After a false result OutData may hold part of the file; only the error is meaningful.
    static bool Read(const std::string& Path, FCityFileData& OutData, std::string& OutError);
    // Path only names the data: it feeds SourcePath, the name fallback and the messages.
    static bool ParseBytes(std::span<const uint8> Bytes, const std::string& Path, FCityFileData& OutData,
                           std::string& OutError);

    // First chunk whose id equals Id exactly (case-sensitive), or null.
    const FCityFileChunk* FindChunk(std::string_view Id) const;
    // Points OutChunkData at the data of FindChunk(Id) when that exists and holds ExpectedSize bytes.
    bool GetRequiredChunk(std::string_view Id, int32 ExpectedSize, const std::vector<uint8>*& OutChunkData,
                          std::string& OutError) const;

    // The last two steps of parsing: the city name and MISC values, then the tile records.
    void ReadNameAndMisc();
    bool BuildTiles(std::string& OutError);
};
