/*
 * Exercises the search for the original game's data folder against a throwaway directory tree. A
 * fixture points VERTIGYRO_PROJECT_DIR at Work/Game, the candidate paths derive from that, and a
 * test makes just the folders it needs before calling the lookup functions. Real directories and
 * files decide most results, so the order in which a test creates them is part of what it proves.
 * Later tests cover the placeholder file left for the player and the message shown when no usable
 * root is found.
 */
#include "OriginalData/Install/OriginalDataRoots.h"

#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
// The project sits two levels down so that every candidate, "../../Reference" included, stays
// inside the temporary folder.
class OriginalDataRootsTest : public testing::Test
{
protected:
    FTemporaryFolder Folder;
    // Must stay declared after Folder: members are initialised in declaration order, and this
    // initialiser already calls Folder.File.
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game")};

    std::string DefaultFolder() const { return Folder.File("Work/Vertigyro"); }
    std::string PlaceholderFile() const { return DefaultFolder() + "/PLACE ORIGINAL in Vertigyro FOLDER.txt"; }

    // Tests pick entries by index, so the order is part of the contract. Index 0 lies beside the
    // project, 1 to 3 lie inside it, and 4 and 5 are reached through "../Reference" and
    // "../../Reference".
    std::vector<std::string> ExpectedCandidates() const
    {
        return {
            Folder.File("Work/Vertigyro"),
            Folder.File("Work/Game/Vertigyro"),
            Folder.File("Work/Game/Content/OriginalGame"),
            Folder.File("Work/Game/Reference/VertigyroOriginalGame"),
            Folder.File("Work/Reference/VertigyroOriginalGame"),
            Folder.File("Reference/VertigyroOriginalGame"),
        };
    }

    void SetUp() override
    {
        // Neither folder is a candidate, so a test starts with a real project folder but no root
        // to find.
        Folder.MakeFolder("Work/Game/Content");
        Folder.MakeFolder("Work/Game/Config");
    }
};

// Compared as a whole string, so the \r\n line ends and the single backslashes after the folder
// names must match exactly.
constexpr const char* WrittenInstructionText =
    "Put the contents of your original Vertigyro install in THIS folder\r\n"
    "- bmp\\, cities\\, geo\\, sound\\, tweak\\ and x\\, not the folder itself.\r\n"
    "\r\n"
    "Official project builds include the required data automatically. If you see this,\r\n"
    "the package was built without it or the Vertigyro folder was removed.\r\n";
} // namespace

TEST_F(OriginalDataRootsTest, ListsTheSixCandidatesInOrder)
{
    // The stale entry shows that the list is replaced and not appended to.
    std::vector<std::string> Candidates = {"stale"};
    GetOriginalGameRootCandidates(Candidates);
    EXPECT_EQ(Candidates, ExpectedCandidates());
    EXPECT_EQ(GetDefaultOriginalGameFolder(), DefaultFolder());
    EXPECT_EQ(FindOriginalGameRoot(), "");
}

TEST_F(OriginalDataRootsTest, NeedsOneMarkerFolderToBeValid)
{
    // One marker is enough, and upper case TWEAK shows that letter case is ignored.
    Folder.MakeFolder("OnlyTweak/TWEAK");
    Folder.MakeFolder("SoundAndX/sound");
    // Neither sound nor x counts as a marker, so the two together still leave the root invalid.
    Folder.MakeFolder("SoundAndX/x");
    Folder.WriteFile("CitiesFile/cities", "a file, not a folder");
    Folder.MakeFolder("AllLower/geo");

    EXPECT_TRUE(IsValidOriginalGameRoot(Folder.File("OnlyTweak")));
    EXPECT_TRUE(IsValidOriginalGameRoot(Folder.File("AllLower")));
    EXPECT_FALSE(IsValidOriginalGameRoot(Folder.File("SoundAndX")));
    EXPECT_FALSE(IsValidOriginalGameRoot(Folder.File("CitiesFile")));
    EXPECT_FALSE(IsValidOriginalGameRoot(Folder.File("Missing")));
}

TEST_F(OriginalDataRootsTest, NeverAcceptsAnEmptyRoot)
{
    // With an empty root, a marker path could shrink to plain "cities" and be looked up in the
    // working directory. That directory is given a cities folder here, so such a lookup would
    // succeed and fail the test.
    Folder.MakeFolder("Cwd/cities");
    const std::filesystem::path Previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(Folder.File("Cwd").c_str()), 0);
    const bool bValid = IsValidOriginalGameRoot("");
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked.
    std::filesystem::current_path(Previous);
    EXPECT_FALSE(bValid);
}

