/*
 * Loads and saves whole files in a temporary folder on the real file system, checking contents,
 * error texts and what is left on disk. Loads cover spelling differences, refused file types, size
 * limits and text with byte order marks. Saves cover folder creation, replacement and failure part
 * way, where FScopedWriteFailure injects the fault and FolderContents shows that no extra file
 * remains. Error messages are compared in full, so changing their wording means changing these
 * tests.
 */
#include "Core/Files/FileHelper.h"

#include "Core/Files/FileManager.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Makes the saves inside one scope fail after a number of bytes.
class FScopedWriteFailure
{
public:
    // Sets a static that saves consult, so it affects more than one helper call until the scope
    // ends. Do not nest these scopes: the destructor switches the injection off with -1 instead of
    // restoring an earlier value.
    explicit FScopedWriteFailure(const int64 AfterBytes) { FFileHelper::TestFailWriteAfterBytes = AfterBytes; }
    ~FScopedWriteFailure() { FFileHelper::TestFailWriteAfterBytes = -1; }
};

// Lists files and folders alike, so a leftover temporary file would appear. Callers compare the
// result in order and rely on FindFiles returning sorted names.
std::vector<std::string> FolderContents(const std::string& Folder)
{
    std::vector<std::string> Names;
    IFileManager::Get().FindFiles(Names, Folder + "/*", true, true);
    return Names;
}
} // namespace

TEST(FileHelper, LoadsThroughCaseInsensitivePaths)
{
    const FTemporaryFolder Folder;
    Folder.WriteBytes("Data/Blob.BIN", {0, 1, 255});
    std::vector<uint8> Bytes;
    std::string Error;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, Folder.File("data/blob.bin"), &Error)) << Error;
    EXPECT_EQ(Bytes, (std::vector<uint8>{0, 1, 255}));

    Folder.WriteFile("Empty.txt", "");
    // The old text shows that loading an empty file succeeds and clears the output.
    std::string Text = "stale";
    EXPECT_TRUE(FFileHelper::LoadFileToString(Text, Folder.File("empty.TXT")));
    EXPECT_EQ(Text, "");
}

TEST(FileHelper, RefusesWhatIsNotASmallRegularFile)
{
    const FTemporaryFolder Folder;
    Folder.WriteFile("Big.dat", std::string(100, 'x'));
    Folder.MakeFolder("Sub");
    // An ordinary blocking open of a FIFO for reading waits for a writer, and there is none here,
    // so the load must refuse it without getting stuck.
    ASSERT_EQ(mkfifo(Folder.File("pipe").c_str(), 0600), 0);

    struct FCase
    {
        std::string Path;
        int64 MaxBytes;
        std::string ExpectedError;
    };
    // The messages quote the path as the caller spelled it, such as big.dat, although the file on
    // disk is Big.dat.
    const FCase Cases[] = {
        {Folder.File("sub"), 1000, "Cannot load '" + Folder.File("sub") + "': it is a directory, not a regular file"},
        {Folder.File("pipe"), 1000,
         "Cannot load '" + Folder.File("pipe") + "': it is a special file, not a regular file"},
        {Folder.File("big.dat"), 99,
         "Cannot load '" + Folder.File("big.dat") + "': 100 bytes is above the limit of 99 bytes"},
        {Folder.File("none.txt"), 1000, "Cannot open '" + Folder.File("none.txt") + "': No such file or directory"},
    };
    for (const FCase& Case : Cases)
    {
        // Starts with one byte so that the emptiness check proves a failed load clears the output.
        std::vector<uint8> Bytes{1};
        std::string Error;
        EXPECT_FALSE(FFileHelper::LoadFileToArray(Bytes, Case.Path, &Error, Case.MaxBytes)) << Case.Path;
        EXPECT_EQ(Error, Case.ExpectedError);
        EXPECT_TRUE(Bytes.empty());
    }
    std::vector<uint8> Bytes;
    // The limit is inclusive: 100 bytes pass with a limit of 100 and were refused with 99. A null
    // error pointer is accepted.
    EXPECT_TRUE(FFileHelper::LoadFileToArray(Bytes, Folder.File("big.dat"), nullptr, 100));
}

