/*
 * Builds city files with FCityFileWriter, parses them and checks the tiles, city records and error
 * texts. Most tests take the writer's chunk list, change it and assemble it again, or alter
 * finished bytes, so that just one thing is wrong. Parsing checks the 12-byte header, walks the
 * chunks in file order and decodes them, then takes records from the first chunk with the exact
 * id. A failed parse may leave partial data, and several tests look at it.
 */
#include "OriginalData/City/CityFile.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
using FChunkList = std::vector<FCityFileWriter::FChunk>;

// ParseBytes gets this path only as a label, so no such file is needed. The expected messages
// spell it out and must change along with it.
constexpr const char* FixturePath = "/cities/Fixture.ux2";

// Data is kept even when parsing fails, so a test can check how far the parser got.
struct FParsed
{
    bool bSucceeded = false;
    FCityFileData Data;
    std::string Error;
};

FParsed Parse(const std::vector<uint8>& Bytes, const std::string& Path = FixturePath)
{
    FParsed Parsed;
    Parsed.bSucceeded = FCityFileData::ParseBytes(Bytes, Path, Parsed.Data, Parsed.Error);
    return Parsed;
}

// Takes chunks rather than bytes so that a test can add, drop or rename them between MakeChunks
// and Assemble.
FParsed ParseChunks(const FChunkList& Chunks)
{
    return Parse(FCityFileWriter::Assemble(Chunks));
}

// Compares ids with case. Callers dereference the result without checking for end, so the id must
// be in the list.
FChunkList::iterator FindWriterChunk(FChunkList& Chunks, const std::string& Id)
{
    return std::find_if(Chunks.begin(), Chunks.end(), [&Id](const auto& Chunk) { return Chunk.Id == Id; });
}

std::vector<std::string> ChunkIds(const FCityFileData& Data)
{
    std::vector<std::string> Ids;
    for (const FCityFileChunk& Chunk : Data.Chunks)
    {
        Ids.push_back(Chunk.Id);
    }
    return Ids;
}
} // namespace

