/*
 * Writes DF resource containers in memory with FDfFileWriter, parses them and compares the result
 * with what was put in. Parse reads the directory with its types, resources and names;
 * GetResourcePayload and GetRecordArray then take the same bytes again and follow a resource's
 * offset to its block. A faulty block therefore shows only when its payload is asked for, not
 * while parsing. Many of the inputs are one base container with a single field or byte changed.
 */
#include "OriginalData/Install/DfResourceFile.h"

#include "Fixtures/Writers/Files/DfFileWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Base container for most tests. The ids 300 and 7 are out of order, which shows that resources
// stay in the order of the file, and "run" has an empty payload.
FDfFileWriter MakeTwoTypeWriter()
{
    FDfFileWriter Writer;
    Writer.Add("BHAV", 300, "walk", {1, 2, 3}).Attributes = 0x31;
    Writer.Add("BHAV", 7, "run", {});
    Writer.Add("STR#", 1, "text", {9});
    return Writer;
}

// One input and its outcome. MakeBytes runs only when its case is reached, so a table entry can
// hold the steps that damage the bytes.
struct FParseCase
{
    const char* Name;
    std::function<std::vector<uint8>()> MakeBytes;
    const char* ExpectedError; // null: parses
};
} // namespace

TEST(DfResourceFileTest, ReadsTypesResourcesAndPayloads)
{
    FDfFileWriter Writer = MakeTwoTypeWriter();
    FDfFileWriter::FLayout Layout;
    const std::vector<uint8> Bytes = Writer.Build(&Layout);
    FDfResourceFile File;
    std::string Error;
    ASSERT_TRUE(FDfResourceFile::Parse(Bytes, File, Error)) << Error;
    // The data follows a 32-byte header, which is also why 31 bytes are too small.
    EXPECT_EQ(File.DataSectionOffset, 32u);
    ASSERT_EQ(File.Types.size(), 2u);
    const FDfResourceType* const Programs = File.FindType("bhav");
    ASSERT_NE(Programs, nullptr) << "type lookup ignores case";
    ASSERT_EQ(Programs->Resources.size(), 2u);
    const FDfResource& Walk = Programs->Resources[0];
    EXPECT_EQ(Walk.Id, 300);
    EXPECT_EQ(Walk.Name, "walk");
    EXPECT_EQ(Walk.Attributes, 0x31);
    // DataOffset counts from the data section but the layout counts from the start of the file,
    // hence the 32 taken off.
    EXPECT_EQ(Walk.DataOffset, Layout.DataBlocks[0][0] - 32);
    EXPECT_EQ(Programs->Resources[1].Name, "run");

    int64 Payload = 0;
    uint32 Length = 0;
    ASSERT_TRUE(FDfResourceFile::GetResourcePayload(Bytes, File, Walk, Payload, Length, Error)) << Error;
    // A block opens with its 4-byte length, which is not part of the payload: Length is 3 for the
    // bytes 1, 2, 3.
    EXPECT_EQ(Payload, Layout.DataBlocks[0][0] + 4);
    EXPECT_EQ(Length, 3u);
    EXPECT_EQ(Bytes[Payload], 1);
    EXPECT_EQ(File.FindType("str#")->Resources[0].Id, 1);
    EXPECT_EQ(File.FindType("ARCP"), nullptr);

    // The container written in lower case is found in upper case.
    FDfFileWriter Lower;
    Lower.Add("bhav", 1, "x", {});
    ASSERT_TRUE(FDfResourceFile::Parse(Lower.Build(), File, Error)) << Error;
    EXPECT_NE(File.FindType("BHAV"), nullptr);
}

