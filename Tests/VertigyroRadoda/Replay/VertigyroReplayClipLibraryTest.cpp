/*
 * Tests saving, listing, opening and deleting replay clips through the replay subsystem, against
 * real files in a temporary folder. The session decides the city key, the key decides the clip
 * folder, and the clip's name gives the file name. Clips get there through SaveClip or PlantClip,
 * and the tests then look at the subsystem's state, its messages and the folder's entries. The
 * subsystem stores the city key once it has worked it out, so the session has to be set up first.
 * Without a career or city file, clips belong to the map and go to map_testmap.
 */
#include "Replay/VertigyroReplaySubsystem.h"

#include "Core/Files/FileManager.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Replay/ReplayTakes.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Game/VertigyroSessionSubsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class VertigyroReplayClipLibraryTest : public testing::Test
{
protected:
    void PlayCareer(int32 City) { UVertigyroSessionSubsystem::Get(World.GameInstance)->StartCareer(City); }

    UVertigyroReplaySubsystem& Replay() { return *UVertigyroReplaySubsystem::Get(World.World); }

    // A recorded take for the subsystem to save.
    void Record()
    {
        // Puts a take straight into the subsystem instead of recording one. The clip's own name
        // list is emptied and the names go into the subsystem's NameTable, so names found in a
        // saved file must have been taken from there.
        Replay().Clip = MakeSmallReplayTake();
        Replay().Clip.Name.clear();
        Replay().Clip.NameTable.clear();
        Replay().NameTable.Assign({"walk", "wave"});
    }

    std::string Folder(const char* City) const { return Temp.File(std::string("Saved/VertigyroReplays/") + City); }

    // Every entry of the folder, hidden temporary files included.
    static std::vector<std::string> Entries(const std::string& Path)
    {
        std::vector<std::string> Names;
        // A folder that does not exist gives an empty list, where iterating over it would throw.
        if (fs::is_directory(Path))
        {
            for (const fs::directory_entry& Entry : fs::directory_iterator(Path))
            {
                Names.push_back(Entry.path().filename().string());
            }
        }
        // Directory order is unspecified, so the names are sorted to let whole lists be compared.
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    // A clip as another player's game wrote it.
    void PlantClip(const std::string& Path, const char* Key, const char* Label, int32 Frames = 8)
    {
        FVertigyroReplayClip Clip = MakeSmallReplayTake();
        Clip.CityKey = Key;
        Clip.CityLabel = Label;
        Clip.FrameCount = Frames;
        fs::create_directories(fs::path(Path).parent_path());
        // WriteBytes gets a path relative to the temporary folder, so that folder's path and the
        // slash after it are cut off. Path must therefore lie inside it.
        Temp.WriteBytes(Path.substr(Temp.Path().size() + 1), WriteReplayClipBytes(Clip));
    }

    // The order matters: SavedDir asks Temp for a path, so Temp must be built first. Destruction
    // runs the other way, so the world goes before the variable and the folder do.
    FTemporaryFolder Temp;
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Temp.File("Saved")};
    FTestWorld World;
};
} // namespace

TEST_F(VertigyroReplayClipLibraryTest, TheCityKeyAndLabelFollowTheSession)
{
    struct FCase
    {
        EVertigyroSessionKind Kind;
        int32 CareerCity;
        const char* CityFile;
        const char* Key;
        const char* Label;
        const char* FolderName;
    };
    // A user city goes by its file name alone, with folders cut off at either kind of slash, and a
    // user session without a file falls back to the map. The key is lower case but leaves Ä as it
    // is, so bÄd Town.UX2 becomes bÄd town.ux2.
    const FCase Cases[] = {
        {EVertigyroSessionKind::Career, 7, "", "career:7", "Career City 7", "career_7"},
        {EVertigyroSessionKind::User, 0, "/games/cities/Bigtown.ux2", "user:bigtown.ux2", "BIGTOWN.UX2",
         "user_bigtown_ux2"},
        {EVertigyroSessionKind::User, 0, "C:\\cities\\bÄd Town.UX2", "user:bÄd town.ux2", "BÄD TOWN.UX2",
         "user_bÄd_town_ux2"},
        {EVertigyroSessionKind::User, 0, "", "map:testmap", "TestMap", "map_testmap"},
        {EVertigyroSessionKind::None, 0, "", "map:testmap", "TestMap", "map_testmap"},
    };
    UVertigyroSessionSubsystem* const Session = UVertigyroSessionSubsystem::Get(World.GameInstance);
    for (const FCase& Case : Cases)
    {
        Session->Kind = Case.Kind;
        Session->CareerCityIndex = Case.CareerCity;
        Session->CityFilePath = Case.CityFile;
        std::string Label;
        // ComputeCityKey follows the session at each call, or later rows would get the first row's
        // key. GetCityLabel below is what stores a result.
        const std::string Key = Replay().ComputeCityKey(Label);
        EXPECT_EQ(Key, Case.Key);
        EXPECT_EQ(Label, Case.Label) << Case.Key;
        EXPECT_EQ(UVertigyroReplaySubsystem::GetClipFolder(Key), Folder(Case.FolderName));
    }
    EXPECT_EQ(Replay().GetCityLabel(), "TestMap") << "stored once computed";
    Session->Kind = EVertigyroSessionKind::Career;
    EXPECT_EQ(Replay().GetCityLabel(), "TestMap");
}

