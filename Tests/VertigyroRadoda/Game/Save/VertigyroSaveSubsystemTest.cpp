/*
 * Checks how saved games are named, listed, loaded and written. The fixture points two environment
 * variables at a temporary folder, so the save subsystem finds its cities and its saves there.
 * Most tests put a file in place with WriteSave and then ask the subsystem to list or load it. A
 * load shows its result in the session subsystem, which holds the kind and the city, and in
 * PendingLoadedGame, which keeps the save for later; a refusal shows in the error text and in what
 * is left of the session. The slot-name rules are plain functions and are tested without the
 * fixture.
 */
#include "Game/Save/VertigyroSaveSubsystem.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/Printf.h"
#include "Fixtures/Saves/FilledSaveGame.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSlots.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Profile/Career/VertigyroCareerLadder.h"
#include "World/GameInstance.h"
#include "World/GameplayStatics.h"
#include "World/SaveGame.h"

#include <gtest/gtest.h>

namespace
{
// The install is "../Vertigyro" beside the project, the saved games in a folder of their own.
class VertigyroSaveSubsystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The files go in before the game instance starts. City 12 and "Bay Side" are the two
        // cities a load can find; the filled career save names city 12.
        Folder.MakeFolder("Work/Game/Content");
        Folder.MakeFolder("Work/Game/Config");
        Folder.WriteFile("Work/Vertigyro/cities/career/city12.ux2", "city");
        Folder.WriteFile("Work/Vertigyro/cities/Bay Side.ux2", "city");
        GameInstance = NewObject<UGameInstance>(nullptr, "SaveTestGameInstance");
        GameInstance->Init();
        Saves = GameInstance->GetSubsystem<UVertigyroSaveSubsystem>();
        Session = UVertigyroSessionSubsystem::Get(GameInstance);
        ASSERT_NE(Saves, nullptr);
        ASSERT_NE(Session, nullptr);
    }
    void TearDown() override
    {
        // This switch is static and outlives the test, so it is turned off here, where it is
        // reached even when a failed ASSERT ended the test early.
        FFileHelper::TestFailWriteAfterBytes = -1;
        GameInstance->Shutdown();
        GameInstance->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }

    // Writes a filled save of the kind, changed by Change, to the slot.
    template <typename F = void (*)(UVertigyroSaveGame&)>
    void WriteSave(
        const std::string& Slot, EVertigyroSessionKind Kind, F Change = [](UVertigyroSaveGame&) {})
    {
        // A new object for each call, so a change made for one save cannot leak into the next.
        UVertigyroSaveGame* const Save = MakeFilledSaveGame(Kind);
        Change(*Save);
        std::string Error;
        // A failed ASSERT leaves this helper but not the calling test, which goes on and is marked
        // as failed.
        ASSERT_TRUE(UVertigyroSaveSubsystem::WriteSaveGame(Save, Slot, Error)) << Error;
        Save->ConditionalBeginDestroy();
    }
    // Relative to the temporary folder, as the folder's own read and write methods take it, while
    // CitiesFolder gives the full path that the session stores.
    std::string SavesFile(const std::string& Name) const { return "Saved/SaveGames/" + Name; }
    std::string CitiesFolder() const { return Folder.File("Work/Vertigyro/cities"); }

    // Must stay above the two variables: members are built in this order and their initializers
    // call Folder.File. They are destroyed in reverse, so the folder goes last.
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game")};
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.File("Saved")};
    UGameInstance* GameInstance = nullptr;
    UVertigyroSaveSubsystem* Saves = nullptr;
    UVertigyroSessionSubsystem* Session = nullptr;
};
} // namespace

