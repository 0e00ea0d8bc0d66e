/*
 * Pins down how a UVertigyroSaveGame becomes bytes, which bytes are turned away on reading, and
 * what ValidateSaveGame says about the contents. A test starts from a new or a filled save,
 * changes it, and sends it through Write and Read or straight to validation. The two layers answer
 * differently: reading fails as a whole through the archive's error flag, while validation takes a
 * finished object and returns a message. A value can therefore read back well and still be
 * invalid.
 */
#include "Game/Save/VertigyroSaveGame.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Fixtures/Saves/FilledSaveGame.h"
#include "Fixtures/Scopes/GoldenFile.h"
#include "Game/Save/VertigyroSaveValidation.h"
#include "Object/ObjectGlobals.h"
#include "World/SaveGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// Writing has to succeed even for a save that breaks the reader's limits. That way a null from
// Read(Write(Save)) comes from the reading side and not from a failed write.
std::vector<uint8> Write(UVertigyroSaveGame* Save)
{
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes, true);
    Save->Serialize(Writer);
    EXPECT_FALSE(Writer.IsError());
    return Bytes;
}

// Null when the reader refuses the bytes.
UVertigyroSaveGame* Read(const std::vector<uint8>& Bytes)
{
    UVertigyroSaveGame* const Save = NewObject<UVertigyroSaveGame>();
    FMemoryReader Reader(Bytes);
    Save->Serialize(Reader);
    // The flag is looked at only after Serialize has run, when the object may be half filled. It
    // is given up here instead of being returned, so callers see either a fully read save or null.
    if (Reader.IsError())
    {
        Save->ConditionalBeginDestroy();
        return nullptr;
    }
    return Save;
}

class VertigyroSaveGameTest : public testing::Test
{
protected:
    // The purge waits for the end of the test, so no pointer in a test body is used after it.
    void TearDown() override { PurgeDestroyedObjects(); }
};
} // namespace

TEST_F(VertigyroSaveGameTest, NewObjectHoldsTheFormatDefaults)
{
    const UVertigyroSaveGame* const Save = NewObject<UVertigyroSaveGame>();
    EXPECT_EQ(Save->FormatMagic, "VertigyroRadodaSave");
    // Goes together with the "latest: 4" messages in the validation test, where 5 is the first
    // version turned away. Raising one means raising the others.
    EXPECT_EQ(Save->FormatVersion, 4);
    EXPECT_EQ(Save->Kind, EVertigyroSessionKind::None);
    EXPECT_EQ(Save->StaticTimeOfDayHours, 12.0f);
    EXPECT_EQ(Save->DayRealMinutes, 7.0f);
    EXPECT_EQ(Save->NightRealMinutes, 3.0f);
    EXPECT_EQ(Save->ActiveHelicopterTypeIndex, 4);
    EXPECT_EQ(Save->FuelFraction, 1.0f);
    EXPECT_TRUE(Save->ActiveAircraftIdentity.IsNone());
    // Zero is a real type index (the restore tests park a helicopter of type 0), so a record
    // nobody filled must not default to it.
    EXPECT_EQ(FVertigyroParkedAircraftSave().TypeIndex, -1);
}

// The file layout is the format: a change to it must be deliberate (VERTIGYRO_UPDATE_GOLDEN=1).
TEST_F(VertigyroSaveGameTest, FilledSaveKeepsItsFileLayoutAndReadsBackAlike)
{
    UVertigyroSaveGame* const Save = MakeFilledSaveGame(EVertigyroSessionKind::User);
    std::vector<uint8> File;
    // The golden comparison covers what SaveToMemory produces, while the round trip below uses the
    // object's Serialize alone.
    ASSERT_TRUE(FSaveGameSlots::SaveToMemory(Save, File));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(File, "Tests/Fixtures/Saves/SaveGames/Filled.sav", Message)) << Message;

    const std::vector<uint8> Payload = Write(Save);
    UVertigyroSaveGame* const Back = Read(Payload);
    ASSERT_NE(Back, nullptr);
    // Writing the copy again compares all serialised fields at once. A field that Serialize left
    // out in both directions would still pass, so a few values are also checked by name.
    EXPECT_EQ(Write(Back), Payload);
    EXPECT_EQ(Back->DisplayName, "Harbour Run");
    EXPECT_EQ(Back->SavedAtUtc, Save->SavedAtUtc);
    EXPECT_EQ(Back->CareerLog[1].Kind, EVertigyroCareerLogKind::Purchase);
    EXPECT_EQ(Back->ParkedAircraft[1].Identity, FName("Parked_2"));
    EXPECT_EQ(Back->DemolishedBuildingOrigins[1], FIntPoint(120, 7));
    std::string Error;
    EXPECT_TRUE(ValidateSaveGame(Back, 0, Error)) << Error;
}