TEST(CityFile, ReadsEveryTileLayerAndTheCityRecords)
{
    FCityFileWriter Writer;
    Writer.CityName = "Bolgrad";
    // Four different bytes reveal a wrong byte order, and the negative value below reveals a lost
    // sign.
    Writer.MiscValueAt8 = 0x01020305;
    Writer.MiscValueAt3648 = -77;
    // In binary this is 1 00000 11111 00111: the low five bits give land 7, the next five water
    // 31, the next five 0. The top bit belongs to none of these fields.
    Writer.AltitudeWords[FCityFileWriter::TileIndex(3, 5)] = 0x83E7;
    Writer.SetTerrain(3, 5, 16);
    // Codes 15 and 16 sit on neighbouring tiles; of the two, only the tile with 16 is expected to
    // be water.
    Writer.SetTerrain(4, 5, 15);
    // The remaining layers use corners and uneven positions such as (64, 1) and (1, 64), so that
    // swapped coordinates would put a value on the wrong tile.
    Writer.SetBuilding(127, 0, 246);
    Writer.SetZone(0, 127, 9);
    Writer.SetUnderground(127, 127, 35);
    Writer.SetText(64, 1, 201);
    Writer.SetBitFlags(1, 64, 0xA5);
    const FTemporaryFolder Folder;
    ASSERT_TRUE(Writer.SaveToFile(Folder.File("cities/bolgrad.ux2")));

    FCityFileData Data;
    std::string Error;
    ASSERT_TRUE(FCityFileData::Read(Folder.File("cities/bolgrad.ux2"), Data, Error)) << Error;

    EXPECT_EQ(Data.SourcePath, Folder.File("cities/bolgrad.ux2"));
    EXPECT_EQ(Data.CityName, "Bolgrad");
    EXPECT_EQ(Data.MiscValueAt8, 0x01020305);
    EXPECT_EQ(Data.MiscValueAt3648, -77);
    EXPECT_EQ(ChunkIds(Data),
              (std::vector<std::string>{"CNAM", "MISC", "ALTM", "XTER", "XBLD", "XZON", "XUND", "XTXT", "XBIT"}));
    const FCityFileChunk* Terrain = Data.FindChunk("XTER");
    ASSERT_NE(Terrain, nullptr);
    EXPECT_FALSE(Terrain->bStoredRaw);
    EXPECT_EQ(Terrain->DecodedSize, 16384);
    // 16384 bytes of mostly equal values need about 128 repeat runs of two bytes, 256 in all, plus
    // a little for the two changed tiles.
    EXPECT_LT(Terrain->StoredSize, 300);
    EXPECT_TRUE(Data.FindChunk("ALTM")->bStoredRaw);
    // Altitudes take two bytes for each of the 128 x 128 tiles and are stored without run-length
    // coding.
    EXPECT_EQ(Data.FindChunk("ALTM")->StoredSize, 32768);

    ASSERT_EQ(Data.Tiles.size(), 16384u);
    // Tiles lie row by row with x running fastest, so (3, 5) is index 3 + 128 * 5 = 643.
    const FCityTile& Tile = Data.Tiles[3 + 128 * 5];
    EXPECT_EQ(Tile.AltitudeWord, 0x83E7);
    EXPECT_EQ(Tile.LandAltitude, 7);
    EXPECT_EQ(Tile.WaterAltitude, 31);
    EXPECT_EQ(Tile.AltitudeHighBits, 0);
    EXPECT_TRUE(Tile.bWater);
    EXPECT_EQ(Tile.TerrainCode, 16);
    EXPECT_FALSE(Data.Tiles[4 + 128 * 5].bWater);
    EXPECT_EQ(Data.Tiles[127].BuildingCode, 246);
    EXPECT_EQ(Data.Tiles[127 * 128].ZoneCode, 9);
    EXPECT_EQ(Data.Tiles[16383].UndergroundCode, 35);
    EXPECT_EQ(Data.Tiles[64 + 128].TextCode, 201);
    EXPECT_EQ(Data.Tiles[1 + 128 * 64].BitFlags, 0xA5);
    EXPECT_EQ(Data.Tiles[0].AltitudeWord, 0);
}

TEST(CityFile, SplitsTheAltitudeWordIntoItsFields)
{
    FCityFileWriter Writer;
    // 29 needs all five bits of its field, so a top bit leaking into it would give 61 instead. The
    // bit stays visible in AltitudeWord alone.
    Writer.AltitudeWords[0] = FCityFileWriter::MakeAltitudeWord(17, 2, 29) | 0x8000;
    const FParsed Parsed = Parse(Writer.Build());
    ASSERT_TRUE(Parsed.bSucceeded) << Parsed.Error;
    const FCityTile& Tile = Parsed.Data.Tiles[0];
    EXPECT_EQ(Tile.LandAltitude, 17);
    EXPECT_EQ(Tile.WaterAltitude, 2);
    EXPECT_EQ(Tile.AltitudeHighBits, 29);
    EXPECT_EQ(Tile.AltitudeWord, FCityFileWriter::MakeAltitudeWord(17, 2, 29) | 0x8000);
}