TEST(VertigyroSaveSlotsTest, SlotNamesKeepAsciiLettersAndTellNamesApartByChecksum)
{
    using VertigyroSaveSlots::MakeSaveSlotName;
    using VertigyroSaveSlots::SaveNameChecksum;
    // The parts are the prefix, a letter for the kind, the readable text and the checksum as eight
    // hex digits.
    EXPECT_EQ(MakeSaveSlotName(EVertigyroSessionKind::Career, "abc"), "Vertigyro_C_abc_737f1923");
    // The outer spaces are trimmed before the checksum is taken, so the digits match those of
    // "abc".
    EXPECT_EQ(MakeSaveSlotName(EVertigyroSessionKind::User, "  abc "), "Vertigyro_U_abc_737f1923");
    // The kind None falls back to the letter U. The checksum ignores ASCII case although the
    // readable part keeps it.
    EXPECT_EQ(MakeSaveSlotName(EVertigyroSessionKind::None, "ABC"), "Vertigyro_U_ABC_737f1923");
    EXPECT_EQ(SaveNameChecksum(""), 0u);

    // Neither name has a character to keep, so both read "Saved_Game" and the checksum alone tells
    // them apart.
    const std::string Bang = MakeSaveSlotName(EVertigyroSessionKind::User, "!!!");
    const std::string Query = MakeSaveSlotName(EVertigyroSessionKind::User, "???");
    EXPECT_TRUE(Bang.starts_with("Vertigyro_U_Saved_Game_")) << Bang;
    EXPECT_NE(Bang, Query);
    // The first letter takes two bytes in UTF-8 and is dropped from the readable part, but the
    // checksum still covers it.
    EXPECT_EQ(MakeSaveSlotName(EVertigyroSessionKind::User, "\xC3\x85sa"),
              "Vertigyro_U_sa_" + Printf("%08x", SaveNameChecksum("\xC3\x85sa")));
    // The two spaces become one before the checksum, while the hyphens stay in it. In the readable
    // part a run of such characters becomes one underscore, with none left at the ends.
    EXPECT_EQ(MakeSaveSlotName(EVertigyroSessionKind::User, "-a  b--c-"),
              "Vertigyro_U_a_b_c_" + Printf("%08x", SaveNameChecksum("-a b--c-")));

    const std::string Sixty(60, 'x');
    // There are two limits: the name is cut to 48 units before the checksum, and its readable part
    // to 32. Sixty letters therefore give 32 in the slot and the checksum of 48.
    EXPECT_EQ(MakeSaveSlotName(EVertigyroSessionKind::Career, Sixty),
              "Vertigyro_C_" + std::string(32, 'x') + "_" + Printf("%08x", SaveNameChecksum(std::string(48, 'x'))));
    // A surrogate pair that would straddle unit 48 is left out whole.
    const std::string Straddling = std::string(47, 'y') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(MakeSaveSlotName(EVertigyroSessionKind::Career, Straddling),
              MakeSaveSlotName(EVertigyroSessionKind::Career, std::string(47, 'y')));

    // The prefix needs its exact case and its underscore, and spaces, hyphens, dots, slashes and
    // non-ASCII bytes are refused, so a slot name cannot carry a path.
    for (const char* Refused : {"", "Vertigyro", "vertigyro_C_a", "Vertigyro_C_a b", "Vertigyro_C_a-b",
                                "Vertigyro_C_../x", "Vertigyro_C_\xC3\x85"})
    {
        EXPECT_FALSE(VertigyroSaveSlots::IsSaveSlotName(Refused)) << Refused;
    }
    // The prefix has 10 characters, so 90 more reach the limit of 100 and 91 pass it.
    EXPECT_TRUE(VertigyroSaveSlots::IsSaveSlotName("Vertigyro_" + std::string(90, 'a')));
    EXPECT_FALSE(VertigyroSaveSlots::IsSaveSlotName("Vertigyro_" + std::string(91, 'a')));
    // These fixed names carry no checksum, and the kind letter keeps career and user games in
    // separate slots.
    EXPECT_EQ(VertigyroSaveSlots::QuickSaveSlotName(EVertigyroSessionKind::Career), "Vertigyro_C_QuickSave");
    EXPECT_EQ(VertigyroSaveSlots::ExitSaveSlotName(EVertigyroSessionKind::User), "Vertigyro_U_ExitSave");
}

