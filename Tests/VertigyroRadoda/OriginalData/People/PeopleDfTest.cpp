/*
 * Builds DF files in memory, parses them into a set of behavior programs keyed by id, and checks
 * either the decoded instructions or the exact error text. The parser tests pass bytes directly,
 * while the last test writes a file, finds it under a root folder and reads it from the path
 * found. Results come back through a program set and an error string that the caller supplies.
 */
#include "OriginalData/People/PeopleDf.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/DfFileWriter.h"

#include <gtest/gtest.h>

namespace
{
// The extra byte after the last instruction makes the payload longer than its records need, so a
// parser must go by the declared count and not by the payload's length. The failure test cuts this
// same payload short.
std::vector<uint8> ThreeInstructionsWithTrailingByte()
{
    std::vector<uint8> Payload = FDfFileWriter::BehaviorProgram(
        {{0x0102, 1, 0xFE, {1, 2, 3, 0xFFFF}}, {7, 2, 0xFD, {}}, {9, 0xFF, 0xFF, {4, 5, 6, 7}}});
    Payload.push_back(0xAB);
    return Payload;
}
} // namespace

TEST(PeopleDfTest, ReadsProgramsByIdWithTheirInstructions)
{
    FDfFileWriter Writer;
    Writer.Add("BHAV", 0x8001, "walk", ThreeInstructionsWithTrailingByte());
    Writer.Add("BHAV", 5, "skipped", {1});
    // Both programs use id 6 but differ in name and instruction count, 1 against 2, so the checks
    // below can tell a full replacement from a merge.
    Writer.Add("BHAV", 6, "old", FDfFileWriter::BehaviorProgram({{1, 0, 0, {}}}));
    Writer.Add("BHAV", 6, "new", FDfFileWriter::BehaviorProgram({{2, 0, 0, {}}, {3, 0, 0, {}}}));
    FBehaviorProgramSet Programs;
    std::string Error;
    ASSERT_TRUE(ParsePeopleDf(Writer.Build(), Programs, Error)) << Error;
    // Of the four chunks added, the one-byte payload is dropped and the two with id 6 share one
    // entry, which leaves 2.
    ASSERT_EQ(Programs.size(), 2u) << "a payload under 2 bytes is skipped";

    const FBehaviorProgram& Walk = Programs.at(0x8001);
    EXPECT_EQ(Walk.Id, 0x8001) << "the id reads unsigned";
    EXPECT_EQ(Walk.Name, "walk");
    ASSERT_EQ(Walk.Instructions.size(), 3u) << "the trailing byte is ignored";
    EXPECT_EQ(Walk.Instructions[0].Opcode, 0x0102);
    EXPECT_EQ(Walk.Instructions[0].TrueTarget, 1);
    EXPECT_EQ(Walk.Instructions[0].FalseTarget, 0xFE);
    EXPECT_EQ(Walk.Instructions[0].Operands, (std::array<uint16, 4>{1, 2, 3, 0xFFFF}));
    EXPECT_EQ(Walk.Instructions[2].Operands, (std::array<uint16, 4>{4, 5, 6, 7}));

    EXPECT_EQ(Programs.at(6).Name, "new") << "a later id replaces an earlier one";
    EXPECT_EQ(Programs.at(6).Instructions.size(), 2u);
}

TEST(PeopleDfTest, FailsWithTheMessageOfTheFault)
{
    std::vector<uint8> Short = ThreeInstructionsWithTrailingByte();
    // This cuts past the trailing byte and into the last instruction while the count still says 3.
    Short.resize(37);
    FDfFileWriter Declares;
    Declares.Add("BHAV", 1, "short", Short);
    FDfFileWriter OneByte;
    // A BHAV section exists here but its only payload is too short to use, so the message differs
    // from that of a file with no BHAV section at all.
    OneByte.Add("BHAV", 1, "tiny", {3});
    FDfFileWriter NoPrograms;
    NoPrograms.Add("BODC", 1, "figure", {});
    FDfFileWriter BadChunk;
    // The offset is overwritten to point far beyond the end of this small file.
    BadChunk.Add("BHAV", 1, "lost", {}).DataOffset = 0x100000;

    const std::pair<std::vector<uint8>, const char*> Cases[] = {
        {Declares.Build(), "BHAV short declares 3 records but chunk is 37 bytes."},
        {OneByte.Build(), "people.df contained no behavior programs."},
        {NoPrograms.Build(), "No BHAV section found (is this people.df?)."},
        {BadChunk.Build(), "Chunk for lost out of range."},
        {std::vector<uint8>(8, 0), "File too small for a DF header."},
    };
    for (const auto& [Bytes, Message] : Cases)
    {
        // The set starts with one entry, so finding it empty afterwards proves that a failed parse
        // clears old contents.
        FBehaviorProgramSet Programs{{1, FBehaviorProgram()}};
        std::string Error;
        EXPECT_FALSE(ParsePeopleDf(Bytes, Programs, Error));
        EXPECT_EQ(Error, Message);
        EXPECT_TRUE(Programs.empty()) << Message;
    }
}

TEST(PeopleDfTest, FindsAndReadsTheFileUnderARoot)
{
    FTemporaryFolder Folder;
    // With no matching file under the root, the search gives an empty path and not an error.
    EXPECT_EQ(FindPeopleDfPath(Folder.Path()), "");
    FDfFileWriter Writer;
    Writer.Add("BHAV", 1, "p", FDfFileWriter::BehaviorProgram({{1, 0, 0, {}}}));
    Folder.WriteBytes("x/PEOPLE.DF", Writer.Build());
    const std::string Path = FindPeopleDfPath(Folder.Path());
    EXPECT_EQ(Path, Folder.File("x/PEOPLE.DF")) << "found ignoring case, as spelt on disk";

    FBehaviorProgramSet Programs;
    std::string Error;
    ASSERT_TRUE(ReadPeopleDf(Path, Programs, Error)) << Error;
    EXPECT_EQ(Programs.size(), 1u);
    EXPECT_FALSE(ReadPeopleDf(Folder.File("X/none.df"), Programs, Error));
    EXPECT_EQ(Error, "Failed to read '" + Folder.File("X/none.df") + "'.");
}