TEST_F(VertigyroReplayClipLibraryTest, PathPartsKeepLettersAndDigitsOfAnyScript)
{
    // A run of other characters becomes one underscore, and none is left at either end: __a::b__
    // gives a_b. The result can be empty, as for three dots, so a caller needs a fallback.
    const std::pair<const char*, const char*> Cases[] = {
        {"career:3", "career_3"},
        {"__a::b__", "a_b"},
        {"a/b\\c..d", "a_b_c_d"},
        {"Ünïcode 12", "Ünïcode_12"},
        {"東京 tower", "東京_tower"},
        {"...", ""},
        {"", ""},
    };
    for (const auto& [Text, Expected] : Cases)
    {
        EXPECT_EQ(SanitizeReplayPathPart(Text), Expected) << Text;
    }
}

TEST_F(VertigyroReplayClipLibraryTest, ClipFileNamesAreTheReadablePartAndTheChecksum)
{
    EXPECT_EQ(UVertigyroReplaySubsystem::MakeClipFileName("abc"), "abc_737f1923");
    EXPECT_EQ(UVertigyroReplaySubsystem::MakeClipFileName("ABC"), "ABC_737f1923") << "the checksum ignores case";
    EXPECT_EQ(UVertigyroReplaySubsystem::MakeClipFileName("  Harbour \t  fire "),
              UVertigyroReplaySubsystem::MakeClipFileName("Harbour fire"));
    // Nothing readable is left of this name, so Clip stands in for it ahead of the checksum.
    EXPECT_EQ(UVertigyroReplaySubsystem::MakeClipFileName("?!?").substr(0, 5), "Clip_");

    // Of the 40 characters 32 are kept: with an underscore and 8 checksum digits that makes 41.
    // The 39-character name shares those 32, so the checksum must cover the whole name and not the
    // shortened part.
    const std::string Forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    const std::string Name = UVertigyroReplaySubsystem::MakeClipFileName(Forty);
    EXPECT_EQ(Name.substr(0, 33), Forty.substr(0, 32) + "_");
    EXPECT_EQ(Name.size(), 41u);
    EXPECT_NE(Name, UVertigyroReplaySubsystem::MakeClipFileName(Forty.substr(0, 39)))
        << "the checksum tells them apart";
}