TEST(DfResourceFileTest, ParsesOrFailsWithTheMessageOfTheFirstFault)
{
    const FParseCase Cases[] = {
        {"count field 0 is one resource",
         []
         {
             // The count is stored as one less than the number of resources, so a field of 0 must
             // not be read as an empty type.
             FDfFileWriter Writer;
             Writer.Add("BHAV", 1, "one", {5});
             return Writer.Build();
         },
         nullptr},
        {"ends exactly at the name list",
         []
         {
             FDfFileWriter::FLayout Layout;
             std::vector<uint8> Bytes = MakeTwoTypeWriter().Build(&Layout);
             // Only the names are cut off here, and that is accepted; one byte less is an error in
             // the next case.
             Bytes.resize(static_cast<std::size_t>(Layout.NameListStart));
             return Bytes;
         },
         nullptr},
        {"one byte short of the name list",
         []
         {
             FDfFileWriter::FLayout Layout;
             std::vector<uint8> Bytes = MakeTwoTypeWriter().Build(&Layout);
             Bytes.resize(static_cast<std::size_t>(Layout.NameListStart - 1));
             return Bytes;
         },
         "DF string table out of range."},
        {"too small", [] { return std::vector<uint8>(31, 0); }, "File too small for a DF header."},
        {"directory beyond the file",
         []
         {
             std::vector<uint8> Bytes = MakeTwoTypeWriter().Build();
             // Byte 4 is the highest byte of the big-endian directory offset, so 0x7F moves the
             // directory to 0x7F000000 or beyond.
             Bytes[4] = 0x7F;
             return Bytes;
         },
         "DF directory header out of range."},
        {"directory length below 30",
         []
         {
             FDfFileWriter Writer = MakeTwoTypeWriter();
             Writer.DirectoryLengthField = 29;
             return Writer.Build();
         },
         "DF directory header out of range."},
        {"type entries past the end",
         []
         {
             FDfFileWriter Writer = MakeTwoTypeWriter();
             Writer.TypeCountField = 0xFFFF;
             return Writer.Build();
         },
         "DF section table out of range."},
        {"reference list past the end",
         []
         {
             FDfFileWriter Writer = MakeTwoTypeWriter();
             // Types[1] is STR#, and the message has to name the type whose list lies outside.
             Writer.Types[1].ReferenceListOffset = 0xFFF0;
             return Writer.Build();
         },
         "DF node entry out of range in section STR#."},
    };
    for (const FParseCase& Case : Cases)
    {
        FDfResourceFile File;
        // A mark that differs from the usual offset of 32. Finding it afterwards shows that a
        // failed parse wrote nothing into File.
        File.DataSectionOffset = 77;
        std::string Error;
        const bool bParsed = FDfResourceFile::Parse(Case.MakeBytes(), File, Error);
        if (!Case.ExpectedError)
        {
            EXPECT_TRUE(bParsed) << Case.Name << ": " << Error;
            continue;
        }
        EXPECT_FALSE(bParsed) << Case.Name;
        EXPECT_EQ(Error, Case.ExpectedError) << Case.Name;
        EXPECT_EQ(File.DataSectionOffset, 77u) << Case.Name << ": no partial data";
        EXPECT_TRUE(File.Types.empty()) << Case.Name;
    }
}

TEST(DfResourceFileTest, NamesOutsideTheFileReadEmpty)
{
    FDfFileWriter::FLayout Layout;
    std::vector<uint8> Bytes = MakeTwoTypeWriter().Build(&Layout);
    Bytes.resize(static_cast<std::size_t>(Layout.NameListStart));
    FDfResourceFile File;
    std::string Error;
    ASSERT_TRUE(FDfResourceFile::Parse(Bytes, File, Error)) << Error;
    EXPECT_EQ(File.FindType("BHAV")->Resources.size(), 2u);
    EXPECT_EQ(File.FindType("BHAV")->Resources[0].Name, "");

    FDfFileWriter Writer = MakeTwoTypeWriter();
    // Sends the name of "run" past the end of the file. That costs the resource only its name, and
    // its id 7 is still read.
    Writer.Types[0].Resources[1].NameOffset = 60000;
    ASSERT_TRUE(FDfResourceFile::Parse(Writer.Build(), File, Error)) << Error;
    ASSERT_EQ(File.FindType("BHAV")->Resources.size(), 2u);
    EXPECT_EQ(File.FindType("BHAV")->Resources[1].Name, "");
    EXPECT_EQ(File.FindType("BHAV")->Resources[1].Id, 7);
}