TEST_F(VertigyroSaveGameTest, ReaderRefusesOversizedRecordsBadEnumsAndTrailingBytes)
{
    struct FCase
    {
        const char* What;
        std::function<void(UVertigyroSaveGame&)> Break;
    };
    // Each case breaks one thing. Four of the sizes lie one past a limit that is shown to be
    // accepted further down: 257 log entries against 256, 16385 origins against 16384, and 4097
    // against 4096 for the on-foot bytes and the name. The wide name has 2048 letters and one
    // two-byte UTF-8 character, 2050 bytes in all, so a check of its UTF-8 length against 4096
    // would let it through. At two bytes for each of its 2049 characters it comes to 4098.
    const FCase Cases[] = {
        {"weights", [](UVertigyroSaveGame& S) { S.CityWeights.assign(65, 1.0f); }},
        {"depreciation", [](UVertigyroSaveGame& S) { S.HelicopterDepreciation.assign(65, 0); }},
        {"career log", [](UVertigyroSaveGame& S) { S.CareerLog.resize(257); }},
        {"parked", [](UVertigyroSaveGame& S) { S.ParkedAircraft.resize(65); }},
        {"demolished", [](UVertigyroSaveGame& S) { S.DemolishedBuildingOrigins.resize(16385); }},
        {"traffic", [](UVertigyroSaveGame& S) { S.TrafficRuntimeState.resize(32 * 1024 * 1024 + 1); }},
        {"mission", [](UVertigyroSaveGame& S) { S.MissionRuntimeState.resize(4 * 1024 * 1024 + 1); }},
        {"ambient", [](UVertigyroSaveGame& S) { S.AmbientVehicleRuntimeState.resize(4 * 1024 * 1024 + 1); }},
        {"aircraft", [](UVertigyroSaveGame& S) { S.AircraftRuntimeState.resize(1024 * 1024 + 1); }},
        {"parked state", [](UVertigyroSaveGame& S) { S.ParkedAircraft[0].RuntimeState.resize(1024 * 1024 + 1); }},
        {"on foot", [](UVertigyroSaveGame& S) { S.OnFootRuntimeState.resize(4097); }},
        {"name", [](UVertigyroSaveGame& S) { S.DisplayName.assign(4097, 'n'); }},
        {"wide name", [](UVertigyroSaveGame& S) { S.UserCityFileName = std::string(2048, 'x') + "\xC3\xA5"; }},
        {"log text", [](UVertigyroSaveGame& S) { S.CareerLog[0].Text.assign(4097, 't'); }},
        {"kind", [](UVertigyroSaveGame& S) { S.Kind = static_cast<EVertigyroSessionKind>(3); }},
        {"time mode", [](UVertigyroSaveGame& S) { S.TimeOfDayMode = static_cast<EVertigyroTimeOfDayMode>(2); }},
        {"log kind", [](UVertigyroSaveGame& S) { S.CareerLog[0].Kind = static_cast<EVertigyroCareerLogKind>(6); }},
    };
    for (const FCase& Case : Cases)
    {
        // A new save for each case, so that one break can't hide behind an earlier one.
        UVertigyroSaveGame* const Save = MakeFilledSaveGame(EVertigyroSessionKind::Career);
        Case.Break(*Save);
        EXPECT_EQ(Read(Write(Save)), nullptr) << Case.What;
    }

    // The limits are inclusive. The resized lists are padded with default entries, which the
    // reader accepts: it is the count that matters here, not whether the entries make sense.
    UVertigyroSaveGame* const AtCaps = MakeFilledSaveGame(EVertigyroSessionKind::Career);
    AtCaps->CareerLog.resize(256);
    AtCaps->DemolishedBuildingOrigins.resize(16384);
    AtCaps->OnFootRuntimeState.resize(4096);
    AtCaps->DisplayName.assign(4096, 'n');
    std::vector<uint8> Bytes = Write(AtCaps);
    EXPECT_NE(Read(Bytes), nullptr);
    // Read never compares the reader's position with the size, so Serialize itself has to notice
    // the leftover byte and set the error.
    Bytes.push_back(0);
    EXPECT_EQ(Read(Bytes), nullptr) << "a byte after the last field";
    // Takes off the added byte and one real byte: from N + 1 bytes to N - 1, one short of the
    // whole save.
    Bytes.resize(Bytes.size() - 2);
    EXPECT_EQ(Read(Bytes), nullptr) << "truncated";
}