TEST_F(VertigyroReplayClipLibraryTest, SavedClipsAreListedAndOpenInTheirCity)
{
    PlayCareer(7);
    Record();
    int32 Changes = 0;
    Replay().OnChanged.AddLambda([&Changes] { ++Changes; });
    std::string Error = "stale";
    ASSERT_TRUE(Replay().SaveClip("  Harbour   fire ", Error)) << Error;
    EXPECT_EQ(Error, "");
    EXPECT_EQ(Changes, 1);
    const std::string FileName = UVertigyroReplaySubsystem::MakeClipFileName("Harbour fire");
    EXPECT_EQ(Entries(Folder("career_7")), std::vector<std::string>{FileName + ".vgreplay"});

    // A damaged file, a foreign city's clip and a file of another kind are left out silently.
    Temp.WriteFile("Saved/VertigyroReplays/career_7/Broken.vgreplay", "VGRP not really");
    // The folder is right but the key inside the file is not, so listing has to go by the clip's
    // own key and not by where it lies.
    PlantClip(Folder("career_7") + "/Foreign.vgreplay", "career:3", "Career City 3");
    Temp.WriteFile("Saved/VertigyroReplays/career_7/notes.txt", "hello");

    std::vector<FVertigyroReplayClipInfo> Clips;
    Replay().ListClips(Clips);
    ASSERT_EQ(Clips.size(), 1u);
    EXPECT_EQ(Clips[0].FileName, FileName);
    EXPECT_EQ(Clips[0].ClipName, "Harbour fire");
    // The date is that of the take: saving does not put in the time of the save.
    EXPECT_EQ(Clips[0].RecordedAt, MakeSmallReplayTake().RecordedAt.GetTicks());
    EXPECT_EQ(Clips[0].TrackCount, static_cast<int32>(MakeSmallReplayTake().Tracks.size()));
    EXPECT_EQ(Clips[0].EventCount, static_cast<int32>(MakeSmallReplayTake().Events.size()));
    EXPECT_FLOAT_EQ(Clips[0].DurationSeconds, MakeSmallReplayTake().GetDuration());

    // Drops the take in memory first, so that what is found after OpenClip comes from the file.
    Replay().DiscardTake();
    ASSERT_TRUE(Replay().OpenClip(FileName, Error)) << Error;
    EXPECT_EQ(Replay().GetClip().Name, "Harbour fire");
    EXPECT_EQ(Replay().GetClip().CityKey, "career:7");
    EXPECT_EQ(Replay().NameTable.GetNames(), (std::vector<std::string>{"walk", "wave"}));
    EXPECT_EQ(Replay().MemoryEstimateBytes, Replay().GetClip().EstimateMemoryBytes());
    EXPECT_EQ(Replay().GetState(), EVertigyroReplayState::Reviewing) << "an opened clip is reviewed at once";
}

TEST_F(VertigyroReplayClipLibraryTest, NamesThatCleanAlikeShareOneFile)
{
    Record();
    std::string Error;
    ASSERT_TRUE(Replay().SaveClip("  Harbour   FIRE ", Error)) << Error;
    ASSERT_TRUE(Replay().SaveClip("harbour fire", Error)) << Error;
    EXPECT_EQ(Entries(Folder("map_testmap")).size(), 1u) << "differing only in letter case";
    ASSERT_TRUE(Replay().SaveClip("ABC", Error)) << Error;
    // A changed frame count marks the later save, so the file's contents show which of the two
    // won.
    Replay().Clip.FrameCount = 5;
    ASSERT_TRUE(Replay().SaveClip("abc", Error)) << Error;
    const std::vector<std::string> Files = Entries(Folder("map_testmap"));
    ASSERT_EQ(Files.size(), 2u);
    EXPECT_EQ(Files[0], "ABC_737f1923.vgreplay") << "the first spelling stays";

    Replay().DiscardTake();
    // Asks with the lower-case spelling although the file is ABC_737f1923.vgreplay, so opening
    // must ignore letter case too.
    ASSERT_TRUE(Replay().OpenClip("abc_737f1923", Error)) << Error;
    EXPECT_EQ(Replay().GetClip().FrameCount, 5) << "the later save replaced the earlier";
    EXPECT_EQ(Replay().GetClip().Name, "abc");
}

TEST_F(VertigyroReplayClipLibraryTest, ClipsOfAnotherCityOrEmptyOnesDoNotOpenAndKeepTheTake)
{
    PlayCareer(7);
    PlantClip(Folder("career_7") + "/Copied.vgreplay", "career:3", "Career City 3");
    PlantClip(Folder("career_7") + "/Nameless.vgreplay", "map:elsewhere", "");
    // The key differs from the session's in letter case alone, so this clip passes the city check
    // and is refused for having no frames.
    PlantClip(Folder("career_7") + "/Empty.vgreplay", "CAREER:7", "Career City 7", 0);
    Temp.WriteFile("Saved/VertigyroReplays/career_7/Broken.vgreplay", "VGRP not really");
    Record();
    // A marker that shows below whether a refused open has touched the current take.
    Replay().Clip.Name = "current";

    const std::pair<const char*, const char*> Cases[] = {
        {"Copied", "That clip was recorded in Career City 3 and can only be played there."},
        {"Nameless", "That clip was recorded in another city and can only be played there."},
        {"Empty", "That clip is empty."},
        {"Missing", "That clip could not be opened."},
    };
    for (const auto& [Name, Message] : Cases)
    {
        std::string Error;
        EXPECT_FALSE(Replay().OpenClip(Name, Error));
        EXPECT_EQ(Error, Message) << Name;
    }
    std::string Error;
    EXPECT_FALSE(Replay().OpenClip("Broken", Error));
    EXPECT_FALSE(Error.empty());
    EXPECT_EQ(Replay().GetClip().Name, "current");
    EXPECT_EQ(Replay().GetClip().FrameCount, MakeSmallReplayTake().FrameCount);

    std::vector<FVertigyroReplayClipInfo> Clips;
    // Listing is more lenient than opening: a clip without frames is listed but does not open.
    Replay().ListClips(Clips);
    ASSERT_EQ(Clips.size(), 1u) << "the empty clip is of this city, letter case aside";
    EXPECT_EQ(Clips[0].FileName, "Empty");
}

