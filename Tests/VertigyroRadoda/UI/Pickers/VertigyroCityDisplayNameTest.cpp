/*
 * Tests the two steps that give a city file its display name. ReadCityNameFromFile returns the
 * stored name untouched, or an empty string if it gets none. MakeCityDisplayName tidies that name
 * and falls back to the file name when nothing readable is left. The second test runs both steps
 * on written files, including broken, missing and oversized ones.
 */
#include "UI/Pickers/VertigyroCityDisplayName.h"

#include "Core/Files/FileHelper.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "OriginalData/City/CityFile.h"

#include <gtest/gtest.h>

TEST(CityDisplayNameTest, StoredNamesAndFileNamesBecomeReadable)
{
    struct FCase
    {
        const char* Path;
        const char* Stored;
        const char* Expected;
    };
    // The stored name wins if anything readable is left: "***" leaves nothing, so fallback.ux2
    // gives "Fallback". The ux2 ending is dropped in any case and also when doubled, but stays
    // inside a word, as in "Dux2field". Runs of hyphens shrink to one, with the spaces around them
    // removed. Letters outside ASCII keep their case yet count as part of the word, so the "SA"
    // after one becomes "sa". Bytes that are not valid UTF-8 are dropped.
    const FCase Cases[] = {
        {"/c/lake.ux2", "  lakeside  ", "Lakeside"},
        {"/c/Old Town.ux2", "OLD TOWN", "Old Town"},
        {"/c/city.ux2.ux2", "", "City"},
        {"/c/fallback.ux2", "***", "Fallback"},
        {"/c/x.ux2", "Metro UX2", "Metro"},
        {"/c/x.ux2", "Metro.Ux2", "Metro"},
        {"/c/x.ux2", "Dux2field", "Dux2field"},
        {"/c/x.ux2", "rock--n--roll", "Rock-N-Roll"},
        {"/c/x.ux2", "-east-", "East"},
        {"/c/___.ux2", "", ""},
        {"/c/x.ux2", "l'anse", "L'anse"},
        {"/c/x.ux2", "l\u2019anse", "L\u2019anse"},
        {"/c/x.ux2", "green_hill  city", "Green Hill City"},
        {"C:\\cities\\HARBOR.UX2", "", "Harbor"},
        {"/c/x.ux2", "north - side", "North-Side"},
        {"/c/x.ux2", "\u00e4rla \u00c5SA", "\u00e4rla \u00c5sa"},
        {"/c/x.ux2", "K\u00f8benhavn \u4e1c\u4eac", "K\u00f8benhavn \u4e1c\u4eac"},
        {"/c/\xFF\xFE"
         "city.ux2",
         "", "City"},
    };
    for (const FCase& Case : Cases)
    {
        // Many cases share the path /c/x.ux2, so a failure is traced with both inputs.
        SCOPED_TRACE(std::string(Case.Path) + " / " + Case.Stored);
        EXPECT_EQ(MakeCityDisplayName(Case.Path, Case.Stored), Case.Expected);
    }
}

TEST(CityDisplayNameTest, ReadsTheStoredNameOnlyFromASmallParsableFileWithCnam)
{
    const FTemporaryFolder Folder;
    FCityFileWriter Named;
    Named.CityName = "  lakeside  ";
    ASSERT_TRUE(Named.SaveToFile(Folder.File("lake.ux2")));
    // The spaces are still there, because trimming is left to MakeCityDisplayName.
    EXPECT_EQ(ReadCityNameFromFile(Folder.File("lake.ux2")), "  lakeside  ");

    FCityFileWriter Unnamed;
    Unnamed.bWriteCityName = false;
    ASSERT_TRUE(Unnamed.SaveToFile(Folder.File("city.ux2.ux2")));
    EXPECT_EQ(ReadCityNameFromFile(Folder.File("city.ux2.ux2")), "")
        << "no CNAM chunk: the reader's fallback is not used";

    // A CNAM without a printable name reads as the reader's upper-case file name.
    FCityFileWriter Unprintable;
    // The reader then supplies "OLD TOWN", and the display name step turns it into "Old Town".
    Unprintable.CityName = "\x01";
    ASSERT_TRUE(Unprintable.SaveToFile(Folder.File("Old Town.ux2")));
    EXPECT_EQ(MakeCityDisplayName(Folder.File("Old Town.ux2"), ReadCityNameFromFile(Folder.File("Old Town.ux2"))),
              "Old Town");

    Folder.WriteFile("broken.ux2", "FORM");
    EXPECT_EQ(ReadCityNameFromFile(Folder.File("broken.ux2")), "");
    EXPECT_EQ(ReadCityNameFromFile(Folder.File("missing.ux2")), "");

    // A parsable city grown past the cap with chunks of its own is not loaded for its name.
    std::vector<uint8> Varied(2700u * 1024);
    // Neighbouring bytes always differ, as 7 is not a multiple of 251, so run-length storage finds
    // no runs to shorten. Two chunks of 2700 KiB make 5400 KiB, which is above the 5120 KiB
    // asserted below.
    for (std::size_t Index = 0; Index < Varied.size(); ++Index)
    {
        Varied[Index] = static_cast<uint8>(Index * 7 % 251);
    }
    std::vector<FCityFileWriter::FChunk> Chunks = Named.MakeChunks();
    Chunks.push_back({"JNK1", Varied, FCityFileWriter::EChunkStorage::RunLength});
    Chunks.push_back({"JNK2", Varied, FCityFileWriter::EChunkStorage::RunLength});
    const std::vector<uint8> Large = FCityFileWriter::Assemble(Chunks);
    ASSERT_GT(Large.size(), 5u * 1024 * 1024);
    FCityFileData Parsed;
    std::string Error;
    // Parsing the bytes first proves that the file is valid, so the empty name below comes from
    // its size and not from damage.
    ASSERT_TRUE(FCityFileData::ParseBytes(Large, "large.ux2", Parsed, Error)) << Error;
    ASSERT_TRUE(FFileHelper::SaveArrayToFile(Large, Folder.File("large.ux2")));
    EXPECT_EQ(ReadCityNameFromFile(Folder.File("large.ux2")), "");
    EXPECT_EQ(MakeCityDisplayName(Folder.File("large.ux2"), ReadCityNameFromFile(Folder.File("large.ux2"))), "Large");
}