TEST(CityFile, RejectsBrokenHeadersWithTheirMessages)
{
    // The declared size at byte 4 counts everything after the first eight bytes, so a valid file
    // declares its length minus 8.
    const std::vector<uint8> Valid = FCityFileWriter().Build();
    const struct
    {
        const char* Name;
        std::function<void(std::vector<uint8>&)> Break;
        std::string Message;
    } Cases[] = {
        {"Empty", [](auto& Bytes) { Bytes.clear(); }, "UX2 file '/cities/Fixture.ux2' is too small for an IFF header."},
        {"ElevenBytes", [](auto& Bytes) { Bytes.resize(11); },
         "UX2 file '/cities/Fixture.ux2' is too small for an IFF header."},
        {"LowerCaseForm", [](auto& Bytes) { Bytes[0] = 'f'; },
         "UX2 file '/cities/Fixture.ux2' does not start with FORM/UXDH."},
        {"OtherFormType", [](auto& Bytes) { Bytes[11] = 'I'; },
         "UX2 file '/cities/Fixture.ux2' does not start with FORM/UXDH."},
        {"DeclaredSizeOneShort",
         [](auto& Bytes) { FCityFileWriter::PutBigEndian32(Bytes, 4, static_cast<uint32>(Bytes.size() - 9)); },
         "UX2 file '/cities/Fixture.ux2' has declared size " + std::to_string(Valid.size() - 9) +
             " but actual size is " + std::to_string(Valid.size()) + "."},
        {"DeclaredSizeWrapsPastFourGigabytes",
         [](auto& Bytes) { FCityFileWriter::PutBigEndian32(Bytes, 4, 0xFFFFFFFFu); },
         "UX2 file '/cities/Fixture.ux2' has declared size 4294967295 but actual size is " +
             std::to_string(Valid.size()) + "."},
    };
    for (const auto& Case : Cases)
    {
        std::vector<uint8> Bytes = Valid;
        Case.Break(Bytes);
        const FParsed Parsed = Parse(Bytes);
        EXPECT_FALSE(Parsed.bSucceeded) << Case.Name;
        EXPECT_EQ(Parsed.Error, Case.Message) << Case.Name;
        // The path is recorded even when the header is refused.
        EXPECT_EQ(Parsed.Data.SourcePath, FixturePath) << Case.Name;
    }
}

TEST(CityFile, RejectsBrokenChunksWithTheirMessages)
{
    // Appends raw bytes and corrects the declared size. Without that the header check would fail
    // first and the broken chunk would never be reached.
    const auto WithTail = [](std::vector<uint8> Tail)
    {
        std::vector<uint8> Bytes = FCityFileWriter().Build();
        Bytes.insert(Bytes.end(), Tail.begin(), Tail.end());
        FCityFileWriter::PutBigEndian32(Bytes, 4, static_cast<uint32>(Bytes.size() - 8));
        return Bytes;
    };
    // The extra chunk goes in behind CNAM and MISC, so the parser meets it before the writer's own
    // ALTM and tile layers.
    const auto WithChunk = [](FCityFileWriter::FChunk Chunk)
    {
        FChunkList Chunks = FCityFileWriter().MakeChunks();
        Chunks.insert(Chunks.begin() + 2, std::move(Chunk));
        return FCityFileWriter::Assemble(Chunks);
    };
    using EStorage = FCityFileWriter::EChunkStorage;
    const struct
    {
        const char* Name;
        std::vector<uint8> Bytes;
        // Coded chunks fail inside the decoder, whose text is appended to the message. Raw chunks
        // are compared with their fixed size afterwards and have a message of their own. An id
        // without a known size is still decoded, so bad runs in it fail the whole file.
        std::string Message;
    } Cases[] = {
        {"TruncatedHeader", WithTail({'X', 'Y', 'Z', 'W', 0, 0, 0}),
         "UX2 file '/cities/Fixture.ux2' has a truncated chunk header at byte " +
             std::to_string(FCityFileWriter().Build().size()) + "."},
        {"Overrun", WithTail({'X', 'Y', 'Z', 'W', 0, 0, 0, 3, 1, 2}),
         "UX2 chunk 'XYZW' in '/cities/Fixture.ux2' overruns the file."},
        {"LengthNearFourGigabytes", WithTail({'X', 'Y', 'Z', 'W', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}),
         "UX2 chunk 'XYZW' in '/cities/Fixture.ux2' overruns the file."},
        {"ReservedControlByteInTerrain", WithChunk({"XTER", {129, 0, 128, 0}, EStorage::Verbatim}),
         "Could not decode chunk 'XTER' in '/cities/Fixture.ux2': RLE control byte 128 is reserved and not valid in "
         "UX2 data."},
        {"CodedChunkOfWrongSize", WithChunk(FCityFileWriter::MakeChunk("XBLD", std::vector<uint8>(16385, 1))),
         "Could not decode chunk 'XBLD' in '/cities/Fixture.ux2': Decoded RLE size was 16385 bytes, expected 16384."},
        {"SizeRuleIgnoresCase", WithChunk(FCityFileWriter::MakeChunk("xmic", std::vector<uint8>(12, 1))),
         "Could not decode chunk 'xmic' in '/cities/Fixture.ux2': Decoded RLE size was 12 bytes, expected 1200."},
        {"UnknownChunkThatDoesNotDecode", WithChunk({"ABCD", {5, 1}, EStorage::Verbatim}),
         "Could not decode chunk 'ABCD' in '/cities/Fixture.ux2': Literal run exceeds compressed data length."},
        {"ShortCityName", WithChunk({"CNAM", std::vector<uint8>(31, 'A'), EStorage::Raw}),
         "Chunk 'CNAM' in '/cities/Fixture.ux2' decoded to 31 bytes, expected 32."},
        {"LowerCaseAltitudesAreSizeChecked", WithChunk({"altm", std::vector<uint8>(100, 0), EStorage::Raw}),
         "Chunk 'altm' in '/cities/Fixture.ux2' decoded to 100 bytes, expected 32768."},
    };
    for (const auto& Case : Cases)
    {
        const FParsed Parsed = Parse(Case.Bytes);
        EXPECT_FALSE(Parsed.bSucceeded) << Case.Name;
        EXPECT_EQ(Parsed.Error, Case.Message) << Case.Name;
    }
}