TEST(DfResourceFileTest, ATypeListedTwiceKeepsItsLastEntry)
{
    FDfFileWriter Writer;
    Writer.Add("BHAV", 1, "first", {});
    FDfFileWriter::FResource Second;
    Second.Id = 2;
    Second.Name = "second";
    // Opens a second entry for the type instead of adding to the first. Since case is ignored,
    // "bhav" takes the place of "BHAV" with its whole resource list, and the two lists are not
    // joined.
    Writer.AddTypeEntry("bhav").Resources.push_back(Second);
    FDfResourceFile File;
    std::string Error;
    ASSERT_TRUE(FDfResourceFile::Parse(Writer.Build(), File, Error)) << Error;
    ASSERT_EQ(File.Types.size(), 1u);
    ASSERT_EQ(File.FindType("BHAV")->Resources.size(), 1u);
    EXPECT_EQ(File.FindType("BHAV")->Resources[0].Name, "second");
}

TEST(DfResourceFileTest, ChecksPayloadsAndRecordArrays)
{
    // A 12-byte array header and 1 x 12 records of 40 bytes make 492.
    std::vector<uint8> Exact = FDfFileWriter::RecordArray(40, 1, 12, std::vector<uint8>(480, 0));
    ASSERT_EQ(Exact.size(), 492u);
    std::vector<uint8> Long = Exact;
    Long.push_back(0);
    FDfFileWriter Writer;
    Writer.Add("ARCP", 1, "exact", Exact);
    Writer.Add("ARCP", 2, "long", Long);
    Writer.Add("ARCP", 3, "tiny", {0, 40, 0, 1, 0, 0, 0});
    // This offset puts even the length field outside the file. The next resource has a readable
    // length, but it claims 1000 bytes where two were stored.
    Writer.Add("ARCP", 4, "lengthless", {}).DataOffset = 0xFFFFFF;
    Writer.Add("ARCP", 5, "overlong", {1, 2}).LengthField = 1000;
    const std::vector<uint8> Bytes = Writer.Build();
    FDfResourceFile File;
    std::string Error;
    ASSERT_TRUE(FDfResourceFile::Parse(Bytes, File, Error)) << Error;
    const std::vector<FDfResource>& Resources = File.FindType("ARCP")->Resources;

    int32 Rows = 0;
    int32 Columns = 0;
    int64 Records = 0;
    ASSERT_TRUE(FDfResourceFile::GetRecordArray(Bytes, File, Resources[0], 40, Rows, Columns, Records, Error)) << Error;
    EXPECT_EQ(Rows, 1);
    EXPECT_EQ(Columns, 12);
    // Counted from the start of the file: the 32-byte header, the block's offset, its 4-byte
    // length and the 12-byte array header.
    EXPECT_EQ(Records, 32 + Resources[0].DataOffset + 4 + 8 + 4);

    // The numbers index Resources in the order of adding. One byte too many is refused like any
    // other mismatch, and the seven bytes of "tiny" cannot hold the array header.
    const std::pair<int32, const char*> Failures[] = {
        {1, "Record array long has recSize=40 rows=1 cols=12 len=493 (expected recSize=40 len=492)."},
        {2, "Chunk tiny too small for a record array."},
        {3, "Chunk for lengthless out of range."},
        {4, "Chunk payload for overlong out of range."},
    };
    for (const auto& [Index, Message] : Failures)
    {
        EXPECT_FALSE(FDfResourceFile::GetRecordArray(Bytes, File, Resources[Index], 40, Rows, Columns, Records, Error));
        EXPECT_EQ(Error, Message);
    }
    // The expected length comes from the stored record size, 12 + 12 x 40 = 492, and not from the
    // 8 asked for, which would give 108. Only the record size is at odds here.
    EXPECT_FALSE(FDfResourceFile::GetRecordArray(Bytes, File, Resources[0], 8, Rows, Columns, Records, Error));
    EXPECT_EQ(Error, "Record array exact has recSize=40 rows=1 cols=12 len=492 (expected recSize=8 len=492).");
}