TEST_F(VertigyroSaveGameTest, SavedTimeOutsideTheCalendarReadsAsZero)
{
    // One tick below the range, one above it, and the largest value the type can hold.
    for (const int64 Ticks : {int64{-1}, FDateTime::MaxValue().GetTicks() + 1, std::numeric_limits<int64>::max()})
    {
        UVertigyroSaveGame* const Save = MakeFilledSaveGame(EVertigyroSessionKind::Career);
        Save->SavedAtUtc = FDateTime(Ticks);
        const UVertigyroSaveGame* const Back = Read(Write(Save));
        // A bad time doesn't cost the whole save. It becomes zero ticks and the rest is read as
        // usual, unlike a bad enum, which fails the read.
        ASSERT_NE(Back, nullptr);
        EXPECT_EQ(Back->SavedAtUtc.GetTicks(), 0) << Ticks;
    }
}

TEST_F(VertigyroSaveGameTest, ValidationNamesTheFirstFailingCheck)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        std::function<void(UVertigyroSaveGame&)> Break;
        // 1 asks for a career save and 2 for a user-game save. With 0 the filled user-game save
        // passes, but a Kind of None is still turned away.
        uint8 ExpectedKind;
        // An empty message means that the save must pass.
        const char* Message;
    };
    const FCase Cases[] = {
        {[](UVertigyroSaveGame& S) { S.FormatMagic = "VERTIGYRORADODASAVE"; }, 0, ""},
        {[](UVertigyroSaveGame& S) { S.FormatMagic = "OtherSave"; }, 0, "This is not a Vertigyro Radoda save."},
        {[](UVertigyroSaveGame& S) { S.FormatVersion = 0; }, 0,
         "Save version 0 is not supported by this build (latest: 4)."},
        {[](UVertigyroSaveGame& S) { S.FormatVersion = 5; }, 0,
         "Save version 5 is not supported by this build (latest: 4)."},
        {[](UVertigyroSaveGame& S) { S.Kind = EVertigyroSessionKind::None; }, 0, "That file is not a user-game save."},
        {[](UVertigyroSaveGame& S) { S.Kind = static_cast<EVertigyroSessionKind>(7); }, 1,
         "That file is not a career save."},
        {[](UVertigyroSaveGame&) {}, 1, "That file is not a career save."},
        {[](UVertigyroSaveGame& S) { S.Kind = EVertigyroSessionKind::Career; }, 2,
         "That file is not a user-game save."},
        {[](UVertigyroSaveGame& S) { S.DisplayName.clear(); }, 2, "The save has no name."},
        {[](UVertigyroSaveGame& S) { S.CareerCityIndex = 30; }, 2, "The save contains an invalid career city."},
        {[](UVertigyroSaveGame& S) { S.UserCityFileName.clear(); }, 0,
         "The user-game save does not identify its Urbanex file."},
        {[](UVertigyroSaveGame& S) { S.CityWeights.pop_back(); }, 0,
         "The save contains an invalid city-settings record."},
        {[NaN](UVertigyroSaveGame& S) { S.CityWeights[3] = NaN; }, 0,
         "The save contains an invalid city-settings record."},
        {[](UVertigyroSaveGame& S) { S.CityDifficulty = 4; }, 0, "The save contains an invalid city difficulty."},
        {[](UVertigyroSaveGame& S) { S.bHasTimeOfDayState = false; }, 0,
         "The save contains an invalid time-of-day record."},
        {[](UVertigyroSaveGame& S) { S.NightRealMinutes = 0.25f; }, 0,
         "The save contains an invalid time-of-day record."},
        {[](UVertigyroSaveGame& S)
         {
             // An old version doesn't excuse a bad value: the filled save still has its
             // time-of-day flag set, so the 25 hours are judged.
             S.FormatVersion = 1;
             S.TimeOfDayHours = 25.0f;
         },
         0, "The save contains an invalid time-of-day record."},
        {[](UVertigyroSaveGame& S)
         {
             // With the flag off, version 2 passes and the 25 hours are ignored. The current
             // version must have the flag, as the case above that only clears it shows.
             S.FormatVersion = 2;
             S.bHasTimeOfDayState = false;
             S.TimeOfDayHours = 25.0f;
         },
         0, ""},
        {[](UVertigyroSaveGame& S) { S.Cash = -1; }, 0, "The save contains an invalid career balance or score."},
        {[NaN](UVertigyroSaveGame& S) { S.SessionElapsedSeconds = NaN; }, 0,
         "The save contains an invalid career balance or score."},
        {[](UVertigyroSaveGame& S) { S.ActiveHelicopterTypeIndex = -1; }, 0,
         "The save contains an invalid aircraft record."},
        {[](UVertigyroSaveGame& S) { S.SelectedToolIndex = 7; }, 0, "The save contains an invalid aircraft record."},
        {[](UVertigyroSaveGame& S) { S.FuelFraction = 1.5f; }, 0, "The save contains an invalid aircraft record."},
        {[](UVertigyroSaveGame& S)
         {
             // Unlike the time of day, the aircraft and live-world records may be absent from a
             // version 4 save. The fuel of 9 is then not looked at, though 1.5 fails while the
             // flags are set.
             S.bHasAircraftState = false;
             S.bHasRuntimeWorldState = false;
             S.FuelFraction = 9;
         },
         0, ""},
        {[](UVertigyroSaveGame& S) { S.ParkedAircraft[1].RuntimeState.clear(); }, 0,
         "The save contains an invalid parked aircraft."},
        {[](UVertigyroSaveGame& S) { S.ParkedAircraft[0].TypeIndex = 99; }, 0,
         "The save contains an invalid parked aircraft."},
        {[](UVertigyroSaveGame& S) { S.TrafficRuntimeState.clear(); }, 0,
         "The save contains an invalid live-world record."},
        {[](UVertigyroSaveGame& S)
         {
             S.FormatVersion = 1;
             S.OnFootRuntimeState.clear();
         },
         0, "The save contains an invalid live-world record."},
        {[](UVertigyroSaveGame& S) { S.OnFootTransform.Translation.Y = std::nan(""); }, 0,
         "The save contains an invalid live-world record."},
        {[](UVertigyroSaveGame& S)
         {
             // The on-foot record is needed only when the player was on foot, so the empty record
             // that fails above passes here.
             S.OnFootRuntimeState.clear();
             S.bPlayerWasInHelicopter = true;
         },
         0, ""},
        {[](UVertigyroSaveGame& S)
         {
             S.bHasRuntimeWorldState = false;
             S.MissionRuntimeState.clear();
         },
         0, ""},
    };
    for (const FCase& Case : Cases)
    {
        UVertigyroSaveGame* const Save = MakeFilledSaveGame(EVertigyroSessionKind::User);
        Case.Break(*Save);
        // Starts with old text, so a passing case also proves that validation clears the message.
        std::string Error = "stale";
        EXPECT_EQ(ValidateSaveGame(Save, Case.ExpectedKind, Error), *Case.Message == '\0') << Case.Message;
        EXPECT_EQ(Error, Case.Message);
        Save->ConditionalBeginDestroy();
    }
}