TEST(CityFile, ReportsAMissingRequiredChunkAfterDecodingTheRest)
{
    FChunkList Chunks = FCityFileWriter().MakeChunks();
    // Required chunks are looked up after the whole list is decoded, so the other eight chunks and
    // the city name are already in Data when the error comes.
    Chunks.erase(FindWriterChunk(Chunks, "XBIT"));
    const FParsed Parsed = ParseChunks(Chunks);
    EXPECT_FALSE(Parsed.bSucceeded);
    EXPECT_EQ(Parsed.Error, "Missing required UX2 chunk 'XBIT'.");
    EXPECT_EQ(ChunkIds(Parsed.Data),
              (std::vector<std::string>{"CNAM", "MISC", "ALTM", "XTER", "XBLD", "XZON", "XUND", "XTXT"}));
    EXPECT_EQ(Parsed.Data.CityName, "WRITER CITY");
}

TEST(CityFile, FindsChunksByExactIdOnly)
{
    FChunkList Chunks = FCityFileWriter().MakeChunks();
    // Case is ignored when choosing raw storage and the fixed size, but not when looking a chunk
    // up. This chunk is therefore read raw at 32768 bytes and still does not count as ALTM.
    FindWriterChunk(Chunks, "ALTM")->Id = "altm";
    const FParsed Parsed = ParseChunks(Chunks);
    EXPECT_FALSE(Parsed.bSucceeded);
    EXPECT_EQ(Parsed.Error, "Missing required UX2 chunk 'ALTM'.");
    const FCityFileChunk* LowerCase = Parsed.Data.FindChunk("altm");
    ASSERT_NE(LowerCase, nullptr);
    EXPECT_TRUE(LowerCase->bStoredRaw);
    EXPECT_EQ(LowerCase->DecodedSize, 32768);

    const std::vector<uint8>* Found = nullptr;
    std::string Error;
    // A chunk of the wrong size is refused and Found keeps its null.
    EXPECT_FALSE(Parsed.Data.GetRequiredChunk("XTER", 1000, Found, Error));
    EXPECT_EQ(Error, "Chunk 'XTER' decoded to 16384 bytes, expected 1000.");
    EXPECT_EQ(Found, nullptr);
    ASSERT_TRUE(Parsed.Data.GetRequiredChunk("XTER", 16384, Found, Error));
    // Found points at the bytes inside Parsed.Data rather than at a copy, so it is good only while
    // that data lives.
    EXPECT_EQ(Found, &Parsed.Data.FindChunk("XTER")->Data);
}