TEST(FileHelper, DecodesByteOrderMarks)
{
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Bytes;
        std::string Expected;
    };
    // Marked text comes out as UTF-8 without its mark. The little-endian case holds a surrogate
    // pair, which becomes one four-byte sequence; the odd-length case ends in half a UTF-16 unit,
    // which is dropped. Unmarked bytes, including the line ending, pass through unchanged.
    const FCase Cases[] = {
        {"utf8 bom", {0xEF, 0xBB, 0xBF, 'H', 0xC3, 0xA9}, "H\xC3\xA9"},
        {"utf16 le", {0xFF, 0xFE, 'H', 0, 0xE9, 0, 0x3D, 0xD8, 0x81, 0xDE}, "H\xC3\xA9\xF0\x9F\x9A\x81"},
        {"utf16 be odd", {0xFE, 0xFF, 0, 'H', 0, 0xE9, 0x41}, "H\xC3\xA9"},
        {"no bom", {'a', 0xC3, 0xA9, '\r', '\n'}, "a\xC3\xA9\r\n"},
        {"bom only", {0xFF, 0xFE}, ""},
    };
    const FTemporaryFolder Folder;
    for (const FCase& Case : Cases)
    {
        Folder.WriteBytes("text.txt", Case.Bytes);
        std::string Text;
        EXPECT_TRUE(FFileHelper::LoadFileToString(Text, Folder.File("text.txt")));
        EXPECT_EQ(Text, Case.Expected) << Case.Name;
    }

    // Both line endings split, the blank line between b and c is kept, and the final newline does
    // not add an empty entry.
    Folder.WriteBytes("lines.txt", {0xEF, 0xBB, 0xBF, 'a', '\r', '\n', 'b', '\n', '\n', 'c', '\n'});
    std::vector<std::string> Lines;
    EXPECT_TRUE(FFileHelper::LoadFileToStringArray(Lines, Folder.File("lines.txt")));
    EXPECT_EQ(Lines, (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(FileHelper, SavesCreateFoldersAndReplaceWholeFiles)
{
    const FTemporaryFolder Folder;
    Folder.MakeFolder("Saved");
    std::string Error;
    // The existing Saved folder is reused despite the lower-case request, while the missing Deep
    // and Er are created as spelled.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("first", Folder.File("saved/Deep/Er/user.ini"), &Error)) << Error;
    EXPECT_EQ(Folder.ReadFile("Saved/Deep/Er/user.ini"), "first");
    ASSERT_TRUE(FFileHelper::SaveArrayToFile({'2', 'n', 'd'}, Folder.File("SAVED/deep/er/USER.INI"), &Error));
    EXPECT_EQ(Folder.ReadFile("Saved/Deep/Er/user.ini"), "2nd");
    // A single entry shows that the second save replaced the file under its first spelling and
    // left no temporary file.
    EXPECT_EQ(FolderContents(Folder.File("Saved/Deep/Er")), (std::vector<std::string>{"user.ini"}));
}

TEST(FileHelper, FailedSaveLeavesTheOldFileWhole)
{
    const FTemporaryFolder Folder;
    Folder.WriteFile("Slot.sav", "old contents");
    const std::string Target = Folder.File("Slot.sav");
    // Fails once before the first byte and once after part of the data, since a partial write is
    // the case that could damage the old file.
    for (const int64 FailAfter : {int64{0}, int64{5}})
    {
        // Ends with each pass, so the save to Blocked.sav further down fails for its own reason
        // and not through the injection.
        const FScopedWriteFailure Failure(FailAfter);
        std::string Error;
        EXPECT_FALSE(FFileHelper::SaveStringToFile("new and much longer contents", Target, &Error));
        EXPECT_EQ(Error, "Cannot write '" + Target + "': No space left on device (injected)");
        EXPECT_EQ(Folder.ReadFile("Slot.sav"), "old contents");
        EXPECT_EQ(FolderContents(Folder.Path()), (std::vector<std::string>{"Slot.sav"}));
    }

    // A directory in the way cannot be replaced; the temporary file goes too.
    Folder.MakeFolder("Blocked.sav");
    std::string Error;
    EXPECT_FALSE(FFileHelper::SaveStringToFile("x", Folder.File("Blocked.sav"), &Error));
    EXPECT_EQ(Error, "Cannot replace '" + Folder.File("Blocked.sav") + "': Is a directory");
    EXPECT_EQ(FolderContents(Folder.Path()), (std::vector<std::string>{"Blocked.sav", "Slot.sav"}));
}