TEST_F(VertigyroSaveSubsystemTest, ListsValidSavesNewestFirstAndSkipsTheRest)
{
    WriteSave("Vertigyro_C_old", EVertigyroSessionKind::Career,
              [](UVertigyroSaveGame& S) { S.SavedAtUtc = FDateTime(2020, 1, 1); });
    WriteSave("Vertigyro_U_new", EVertigyroSessionKind::User,
              [](UVertigyroSaveGame& S) { S.SavedAtUtc = FDateTime(2027, 1, 1); });
    // These two leave the date alone and are written in reverse order, so the listing must put
    // "Alpha" before "beta" itself.
    WriteSave("Vertigyro_C_b", EVertigyroSessionKind::Career, [](UVertigyroSaveGame& S) { S.DisplayName = "beta"; });
    WriteSave("Vertigyro_C_a", EVertigyroSessionKind::Career, [](UVertigyroSaveGame& S) { S.DisplayName = "Alpha"; });
    // Writing accepts this version number; it is the listing that must leave the save out.
    WriteSave("Vertigyro_C_bad", EVertigyroSessionKind::Career, [](UVertigyroSaveGame& S) { S.FormatVersion = 9; });
    // Slot names the listing must never take, whatever the file holds.
    const std::vector<uint8> Good = [&]
    {
        std::vector<uint8> Bytes;
        UVertigyroSaveGame* const Save = MakeFilledSaveGame(EVertigyroSessionKind::Career);
        EXPECT_TRUE(FSaveGameSlots::SaveToMemory(Save, Bytes));
        return Bytes;
    }();
    // The bytes are a valid save, so these three files can be skipped for their names alone.
    Folder.WriteBytes(SavesFile("Vertigyro_C_a b.sav"), Good);
    Folder.WriteBytes(SavesFile("Vertigyro_C_a-b.sav"), Good);
    Folder.WriteBytes(SavesFile("vertigyro_C_lower.sav"), Good);
    // From here on the slot names are valid and the content is at fault: cut short, not a save, a
    // folder, and a save of the plain base class.
    Folder.WriteBytes(SavesFile("Vertigyro_C_cut.sav"), std::vector<uint8>(Good.begin(), Good.end() - 9));
    Folder.WriteFile(SavesFile("Vertigyro_C_foreign.sav"), "not a save at all");
    Folder.MakeFolder(SavesFile("Vertigyro_C_folder.sav"));
    UGameplayStatics::SaveGameToSlot(NewObject<USaveGame>(), "Vertigyro_C_plain", 0);

    // Starts with one stale row, which shows that the listing replaces the vector's content
    // instead of adding to it.
    std::vector<FVertigyroSaveSummary> Rows(1);
    // The filter 0 takes both kinds, 1 career games and 2 user games.
    Saves->ListSaveGames(0, Rows);
    std::vector<std::string> Slots;
    for (const FVertigyroSaveSummary& Row : Rows)
    {
        Slots.push_back(Row.SlotName);
    }
    EXPECT_EQ(Slots,
              (std::vector<std::string>{"Vertigyro_U_new", "Vertigyro_C_a", "Vertigyro_C_b", "Vertigyro_C_old"}));
    ASSERT_EQ(Rows.size(), 4u);
    // A user city is labelled by its file name without the ending, a career city by the name that
    // belongs to its index.
    EXPECT_EQ(Rows[0].CityLabel, "Bay Side");
    EXPECT_EQ(Rows[0].Kind, EVertigyroSessionKind::User);
    EXPECT_EQ(Rows[1].DisplayName, "Alpha");
    EXPECT_EQ(Rows[1].CityLabel, GetCareerCityName(12).ToString());
    EXPECT_EQ(Rows[1].Cash, 125000);
    EXPECT_EQ(Rows[1].Score, 4321);

    Saves->ListSaveGames(2, Rows);
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].SlotName, "Vertigyro_U_new");
    std::string Error;
    // The file exists and its bytes are valid, yet the slot name is refused with the same text as
    // an unreadable file.
    EXPECT_FALSE(Saves->LoadGame("Vertigyro_C_a b", 0, Error));
    EXPECT_EQ(Error, "The saved-game file could not be read.");
}