TEST(CityFile, UsesTheFirstOfTwoAltitudeChunks)
{
    FCityFileWriter Second;
    Second.AltitudeWords.assign(FCityFileWriter::TileCount, 0x1234);
    FCityFileWriter Writer;
    Writer.AltitudeWords.assign(FCityFileWriter::TileCount, 0x0042);
    FChunkList Chunks = Writer.MakeChunks();
    FChunkList SecondChunks = Second.MakeChunks();
    // The duplicate is no error: both chunks stay in the list, nine from the writer plus this one,
    // and the tiles come from the earlier.
    Chunks.push_back(*FindWriterChunk(SecondChunks, "ALTM"));
    const FParsed Parsed = ParseChunks(Chunks);
    ASSERT_TRUE(Parsed.bSucceeded) << Parsed.Error;
    EXPECT_EQ(Parsed.Data.Chunks.size(), 10u);
    EXPECT_EQ(Parsed.Data.Tiles[9000].AltitudeWord, 0x0042);
}

// IFF files usually pad odd chunks to an even length. Here a skipped byte would shift the
// following chunk headers and spoil the ids checked below.
TEST(CityFile, ReadsTheNextChunkRightAfterAnOddLength)
{
    using EStorage = FCityFileWriter::EChunkStorage;
    FChunkList Chunks = FCityFileWriter().MakeChunks();
    // An odd raw chunk, then an odd coded one of unknown id: no pad byte follows either.
    Chunks.insert(Chunks.begin(), {"TEXT", {'a', 'b', 'c'}, EStorage::Raw});
    // 130 repeats the 9 three times and 1 copies the 4. Stored and decoded sizes are both 4, so
    // bStoredRaw is what tells that the chunk was coded.
    Chunks.insert(Chunks.begin() + 1, {"ZZZZ", {130, 9, 1, 4}, EStorage::Verbatim});
    const FParsed Parsed = ParseChunks(Chunks);
    ASSERT_TRUE(Parsed.bSucceeded) << Parsed.Error;
    ASSERT_EQ(Parsed.Data.Chunks.size(), 11u);
    EXPECT_EQ(Parsed.Data.Chunks[0].Data, (std::vector<uint8>{'a', 'b', 'c'}));
    const FCityFileChunk& Unknown = Parsed.Data.Chunks[1];
    EXPECT_EQ(Unknown.Id, "ZZZZ");
    EXPECT_FALSE(Unknown.bStoredRaw);
    EXPECT_EQ(Unknown.StoredSize, 4);
    EXPECT_EQ(Unknown.DecodedSize, 4);
    EXPECT_EQ(Unknown.Data, (std::vector<uint8>{9, 9, 9, 4}));
    EXPECT_EQ(Parsed.Data.Chunks[2].Id, "CNAM");
}

TEST(CityFile, CutsTheChunkIdAtItsFirstZeroByte)
{
    FChunkList Chunks = FCityFileWriter().MakeChunks();
    // The explicit length of 4 is needed, since a plain literal would end at the zero. The chunk
    // has no content, which decodes to nothing under its unknown id.
    Chunks.push_back({std::string("AB\0D", 4), {}, FCityFileWriter::EChunkStorage::Raw});
    const FParsed Parsed = ParseChunks(Chunks);
    ASSERT_TRUE(Parsed.bSucceeded) << Parsed.Error;
    EXPECT_EQ(Parsed.Data.Chunks.back().Id, "AB");
}