TEST_F(OriginalDataRootsTest, FindsTheFirstUsableCandidate)
{
    // Folders are added from the end of the list towards its start. Each new one must win over
    // those already on disk: index 5, then 3, then 0.
    const std::vector<std::string> Candidates = ExpectedCandidates();
    Folder.MakeFolder("Reference/VertigyroOriginalGame/bmp");
    EXPECT_EQ(FindOriginalGameRoot(), Candidates[5]);

    Folder.MakeFolder("Work/Game/Reference/VertigyroOriginalGame/cities");
    EXPECT_EQ(FindOriginalGameRoot(), Candidates[3]);

    Folder.MakeFolder("Work/Vertigyro/Geo");
    EXPECT_EQ(FindOriginalGameRoot(), Candidates[0]);

    // The predicate alone decides. It says yes on its third call, so index 2 is returned although
    // that folder was not created, and no fourth candidate is asked.
    std::vector<std::string> Asked;
    const std::string Matched = FindOriginalGameRootMatching(
        [&Asked](const std::string& Candidate)
        {
            Asked.push_back(Candidate);
            return Asked.size() == 3;
        });
    EXPECT_EQ(Matched, Candidates[2]);
    EXPECT_EQ(Asked, std::vector<std::string>(Candidates.begin(), Candidates.begin() + 3));
    EXPECT_EQ(FindOriginalGameRootMatching([](const std::string&) { return false; }), "");
}

TEST_F(OriginalDataRootsTest, ResolvesFoldersAndFilesWithoutTheValidityTest)
{
    // Candidate 2 holds only a sound folder and fails the validity test; candidate 4 is a full root.
    Folder.MakeFolder("Work/Game/Vertigyro/sound");
    Folder.MakeFolder("Work/Game/Reference/VertigyroOriginalGame/sound");
    Folder.MakeFolder("Work/Game/Reference/VertigyroOriginalGame/cities");
    Folder.WriteFile("Work/Game/Reference/VertigyroOriginalGame/tweak/career.twk", "[Career]\n");

    EXPECT_EQ(FindOriginalGameRoot(), Folder.File("Work/Game/Reference/VertigyroOriginalGame"));
    // The lookup goes candidate by candidate for the named folder itself, so sound comes from a
    // root that FindOriginalGameRoot has just passed over.
    EXPECT_EQ(ResolveOriginalGameFolder("sound"), Folder.File("Work/Game/Vertigyro/sound"));
    // The trailing slash is dropped from the result. Candidate 2 has no cities folder, so the
    // search moves on to candidate 4.
    EXPECT_EQ(ResolveOriginalGameFolder("cities/"), Folder.File("Work/Game/Reference/VertigyroOriginalGame/cities"));
    EXPECT_EQ(ResolveOriginalGameFolder("geo"), "");

    // A folder that carries the file's name does not count as the file.
    Folder.MakeFolder("Work/Game/Vertigyro/tweak/career.twk");
    // The backslash is accepted as a separator and comes back as a forward slash.
    EXPECT_EQ(ResolveOriginalGameFile("tweak\\career.twk"),
              Folder.File("Work/Game/Reference/VertigyroOriginalGame/tweak/career.twk"));
    EXPECT_EQ(ResolveOriginalGameFile("tweak/heli.twk"), "");
}

TEST_F(OriginalDataRootsTest, WritesThePlaceholderOnce)
{
    // SetUp leaves Work/Vertigyro out, so this call has to create the folder as well as the file.
    EnsureOriginalGamePlaceholder();
    EXPECT_EQ(Folder.ReadFile("Work/Vertigyro/PLACE ORIGINAL in Vertigyro FOLDER.txt"), WrittenInstructionText);

    Folder.WriteFile("Work/Vertigyro/PLACE ORIGINAL in Vertigyro FOLDER.txt", "edited by the player");
    EnsureOriginalGamePlaceholder();
    EXPECT_EQ(Folder.ReadFile("Work/Vertigyro/PLACE ORIGINAL in Vertigyro FOLDER.txt"), "edited by the player");
    // A count of 1 shows that the second call left no extra file beside the first. The empty
    // braces stand for the end iterator.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DefaultFolder()), {}), 1);
}

TEST_F(OriginalDataRootsTest, CopiesThePreparedPlaceholderWhenShipped)
{
    // Content/Vertigyro is not on the candidate list, so this file does not count as a root. Its
    // text is used in place of the built-in instructions.
    Folder.WriteFile("Work/Game/Content/Vertigyro/PLACE ORIGINAL in Vertigyro FOLDER.txt", "prepared text");
    EnsureOriginalGamePlaceholder();
    EXPECT_EQ(Folder.ReadFile("Work/Vertigyro/PLACE ORIGINAL in Vertigyro FOLDER.txt"), "prepared text");
}

TEST_F(OriginalDataRootsTest, WritesNoPlaceholderWhenARootExists)
{
    // A single marker in the last candidate is enough to stop the call before it makes even the
    // default folder.
    Folder.MakeFolder("Reference/VertigyroOriginalGame/tweak");
    EnsureOriginalGamePlaceholder();
    EXPECT_FALSE(std::filesystem::exists(DefaultFolder()));
}