TEST_F(VertigyroSaveSubsystemTest, NamesDifferingInAsciiCaseShareTheirFile)
{
    const std::string Lower = VertigyroSaveSlots::MakeSaveSlotName(EVertigyroSessionKind::Career, "abc");
    const std::string Upper = VertigyroSaveSlots::MakeSaveSlotName(EVertigyroSessionKind::Career, "ABC");
    // The checksum ignores case, so the two slots differ in nothing but the case of "abc".
    WriteSave(Lower, EVertigyroSessionKind::Career);
    WriteSave(Upper, EVertigyroSessionKind::Career, [](UVertigyroSaveGame& S) { S.Cash = 7; });
    std::vector<FVertigyroSaveSummary> Rows;
    Saves->ListSaveGames(1, Rows);
    ASSERT_EQ(Rows.size(), 1u);
    // The row keeps the slot name of the first write but shows the cash of the second.
    EXPECT_EQ(Rows[0].SlotName, Lower);
    EXPECT_EQ(Rows[0].Cash, 7) << "the later save overwrote the earlier";
}

TEST_F(VertigyroSaveSubsystemTest, LoadingStartsTheSavedCityWithTheSavePending)
{
    WriteSave("Vertigyro_C_run", EVertigyroSessionKind::Career);
    // The load uses the last part of this path, whichever slash comes before it, and matches it
    // without regard to case. The session then gets the spelling found on disk.
    WriteSave("Vertigyro_U_run", EVertigyroSessionKind::User,
              [](UVertigyroSaveGame& S) { S.UserCityFileName = "old/folder\\BAY SIDE.UX2"; });
    UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(GameInstance);
    ASSERT_NE(Career, nullptr);
    // The transfer and the flag stand for leftovers of an earlier game, which a successful load
    // must clear.
    FVertigyroCareerCityTransfer Transfer;
    Transfer.bValid = true;
    Career->SetPendingCityTransfer(Transfer);
    Saves->bPendingStageOneApplied = true;

    std::string Error = "stale";
    // The filter 2 asks for a user game, so the career save is turned down before the session is
    // touched.
    EXPECT_FALSE(Saves->LoadGame("Vertigyro_C_run", 2, Error));
    EXPECT_EQ(Error, "That file is not a user-game save.");
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::None) << "a refused save leaves the session";

    ASSERT_TRUE(Saves->LoadGame("Vertigyro_C_run", 1, Error)) << Error;
    // Success empties the error, so the text of the refused load does not linger.
    EXPECT_EQ(Error, "");
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::Career);
    EXPECT_EQ(Session->CareerCityIndex, 12);
    ASSERT_NE(Saves->PendingLoadedGame, nullptr);
    EXPECT_EQ(Saves->PendingLoadedGame->DisplayName, "Harbour Run");
    EXPECT_FALSE(Saves->bPendingStageOneApplied);
    EXPECT_FALSE(Career->PendingCityTransfer.bValid);

    ASSERT_TRUE(Saves->LoadGame("Vertigyro_U_run", 0, Error)) << Error;
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::User);
    EXPECT_EQ(Session->CityFilePath, CitiesFolder() + "/Bay Side.ux2");
    EXPECT_EQ(UVertigyroSaveSubsystem::GetCurrentGameLabel(GameInstance), "User - Bay Side");
}