TEST(CityFile, TakesTheCityNameFromCnamOrTheUpperCaseFileName)
{
    const auto NameChunk = [](std::vector<uint8> Tail)
    {
        std::vector<uint8> Bytes(32, 0);
        Bytes[0] = 'Q'; // byte 0 is never part of the name
        // Tail may hold at most 31 bytes, because the copy starts at byte 1 of a 32-byte chunk.
        std::copy(Tail.begin(), Tail.end(), Bytes.begin() + 1);
        return FCityFileWriter::FChunk{"CNAM", std::move(Bytes), FCityFileWriter::EChunkStorage::Raw};
    };
    const struct
    {
        const char* Name;
        std::vector<FCityFileWriter::FChunk> NameChunks;
        std::string CityName;
    } Cases[] = {
        {"StopsAtZero", {NameChunk({'O', 'k', 0, 'X'})}, "Ok"},
        {"StopsAtUnprintable", {NameChunk({'A', '~', 127, 'B'})}, "A~"},
        {"FullChunkGivesThirtyOneCharacters", {NameChunk(std::vector<uint8>(31, 'N'))}, std::string(31, 'N')},
        {"EmptyNameFallsBack", {NameChunk({0, 'X'})}, "ZAVU VEVIZ"},
        {"UnprintableFirstByteFallsBack", {NameChunk({31, 'X'})}, "ZAVU VEVIZ"},
        {"NoCnamFallsBack", {}, "ZAVU VEVIZ"},
        {"LowerCaseCnamIsNotTheName",
         {[&]
          {
              FCityFileWriter::FChunk Chunk = NameChunk({'x'});
              Chunk.Id = "cnam";
              return Chunk;
          }()},
         "ZAVU VEVIZ"},
    };
    for (const auto& Case : Cases)
    {
        FCityFileWriter Writer;
        // The writer leaves out its own CNAM, which would otherwise supply a name in the cases
        // meant to fall back.
        Writer.bWriteCityName = false;
        FChunkList Chunks = Writer.MakeChunks();
        Chunks.insert(Chunks.begin(), Case.NameChunks.begin(), Case.NameChunks.end());
        const FParsed Parsed = Parse(FCityFileWriter::Assemble(Chunks), "/data/cities/zavu veviz.ux2");
        ASSERT_TRUE(Parsed.bSucceeded) << Case.Name << ": " << Parsed.Error;
        EXPECT_EQ(Parsed.Data.CityName, Case.CityName) << Case.Name;
    }
}

TEST(CityFile, LeavesMiscValuesAtZeroWithoutMisc)
{
    FCityFileWriter Writer;
    // Unlike the tile layers, MISC may be absent: parsing succeeds and both values are 0.
    Writer.bWriteMisc = false;
    const FParsed Parsed = Parse(Writer.Build());
    ASSERT_TRUE(Parsed.bSucceeded) << Parsed.Error;
    EXPECT_EQ(Parsed.Data.MiscValueAt8, 0);
    EXPECT_EQ(Parsed.Data.MiscValueAt3648, 0);
}

TEST(CityFile, ReadsACityWithEverySizedChunkCoded)
{
    FCityFileWriter Writer;
    Writer.bWriteEverySizedChunk = true;
    Writer.MiscValueAt8 = 1;
    const FParsed Parsed = Parse(Writer.Build());
    ASSERT_TRUE(Parsed.bSucceeded) << Parsed.Error;
    EXPECT_EQ(Parsed.Data.Chunks.size(), 21u);
    for (const FCityFileChunk& Chunk : Parsed.Data.Chunks)
    {
        // The decoded size must agree with the same size table that callers can query by id.
        EXPECT_EQ(Chunk.DecodedSize, GetExpectedCityChunkSize(Chunk.Id)) << Chunk.Id;
        // Among the chunks with a fixed size, just these two are stored raw.
        EXPECT_EQ(Chunk.bStoredRaw, Chunk.Id == "ALTM" || Chunk.Id == "CNAM") << Chunk.Id;
    }
    EXPECT_EQ(Parsed.Data.MiscValueAt8, 1);
}

TEST(CityFile, ReportsAFileThatCannotBeRead)
{
    const FTemporaryFolder Folder;
    FCityFileData Data;
    // The old name must vanish even though the read fails, so a caller reusing Data cannot mistake
    // an earlier city for this one.
    Data.CityName = "stale";
    std::string Error;
    EXPECT_FALSE(FCityFileData::Read(Folder.File("cities/missing.ux2"), Data, Error));
    EXPECT_EQ(Error, "Could not read UX2 file '" + Folder.File("cities/missing.ux2") + "'.");
    EXPECT_TRUE(Data.CityName.empty());
}