TEST_F(VertigyroReplayClipLibraryTest, NamesThatCouldReachOutsideTheFolderAreRefused)
{
    // Targets a refused name could aim at, all outside the clip folder or not clips at all.
    PlantClip(Temp.File("Saved/VertigyroReplays/outside.vgreplay"), "map:testmap", "TestMap");
    // An empty name plus the extension gives this file name, and a name of two dots gives the next
    // one, so their refusal cannot be put down to a missing file.
    PlantClip(Temp.File("Saved/VertigyroReplays/map_testmap/.vgreplay"), "map:testmap", "TestMap");
    PlantClip(Temp.File("Saved/VertigyroReplays/map_testmap/...vgreplay"), "map:testmap", "TestMap");
    PlantClip(Temp.File("Saved/VertigyroReplays/map_testmap/tab\tname.vgreplay"), "map:testmap", "TestMap");
    // Lies two steps up from the clip folder, where ../../outside points. The planted clips carry
    // this session's city key, so a name that got through would open one.
    PlantClip(Temp.File("Saved/outside.vgreplay"), "map:testmap", "TestMap");
    const std::vector<std::string> Before = Entries(Folder("map_testmap"));

    // Backslashes, drive prefixes and control characters must be refused as well as slashes,
    // whichever system the tests run on.
    const char* const Names[] = {"../outside",
                                 "..\\outside",
                                 "../../outside",
                                 "sub/clip",
                                 "C:outside",
                                 "c:\\outside",
                                 "tab\tname",
                                 "bell\a",
                                 ".",
                                 "..",
                                 "",
                                 "new\nline",
                                 "\x7f"};
    for (const char* const Name : Names)
    {
        std::string Error;
        EXPECT_FALSE(Replay().OpenClip(Name, Error)) << Name;
        EXPECT_EQ(Error, "That clip could not be opened.") << Name;
        EXPECT_FALSE(Replay().DeleteClip(Name, Error)) << Name;
        EXPECT_EQ(Error, "That clip could not be deleted.") << Name;
    }
    EXPECT_TRUE(fs::exists(Temp.File("Saved/VertigyroReplays/outside.vgreplay")));
    EXPECT_TRUE(fs::exists(Temp.File("Saved/outside.vgreplay")));
    EXPECT_EQ(Entries(Folder("map_testmap")), Before);
    // Still zero frames: nothing was opened in the course of the loop.
    EXPECT_EQ(Replay().GetClip().FrameCount, 0);
}