TEST_F(VertigyroSaveSubsystemTest, UserCityMustBeAUx2FileInTheCitiesFolder)
{
    // These names do exist, but x.ux2 lies one folder above the cities, x.txt has the wrong ending
    // and folder.ux2 is a folder, so a plain check for existence would not be enough.
    Folder.WriteFile("Work/Vertigyro/x.ux2", "city");
    Folder.WriteFile("Work/Vertigyro/cities/x.txt", "city");
    Folder.MakeFolder("Work/Vertigyro/cities/folder.ux2");
    // Gives the session a state of its own, so that a refused load can be seen to leave both kind
    // and path as they were.
    Session->StartCareer(3);
    const std::string Before = Session->CityFilePath;
    for (const char* Stored :
         {"..\\..\\x.ux2", "../cities/x.ux2", "x.txt", "", "..", "folder.ux2", "a\x01.ux2", "Bay Side.ux2.bak"})
    {
        WriteSave("Vertigyro_U_bad", EVertigyroSessionKind::User,
                  [Stored](UVertigyroSaveGame& S) { S.UserCityFileName = Stored; });
        std::string Error;
        EXPECT_FALSE(Saves->LoadGame("Vertigyro_U_bad", 0, Error)) << Stored;
        // For an empty stored name the test asks for the refusal but leaves the wording open.
        if (*Stored != '\0')
        {
            EXPECT_EQ(Error,
                      Printf("Cannot find the saved Urbanex file '%s' in the original game's cities folder.", Stored));
        }
        EXPECT_EQ(Session->Kind, EVertigyroSessionKind::Career) << Stored;
        EXPECT_EQ(Session->CityFilePath, Before);
        EXPECT_EQ(Saves->PendingLoadedGame, nullptr);
    }
}

TEST_F(VertigyroSaveSubsystemTest, CareerCityGoneResetsTheSession)
{
    // No file was made for city 5. Unlike a missing user city, this failure does not keep the
    // running session: the user game started below ends as None.
    WriteSave("Vertigyro_C_gone", EVertigyroSessionKind::Career, [](UVertigyroSaveGame& S) { S.CareerCityIndex = 5; });
    Session->StartUserGame(CitiesFolder() + "/Bay Side.ux2");
    std::string Error;
    EXPECT_FALSE(Saves->LoadGame("Vertigyro_C_gone", 0, Error));
    EXPECT_EQ(Error, "The saved city file is not available in the configured original-game folder.");
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::None);
    EXPECT_EQ(Saves->PendingLoadedGame, nullptr);
}

TEST_F(VertigyroSaveSubsystemTest, FailedWriteKeepsTheEarlierSaveByteForByte)
{
    WriteSave("Vertigyro_C_keep", EVertigyroSessionKind::Career);
    const std::string Before = Folder.ReadFile(SavesFile("Vertigyro_C_keep.sav"));
    UVertigyroSaveGame* const Changed = MakeFilledSaveGame(EVertigyroSessionKind::Career);
    // Makes the new bytes differ from the file, so a partial or full overwrite would show in the
    // comparison.
    Changed->Cash = 1;
    // Lets the write fail after 16 bytes, when the new save has been started but not finished.
    FFileHelper::TestFailWriteAfterBytes = 16;
    std::string Error;
    EXPECT_FALSE(UVertigyroSaveSubsystem::WriteSaveGame(Changed, "Vertigyro_C_keep", Error));
    EXPECT_EQ(Error, "The saved-game file could not be written.");
    EXPECT_EQ(Folder.ReadFile(SavesFile("Vertigyro_C_keep.sav")), Before);

    // Without a game in play every save operation says so and writes nothing.
    FFileHelper::TestFailWriteAfterBytes = -1;
    // There is no session yet either, so this also shows that a blank name is reported first.
    EXPECT_FALSE(Saves->SaveGameNamed(GameInstance, " \t", Error));
    EXPECT_EQ(Error, "Enter a name for the saved game.");
    EXPECT_FALSE(Saves->SaveGameNamed(GameInstance, "abc", Error));
    EXPECT_EQ(Error, "There is no career or user-game session to save.");
    EXPECT_FALSE(Saves->QuickSave(nullptr, Error));
    EXPECT_EQ(Error, "There is no active game to save.");
    // With a session in place the check gets one step further and stops at the missions, which are
    // not running here.
    Session->StartCareer(12);
    EXPECT_FALSE(Saves->ExitSave(GameInstance, Error));
    EXPECT_EQ(Error, "The mission session is not ready yet.");
}
