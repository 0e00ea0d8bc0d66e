/*
 * Exercises saving and loading through named slots against real files: a round trip, damaged
 * files, bad slot names and a write that fails partway. The fixture points the save directory at
 * its own temporary folder, so tests neither see each other's slots nor touch a player's. Records
 * made by MakeRecord or returned by Load are collected in Made, and TearDown destroys them
 * together. Tests call UGameplayStatics, except where they need the raw bytes of a save to damage.
 */
#include "Core/Files/FileHelper.h"
#include "Core/Serialization/ArchiveArray.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "World/GameplayStatics.h"
#include "World/SaveGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class USaveGameTestRecord : public USaveGame
{
    // Serialize is the only place where the fields meet the archive, for saving and for loading
    // alike. The order of the calls is therefore the order of the data, and a field left out would
    // come back with its default.
    DECLARE_CLASS(USaveGameTestRecord, USaveGame)
    void Serialize(FArchive& Ar) override
    {
        Super::Serialize(Ar);
        Ar << Score << DisplayName;
        SerializeArray(Ar, Weights);
    }
    int32 Score = 0;
    std::string DisplayName;
    std::vector<float> Weights;
};

class SaveGameSlotTest : public ::testing::Test
{
protected:
    FTemporaryFolder Folder;
    // Declared after Folder because its initialiser reads Folder.Path(). Members are destroyed in
    // reverse order, so this scope also ends before the folder's does.
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.Path()};

    USaveGameTestRecord* MakeRecord(int32 Score)
    {
        USaveGameTestRecord* Record = NewObject<USaveGameTestRecord>();
        Record->Score = Score;
        Record->DisplayName = "Harbour run";
        Record->Weights = {0.5f, 1.5f};
        Made.push_back(Record);
        return Record;
    }
    USaveGameTestRecord* Load(const std::string& Slot, std::string& OutError)
    {
        USaveGame* Loaded = UGameplayStatics::LoadGameFromSlot(Slot, 0, &OutError);
        if (Loaded)
        {
            // Stored before the cast below, so a loaded object of some other class is still
            // destroyed in TearDown although the caller gets null.
            Made.push_back(Loaded);
        }
        return Cast<USaveGameTestRecord>(Loaded);
    }
    void TearDown() override
    {
        // The limit is static and outlives the fixture. A test that stops at a failed ASSERT skips
        // its own reset, and the next test's saves would then fail too.
        FFileHelper::TestFailWriteAfterBytes = -1;
        for (UObject* Object : Made)
        {
            Object->ConditionalBeginDestroy();
        }
        PurgeDestroyedObjects();
    }
    std::vector<UObject*> Made;
};
} // namespace

IMPLEMENT_CLASS(USaveGameTestRecord);

TEST_F(SaveGameSlotTest, RoundTripsThroughTheSlotFile)
{
    std::string Error;
    ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeRecord(42), "Vertigyro_C_Test", 0, &Error)) << Error;
    EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist("Vertigyro_C_Test", 0));
    EXPECT_FALSE(Folder.ReadFile("SaveGames/Vertigyro_C_Test.sav").empty());

    USaveGameTestRecord* Loaded = Load("Vertigyro_C_Test", Error);
    ASSERT_NE(Loaded, nullptr) << Error;
    EXPECT_EQ(Loaded->Score, 42);
    EXPECT_EQ(Loaded->DisplayName, "Harbour run");
    EXPECT_EQ(Loaded->Weights, (std::vector<float>{0.5f, 1.5f}));

    EXPECT_TRUE(UGameplayStatics::DeleteGameInSlot("Vertigyro_C_Test", 0));
    EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist("Vertigyro_C_Test", 0));
    // A missing slot has to give null and a message, not a record filled with defaults.
    EXPECT_EQ(Load("Vertigyro_C_Test", Error), nullptr);
    EXPECT_FALSE(Error.empty());
}

TEST_F(SaveGameSlotTest, RefusesDamagedAndForeignFilesWithAClearError)
{
    std::vector<uint8> Good;
    // One good image in memory is the base that the damaged cases are cut or altered from.
    ASSERT_TRUE(FSaveGameSlots::SaveToMemory(MakeRecord(7), Good));

    struct FCase
    {
        const char* Label;
        std::vector<uint8> Bytes;
        const char* ExpectedReason;
    };
    std::vector<uint8> Flipped = Good;
    // Flipping a bit keeps the length the same, so a size check cannot notice it and the checksum
    // has to.
    Flipped[Flipped.size() - 6] ^= 0x40;
    std::vector<uint8> NewerVersion = Good;
    NewerVersion[8] = 99;
    const std::string Text = "[Settings]\nVolume=1\n";
    // The header case keeps 14 bytes, enough to be recognised as a save and reported as truncated.
    // Empty and text input never get that far and are called foreign instead.
    const std::vector<FCase> Cases = {
        {"truncated inside the payload", std::vector<uint8>(Good.begin(), Good.end() - 9), "truncated"},
        {"truncated inside the header", std::vector<uint8>(Good.begin(), Good.begin() + 14), "truncated"},
        {"empty", {}, "not a saved-game file"},
        {"a text file", std::vector<uint8>(Text.begin(), Text.end()), "not a saved-game file"},
        {"a flipped payload bit", Flipped, "checksum"},
        {"a newer format", NewerVersion, "format version 99"},
    };
    for (const FCase& Case : Cases)
    {
        Folder.WriteBytes("SaveGames/Damaged.sav", Case.Bytes);
        std::string Error;
        EXPECT_EQ(Load("Damaged", Error), nullptr) << Case.Label;
        EXPECT_NE(Error.find(Case.ExpectedReason), std::string::npos) << Case.Label << ": " << Error;
        // The message must also name the file, so that a reader of the log knows which slot is
        // meant.
        EXPECT_NE(Error.find("Damaged.sav"), std::string::npos) << Case.Label << ": " << Error;
    }
}

TEST_F(SaveGameSlotTest, RefusesSlotNamesThatCouldLeaveTheFolder)
{
    // The explicit length 5 keeps the nul and the x after it. Built from the literal alone, the
    // string would stop at "nul" and test an ordinary name.
    const std::vector<std::string> BadNames = {
        "", "..", "../escape", "a/b", "a\\b", "dir..name", "tab\there", std::string("nul\0x", 5), "c:drive"};
    for (const std::string& Name : BadNames)
    {
        std::string Error;
        EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(MakeRecord(1), Name, 0, &Error)) << Name;
        EXPECT_FALSE(Error.empty()) << Name;
        EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(Name, 0)) << Name;
        EXPECT_EQ(Load(Name, Error), nullptr) << Name;
    }
    // The rule must not be too strict either: underscores, spaces and brackets stay allowed.
    EXPECT_TRUE(FSaveGameSlots::IsValidSlotName("Vertigyro_U_Quick Save (2)"));
}

TEST_F(SaveGameSlotTest, AFailedWriteLeavesThePreviousSlotWhole)
{
    std::string Error;
    ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeRecord(1), "Slot", 0, &Error)) << Error;
    // The second save breaks off after 10 bytes. Reading back Score 1, not 2 and not an error,
    // shows that the old file was not overwritten in place.
    FFileHelper::TestFailWriteAfterBytes = 10;
    EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(MakeRecord(2), "Slot", 0, &Error));
    FFileHelper::TestFailWriteAfterBytes = -1;

    USaveGameTestRecord* Loaded = Load("Slot", Error);
    ASSERT_NE(Loaded, nullptr) << Error;
    EXPECT_EQ(Loaded->Score, 1);
}