TEST_F(VertigyroReplayClipLibraryTest, FailedSavesSayWhyAndLeaveTheEarlierClipWhole)
{
    std::string Error;
    EXPECT_FALSE(Replay().SaveClip("Harbour fire", Error));
    EXPECT_EQ(Error, "There is nothing recorded to save.");
    Record();
    // There is a take now, so the refusal comes from the name, which cleans to nothing.
    EXPECT_FALSE(Replay().SaveClip(" \t\n ", Error));
    EXPECT_EQ(Error, "Enter a name for the clip.");

    ASSERT_TRUE(Replay().SaveClip("Harbour fire", Error)) << Error;
    const std::string FileName = UVertigyroReplaySubsystem::MakeClipFileName("Harbour fire") + ".vgreplay";
    const std::string Earlier = Temp.ReadFile("Saved/VertigyroReplays/map_testmap/" + FileName);
    // Makes the next save differ from the file on disk; otherwise an overwritten file would look
    // the same.
    Replay().Clip.FrameCount = 3;

    // Makes the write fail after 10 bytes, and -1 switches that off again. The earlier file
    // survives because new bytes go to a temporary file that is moved into place when complete.
    Replay().ClipWriteFailAfterBytesForTesting = 10;
    EXPECT_FALSE(Replay().SaveClip("Harbour fire", Error));
    EXPECT_EQ(Error, "The clip could not be written to disk.");
    Replay().ClipWriteFailAfterBytesForTesting = -1;
    EXPECT_EQ(Temp.ReadFile("Saved/VertigyroReplays/map_testmap/" + FileName), Earlier);
    EXPECT_EQ(Entries(Folder("map_testmap")), std::vector<std::string>{FileName}) << "no temporary file remains";

    // A folder standing where the file goes: the move fails.
    fs::create_directories(Folder("map_testmap") + "/" + UVertigyroReplaySubsystem::MakeClipFileName("Blocked") +
                           ".vgreplay");
    EXPECT_FALSE(Replay().SaveClip("Blocked", Error));
    EXPECT_EQ(Error, "The clip could not be saved.");
    // The two entries are the earlier clip and the folder that blocks the move.
    EXPECT_EQ(Entries(Folder("map_testmap")).size(), 2u) << "no temporary file remains";

    // A file standing where the city's folder goes.
    UVertigyroSessionSubsystem::Get(World.GameInstance)->StartCareer(4);
    // The saves above stored the map's key; clearing it makes the subsystem work it out again for
    // career 4.
    Replay().CityKey.clear();
    Temp.WriteFile("Saved/VertigyroReplays/career_4", "not a folder");
    EXPECT_FALSE(Replay().SaveClip("Harbour fire", Error));
    EXPECT_EQ(Error, "The clip folder could not be created.");
}

TEST_F(VertigyroReplayClipLibraryTest, AClipFileThatCannotBeCreatedIsReported)
{
    // A folder path so long that the temporary file's path passes the system's limit, which holds
    // for every user, the superuser too.
    std::string Saved = Temp.Path();
    const std::string Tail = "/VertigyroReplays/map_testmap";
    // Tail is 29 characters, so Saved grows to 4031, or one more because the last slash is not
    // counted in advance. Folder names stop at 200 characters, under the usual limit of 255 for
    // one name, which leaves the length of the whole path as the thing that fails.
    const std::size_t Wanted = 4060 - Tail.size();
    while (Saved.size() < Wanted)
    {
        Saved += "/" + std::string(std::min<std::size_t>(200, Wanted - Saved.size()), 'd');
    }
    FScopedEnvironmentVariable LongSaved("VERTIGYRO_SAVED_DIR", Saved);
    Record();
    std::string Error;
    EXPECT_FALSE(Replay().SaveClip("Harbour fire", Error));
    EXPECT_EQ(Error, "The clip file could not be created.");
    EXPECT_TRUE(IFileManager::Get().DirectoryExists(Saved + Tail)) << "the folder itself was made";
}

TEST_F(VertigyroReplayClipLibraryTest, DeletingNeedsTheFileButNotItsWritePermission)
{
    Record();
    std::string Error;
    ASSERT_TRUE(Replay().SaveClip("Harbour fire", Error)) << Error;
    const std::string FileName = UVertigyroReplaySubsystem::MakeClipFileName("Harbour fire");
    const fs::path Path = Folder("map_testmap") + "/" + FileName + ".vgreplay";
    // Windows refuses to delete a read-only file, whereas POSIX systems go by the folder's
    // permissions; DeleteClip has to succeed either way.
    fs::permissions(Path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    int32 Changes = 0;
    Replay().OnChanged.AddLambda([&Changes] { ++Changes; });
    EXPECT_TRUE(Replay().DeleteClip(FileName, Error)) << Error;
    EXPECT_FALSE(fs::exists(Path));
    EXPECT_EQ(Changes, 1);
    // The second delete finds no file: it must report failure and not notify listeners again.
    EXPECT_FALSE(Replay().DeleteClip(FileName, Error));
    EXPECT_EQ(Error, "That clip could not be deleted.");
    EXPECT_EQ(Changes, 1);
}