TEST_F(OriginalDataRootsTest, DoesNotWriteThroughALinkAtThePlaceholderPath)
{
    Folder.MakeFolder("Work/Vertigyro");
    // The link's target does not exist, so an ordinary write through it would create Outside.txt.
    // That makes the absence of Outside.txt the proof that nothing was written.
    std::filesystem::create_symlink(Folder.File("Outside.txt"), PlaceholderFile());
    EnsureOriginalGamePlaceholder();
    EXPECT_FALSE(std::filesystem::exists(Folder.File("Outside.txt")));
    EXPECT_TRUE(std::filesystem::is_symlink(PlaceholderFile()));

    // A differently spelt link is what the case-insensitive file manager would write to.
    std::filesystem::remove(PlaceholderFile());
    std::filesystem::create_symlink(Folder.File("Outside.txt"),
                                    DefaultFolder() + "/place original in vertigyro folder.TXT");
    // The exact name is free now, so the link is noticed only if the folder is searched without
    // regard to letter case.
    EnsureOriginalGamePlaceholder();
    EXPECT_FALSE(std::filesystem::exists(Folder.File("Outside.txt")));
}

TEST_F(OriginalDataRootsTest, GivesUpSilentlyWhenTheDefaultFolderCannotBeMade)
{
    // A plain file occupies the folder's path, so the folder cannot be created. The call must
    // return without throwing and leave the file's content alone.
    Folder.WriteFile("Work/Vertigyro", "a file where the folder would go");
    EnsureOriginalGamePlaceholder();
    EXPECT_EQ(Folder.ReadFile("Work/Vertigyro"), "a file where the folder would go");
}

TEST_F(OriginalDataRootsTest, NamesTheDefaultFolderInTheMissingDataMessage)
{
    // A backtick in the path must not be taken as the pattern's escape character.
    const FScopedEnvironmentVariable OddProject("VERTIGYRO_PROJECT_DIR", Folder.File("Odd`{0}/Game"));
    // The default folder is the project's sibling, so Odd`{0}/Game leads to Odd`{0}/Vertigyro. The
    // {0} inside the path must come out as typed and not be filled in again.
    EXPECT_EQ(MakeMissingOriginalGameDataText().ToString(),
              "The original Vertigyro game files have to be in place.\nPut them in:\n" +
                  Folder.File("Odd`{0}/Vertigyro"));
    FText Registered;
    ASSERT_TRUE(FText::FindText("VertigyroOriginalGamePaths", "MissingOriginalGameData", Registered));
    // The registered source is the pattern with {0} still open, not the finished message with a
    // path in it.
    EXPECT_EQ(Registered.BuildSourceString(),
              "The original Vertigyro game files have to be in place.\nPut them in:\n{0}");
}

TEST_F(OriginalDataRootsTest, NamesACopyOneFolderTooDeepInTheMissingDataMessage)
{
    const std::string Missing =
        "The original Vertigyro game files have to be in place.\nPut them in:\n" + DefaultFolder();
    // Here cities sits two levels below the candidate, inside Two/Levels, so Two has no marker of
    // its own and is not reported.
    Folder.MakeFolder("Work/Game/Vertigyro/Two/Levels/cities");
    Folder.WriteFile("Work/Vertigyro/ReadMe.txt", "");
    Folder.MakeFolder("Work/Vertigyro/Empty");
    EXPECT_EQ(FindOriginalGameRootOneFolderTooDeep(), "");
    EXPECT_EQ(MakeMissingOriginalGameDataText().ToString(), Missing);

    Folder.MakeFolder("Work/Vertigyro/Vertigyro Install/CITIES");
    // Two now qualifies as well, but under the second candidate, so the folder found under the
    // first one is still named.
    Folder.MakeFolder("Work/Game/Vertigyro/Two/geo");
    EXPECT_EQ(FindOriginalGameRoot(), "");
    EXPECT_EQ(FindOriginalGameRootOneFolderTooDeep(), DefaultFolder() + "/Vertigyro Install") << "candidate order";
    EXPECT_EQ(MakeMissingOriginalGameDataText().ToString(),
              Missing + "\n\nThey were found one folder too deep, in:\n" + DefaultFolder() +
                  "/Vertigyro Install\nMove what that folder holds up one level.");

    // A usable root is not too deep, whatever it holds.
    Folder.MakeFolder("Work/Vertigyro/bmp");
    // The bmp folder made Work/Vertigyro a root itself, so its subfolders are skipped and the
    // search goes on to the next candidate's Two.
    EXPECT_EQ(FindOriginalGameRootOneFolderTooDeep(), Folder.File("Work/Game/Vertigyro/Two"));
}

TEST_F(OriginalDataRootsTest, ListsTheArtFoldersARootLacks)
{
    Folder.MakeFolder("Install/cities");
    Folder.MakeFolder("Install/BMP");
    Folder.MakeFolder("Install/Geo");
    Folder.WriteFile("Install/x", "a file, not a folder");
    // The answer follows a fixed order, not the order on disk. BMP and Geo count in any letter
    // case, while x is still missing because a file has that name.
    EXPECT_EQ(ListMissingOriginalGameArtFolders(Folder.File("Install")),
              (std::vector<std::string>{"x", "tweak", "sound"}));
    // An empty root lacks the full list, which shows that cities is not among the folders checked.
    EXPECT_EQ(ListMissingOriginalGameArtFolders(""), (std::vector<std::string>{"bmp", "geo", "x", "tweak", "sound"}));
}
