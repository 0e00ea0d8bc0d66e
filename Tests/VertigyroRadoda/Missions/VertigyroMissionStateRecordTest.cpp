// The missions' saved-game record on a burning city: its byte layout, the round trip into another
// actor, what capture leaves out so that a restore accepts it, and the damaged records refused whole.
#include "Missions/VertigyroMissionSystemActor.h"

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/World.h"

#include "Fixtures/Missions/BurningMissionCity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using FBytes = std::vector<uint8>;

// The record packs its fields without padding, so an offset may be unaligned and the value is
// copied out with memcpy instead of read through a cast pointer. A read that would run past the
// end gives zero, so walking a short record finds zero counts and its loops end.
template <typename T> T ReadAt(const FBytes& Bytes, std::size_t At)
{
    T Value{};
    if (At + sizeof(T) <= Bytes.size())
    {
        std::memcpy(&Value, Bytes.data() + At, sizeof(T));
    }
    return Value;
}

// There is no bounds check here, unlike in ReadAt: the caller must pass an offset with sizeof(T)
// bytes behind it. T decides how many bytes change, which is why the damage cases spell out int32
// for their counts.
template <typename T> void WriteAt(FBytes& Bytes, std::size_t At, T Value)
{
    std::memcpy(Bytes.data() + At, &Value, sizeof(T));
}

// A one-byte string's text; the stream's form is length with terminator, then the characters.
std::string ReadText(const FBytes& Bytes, std::size_t At)
{
    const int32 Length = ReadAt<int32>(Bytes, At);
    return Length > 0 ? std::string(reinterpret_cast<const char*>(Bytes.data() + At + 4), Length - 1) : std::string();
}

// Full size of a stored text, the four length bytes included. A negative length counts two-byte
// characters: 7 gives 4 + 7 = 11 bytes and -7 gives 4 + 14 = 18. The widening to int64 keeps the
// product from overflowing for the lowest int32.
std::size_t TextBytes(const FBytes& Bytes, std::size_t At)
{
    const int32 Length = ReadAt<int32>(Bytes, At);
    return 4 + static_cast<std::size_t>(Length >= 0 ? Length : -2 * static_cast<int64>(Length));
}

// Builds the form that ReadText reads, so "None" becomes 9 bytes: the length 5, four characters
// and a zero.
FBytes EncodeText(const std::string& Text)
{
    FBytes Encoded(4);
    WriteAt<int32>(Encoded, 0, static_cast<int32>(Text.size() + 1));
    Encoded.insert(Encoded.end(), Text.begin(), Text.end());
    Encoded.push_back(0);
    return Encoded;
}

// Where the fields lie, found by walking the bytes by the record's layout as written down here,
// apart from the reader under test.
struct FRecordLayout
{
    explicit FRecordLayout(const FBytes& Bytes, std::size_t DirectorBytes)
    {
        // The walk starts behind the magic and the version, four bytes each.
        std::size_t At = 8;
        // Notes where a field starts and moves on by its size. Size is worked out before At moves,
        // so a call such as TextBytes(Bytes, At) reads the length at the start of the very field
        // being added.
        const auto Field = [&](std::size_t& Offset, std::size_t Size)
        {
            Boundaries.push_back(At);
            Offset = At;
            At += Size;
        };
        std::size_t Director = 0;
        // The director's block is stepped over as a whole. Its size has to come from the caller,
        // as nothing in this walk reads its contents.
        Field(Director, DirectorBytes);
        Field(SessionMode, 1);
        Field(HoldPending, 1);
        Field(ElapsedSeconds, 4);
        Field(HoseElevation, 4);
        Field(HoseStep, 4);
        Field(HospitalCount, 4);
        for (int32 Index = 0; Index < ReadAt<int32>(Bytes, HospitalCount); ++Index)
        {
            // Three int32 values: the event's id, then the hospital tile's X and Y.
            Field(Hospitals.emplace_back(), 12);
        }
        Field(LogCount, 4);
        for (int32 Index = 0; Index < ReadAt<int32>(Bytes, LogCount); ++Index)
        {
            Field(LogEntries.emplace_back(), TextBytes(Bytes, At));
            std::size_t Unused = 0;
            // Four floats of colour, then one float with the seconds the line has left. Their
            // offsets are not kept, since they follow from the entry's start and the size of its
            // text.
            Field(Unused, 16);
            Field(Unused, 4);
        }
        // The offset points at the length, so the effects data itself begins four bytes later.
        Field(Effects, 4 + ReadAt<int32>(Bytes, At));
        Field(HandoffCount, 4);
        for (int32 Index = 0; Index < ReadAt<int32>(Bytes, HandoffCount); ++Index)
        {
            // A hand-off is an event id, the helicopter's name, the ambulance's name and a last
            // pair of int32 and float. Both names vary in length, so only the start of each
            // hand-off is kept and a test walks on from there.
            Field(Handoffs.emplace_back(), 4);
            std::size_t Name = 0;
            Field(Name, TextBytes(Bytes, At));
            Field(Name, TextBytes(Bytes, At));
            Field(Name, 8);
        }
        // The end goes in as the last boundary. It marks the whole record and not a cut, so the
        // truncation test leaves it out.
        Boundaries.push_back(At);
        End = At;
    }

    std::size_t SessionMode = 0;
    std::size_t HoldPending = 0;
    std::size_t ElapsedSeconds = 0;
    std::size_t HoseElevation = 0;
    std::size_t HoseStep = 0;
    std::size_t HospitalCount = 0;
    std::vector<std::size_t> Hospitals;
    std::size_t LogCount = 0;
    std::vector<std::size_t> LogEntries;
    std::size_t Effects = 0;
    std::size_t HandoffCount = 0;
    std::vector<std::size_t> Handoffs;
    std::vector<std::size_t> Boundaries;
    std::size_t End = 0;
};

// Serialises the director once more by itself. Its bytes are compared with the record's, and their
// number tells where the fields behind it begin.
FBytes DirectorBlock(AVertigyroMissionSystemActor& Missions)
{
    FBytes Block;
    FMemoryWriter Writer(Block);
    EXPECT_TRUE(Missions.Director.Serialize(Writer));
    return Block;
}

FBytes Capture(AVertigyroMissionSystemActor& Missions)
{
    FBytes Bytes;
    EXPECT_TRUE(Missions.CaptureSaveState(Bytes));
    return Bytes;
}

// Call this while the actor's director is still as it was at the capture: the size of its block is
// measured now, and a different size would shift every offset after it.
FRecordLayout LayoutOf(AVertigyroMissionSystemActor& Missions, const FBytes& Bytes)
{
    return FRecordLayout(Bytes, DirectorBlock(Missions).size());
}

// The new actor lives in the same world as the captured one, so the helicopter and ambulance names
// in a record can be found again.
AVertigyroMissionSystemActor* SpawnFreshActor(FBurningMissionCity& Burning)
{
    return Burning.City.World->SpawnActor<AVertigyroMissionSystemActor>();
}
} // namespace

// Sets a few fields to values that are easy to tell apart, captures, and compares every part of
// the record with the live actor at the offsets of the separate walk.
TEST(VertigyroMissionStateRecord, WritesMagicVersionAndEachFieldInOrder)
{
    FBurningMissionCity Burning({.LogLines = 3, .Hospitals = 2, .Handoffs = 3});
    ASSERT_TRUE(Burning.bReady);
    AVertigyroMissionSystemActor& Missions = *Burning.Missions;
    Missions.bHoldPending = 1;
    Missions.ElapsedSeconds = 42.5f;
    Missions.HoseOscillator = {3 << 16, -6553};
    const FBytes Bytes = Capture(Missions);
    const FRecordLayout Layout = LayoutOf(Missions, Bytes);

    ASSERT_GE(Bytes.size(), 8u);
    // Compared as characters here. Read as a little-endian int32 the same four bytes are
    // 0x4D534352, the number that the refusal messages show.
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 4), "RCSM");
    EXPECT_EQ(ReadAt<int32>(Bytes, 4), 1);
    const FBytes Director = DirectorBlock(Missions);
    EXPECT_TRUE(std::equal(Director.begin(), Director.end(), Bytes.begin() + 8));
    EXPECT_EQ(Bytes[Layout.SessionMode], static_cast<uint8>(EVertigyroMissionSessionMode::CityJobs));
    EXPECT_EQ(Bytes[Layout.HoldPending], 1);
    EXPECT_EQ(ReadAt<float>(Bytes, Layout.ElapsedSeconds), 42.5f);
    EXPECT_EQ(ReadAt<int32>(Bytes, Layout.HoseElevation), 3 << 16);
    EXPECT_EQ(ReadAt<int32>(Bytes, Layout.HoseStep), -6553);

    ASSERT_EQ(ReadAt<int32>(Bytes, Layout.HospitalCount), 2);
    EXPECT_EQ(ReadAt<int32>(Bytes, Layout.Hospitals[1]), FBurningMissionCity::FirstHospitalEventId + 1);
    EXPECT_EQ(ReadAt<int32>(Bytes, Layout.Hospitals[1] + 4), 11);
    EXPECT_EQ(ReadAt<int32>(Bytes, Layout.Hospitals[1] + 8), 21);

    ASSERT_EQ(ReadAt<int32>(Bytes, Layout.LogCount), 3);
    EXPECT_EQ(ReadText(Bytes, Layout.LogEntries[0]), "Line 2");
    EXPECT_EQ(ReadText(Bytes, Layout.LogEntries[2]), "Line 0");
    // The colour starts right behind the text, here 4 + 7 = 11 bytes into the entry. Green is the
    // second float, at 4, and the remaining seconds follow the four floats, at 16.
    const std::size_t Colour = Layout.LogEntries[2] + TextBytes(Bytes, Layout.LogEntries[2]);
    EXPECT_EQ(ReadAt<float>(Bytes, Colour), 1.0f);
    EXPECT_EQ(ReadAt<float>(Bytes, Colour + 4), 0.38f);
    EXPECT_EQ(ReadAt<float>(Bytes, Colour + 16), Missions.MessageLogDurationSeconds);

    FBytes Effects;
    // The effects component captures by itself once more, and the record must hold the same bytes
    // behind their length.
    ASSERT_TRUE(Missions.FireSmokeComponent->CaptureState(Effects));
    ASSERT_EQ(ReadAt<int32>(Bytes, Layout.Effects), static_cast<int32>(Effects.size()));
    EXPECT_TRUE(std::equal(Effects.begin(), Effects.end(), Bytes.begin() + Layout.Effects + 4));

    ASSERT_EQ(ReadAt<int32>(Bytes, Layout.HandoffCount), 3);
    const std::string NamedAmbulance = Burning.NamedAmbulance->GetFName().ToString();
    // The three ways an ambulance is written: by its save name, by its object name when it goes by
    // that, and as "None" when the hand-off has no ambulance.
    const std::string Ambulances[] = {"MedicAlpha", NamedAmbulance, "None"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        SCOPED_TRACE(Index);
        std::size_t At = Layout.Handoffs[Index];
        EXPECT_EQ(ReadAt<int32>(Bytes, At), FBurningMissionCity::FirstHospitalEventId);
        EXPECT_EQ(ReadText(Bytes, At + 4), "RescueOne");
        // Steps over the id and the first name to reach the second. "RescueOne" takes 4 + 10 = 14
        // bytes, so the ambulance's name starts 18 bytes into the hand-off.
        At += 4 + TextBytes(Bytes, At + 4);
        EXPECT_EQ(ReadText(Bytes, At), Ambulances[Index]);
        At += TextBytes(Bytes, At);
        EXPECT_EQ(ReadAt<int32>(Bytes, At), 1 + Index);
        EXPECT_EQ(ReadAt<float>(Bytes, At + 4), 0.25f * Index);
    }
    // The walk has to account for every byte. A field added to the record but not to FRecordLayout
    // fails here at the latest.
    EXPECT_EQ(Layout.End, Bytes.size());
}

// The main proof is that the second actor captures the same bytes again. What the bytes cannot
// show, such as resolved pointers and flags that are not stored, is checked one by one.
TEST(VertigyroMissionStateRecord, RestoresIntoAnotherActorWhatItCaptured)
{
    FBurningMissionCity Burning({.LogLines = 4, .Hospitals = 2, .Handoffs = 3});
    ASSERT_TRUE(Burning.bReady);
    AVertigyroMissionSystemActor& Saved = *Burning.Missions;
    // A line that stays until removed comes back as one that expires.
    Saved.MessageLogEntries[1].bExpires = false;
    const FBytes Bytes = Capture(Saved);

    AVertigyroMissionSystemActor* const Fresh = SpawnFreshActor(Burning);
    ASSERT_NE(Fresh, nullptr);
    // Leftovers that the restore has to clear: both completion flags, and a hospital for event 7
    // which the record does not hold and which would break the comparison of the hospital maps.
    Fresh->LevelCompletion.bPromptShown = true;
    Fresh->LevelCompletion.bBandSpawned = true;
    Fresh->MedevacHospitals[7] = FIntPoint(1, 1);
    std::string Reason;
    ASSERT_TRUE(Fresh->RestoreFromSave(Bytes, &Reason)) << Reason;

    // This must come before the draws below, which move both generators on and so change what a
    // capture would write.
    EXPECT_EQ(Capture(*Fresh), Bytes);
    // Equal draws from both directors show that the generator's state came across, so the restored
    // game goes on with the same random sequence.
    for (int32 Draw = 0; Draw < 4; ++Draw)
    {
        EXPECT_EQ(Fresh->Director.NextRandomPeriod(), Saved.Director.NextRandomPeriod());
    }
    EXPECT_EQ(Fresh->SessionMode, EVertigyroMissionSessionMode::CityJobs);
    EXPECT_EQ(Fresh->MedevacHospitals, Saved.MedevacHospitals);
    ASSERT_EQ(Fresh->MedevacHandoffs.size(), 3u);
    EXPECT_EQ(Fresh->MedevacHandoffs[0].Helicopter.Get(), Burning.Helicopter);
    EXPECT_EQ(Fresh->MedevacHandoffs[0].Ambulance.Get(), Burning.SavedAmbulance);
    EXPECT_EQ(Fresh->MedevacHandoffs[1].Ambulance.Get(), Burning.NamedAmbulance);
    EXPECT_EQ(Fresh->MedevacHandoffs[2].Helicopter.Get(), Burning.Helicopter);
    // This one was written as "None". The restore takes that as no ambulance, where an unknown
    // name would have the record refused.
    EXPECT_FALSE(Fresh->MedevacHandoffs[2].Ambulance.IsValid());
    ASSERT_EQ(Fresh->MessageLogEntries.size(), 4u);
    EXPECT_EQ(Fresh->MessageLogEntries[0].Text, "Line 3");
    for (const FVertigyroMessageLogEntry& Entry : Fresh->MessageLogEntries)
    {
        EXPECT_TRUE(Entry.bExpires) << Entry.Text;
    }
    EXPECT_FALSE(Fresh->LevelCompletion.bPromptShown);
    EXPECT_FALSE(Fresh->LevelCompletion.bBandSpawned);
    // No frame has run on this actor, so the restore itself must have prepared one fire card
    // request for each slot of the flame table.
    EXPECT_EQ(static_cast<int32>(Fresh->GetFireCardRequests().size()), FVertigyroMissionDirector::FlameTableSize);
}

// Overwrites single floats of a good record and restores it: odd numbers are tidied and do not
// cause a refusal. Afterwards it checks which session modes survive a load.
TEST(VertigyroMissionStateRecord, KeepsUserCityJobsAndTidiesLoadedValues)
{
    FBurningMissionCity Burning({.LogLines = 2, .Hospitals = 0, .Handoffs = 0});
    ASSERT_TRUE(Burning.bReady);
    AVertigyroMissionSystemActor& Missions = *Burning.Missions;
    const FBytes Clean = Capture(Missions);
    const FRecordLayout Layout = LayoutOf(Missions, Clean);
    const float Nan = std::numeric_limits<float>::quiet_NaN();
    const std::size_t Colour = Layout.LogEntries[0] + TextBytes(Clean, Layout.LogEntries[0]);

    struct FCase
    {
        float ElapsedSeconds;
        float Green;
        float RemainingSeconds;
        float WantElapsed;
        FLinearColor WantColour;
        float WantRemaining;
    };
    // A negative or non-finite elapsed time becomes 0. One non-finite component turns the whole
    // colour white, while a finite green of 0 is kept with the other three. The remaining seconds
    // are replaced only when they are NaN: -2 stays -2.
    const FCase Cases[] = {
        {12.0f, 0.5f, 3.0f, 12.0f, FLinearColor(0.55f, 0.5f, 0.55f, 0.5f), 3.0f},
        {-5.0f, Nan, Nan, 0.0f, FLinearColor::White, 0.0f},
        {Nan, std::numeric_limits<float>::infinity(), -2.0f, 0.0f, FLinearColor::White, -2.0f},
        {std::numeric_limits<float>::infinity(), 0.0f, 1.0f, 0.0f, FLinearColor(0.55f, 0.0f, 0.55f, 0.5f), 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.ElapsedSeconds);
        FBytes Bytes = Clean;
        // The new values have the size of the old ones, so the offsets measured on the clean
        // record hold for every case.
        WriteAt(Bytes, Layout.ElapsedSeconds, Case.ElapsedSeconds);
        WriteAt(Bytes, Colour + 4, Case.Green);
        WriteAt(Bytes, Colour + 16, Case.RemainingSeconds);
        ASSERT_TRUE(Missions.RestoreFromSave(Bytes));
        // NaN compares unequal to everything, so a NaN that slipped through would fail these plain
        // comparisons too.
        EXPECT_EQ(Missions.ElapsedSeconds, Case.WantElapsed);
        const FLinearColor& Loaded = Missions.MessageLogEntries[0].Colour;
        EXPECT_EQ(Loaded.R, Case.WantColour.R);
        EXPECT_EQ(Loaded.G, Case.WantColour.G);
        EXPECT_EQ(Loaded.B, Case.WantColour.B);
        EXPECT_EQ(Loaded.A, Case.WantColour.A);
        EXPECT_EQ(Missions.MessageLogEntries[0].RemainingSeconds, Case.WantRemaining);
    }

    Missions.SessionMode = EVertigyroMissionSessionMode::UserCityJobs;
    // The record was captured in CityJobs. An actor already in UserCityJobs keeps that mode, while
    // one in FreeRoam is switched to CityJobs by the same bytes.
    ASSERT_TRUE(Missions.RestoreFromSave(Clean));
    EXPECT_EQ(Missions.SessionMode, EVertigyroMissionSessionMode::UserCityJobs);
    Missions.SessionMode = EVertigyroMissionSessionMode::FreeRoam;
    ASSERT_TRUE(Missions.RestoreFromSave(Clean));
    EXPECT_EQ(Missions.SessionMode, EVertigyroMissionSessionMode::CityJobs);
}

// Fills each list beyond the record's limits of 64 lines, 30 hospitals and 30 hand-offs. The
// capture has to cut them itself, for a restore refuses a longer list outright.
TEST(VertigyroMissionStateRecord, CapturesNoMoreThanARestoreAccepts)
{
    FBurningMissionCity Burning({.LogLines = 70, .Hospitals = 0, .Handoffs = 31});
    ASSERT_TRUE(Burning.bReady);
    AVertigyroMissionSystemActor& Missions = *Burning.Missions;
    // Above the 70 lines present, so the cut to 64 is the record's own limit and not this setting.
    Missions.MaxMessageLogEntries = 80;
    // Thirty hospitals of events long gone, ordered before three of running events.
    for (int32 Index = 0; Index < 30; ++Index)
    {
        Missions.MedevacHospitals[-100 + Index] = FIntPoint(Index, Index);
    }
    std::vector<int32> ActiveIds;
    for (const FVertigyroMissionEvent& Event : Missions.Director.Events)
    {
        if (Event.bActive && ActiveIds.size() < 3)
        {
            ActiveIds.push_back(Event.Id);
            Missions.MedevacHospitals[Event.Id] = FIntPoint(Event.TileX, Event.TileY);
        }
    }
    ASSERT_EQ(ActiveIds.size(), 3u);
    // 30 + 3 also shows that no running event's id collided with the ids -100 to -71.
    ASSERT_EQ(Missions.MedevacHospitals.size(), 33u);

    const FBytes Bytes = Capture(Missions);
    const FRecordLayout Layout = LayoutOf(Missions, Bytes);
    EXPECT_EQ(ReadAt<int32>(Bytes, Layout.HospitalCount), 30);
    EXPECT_EQ(ReadAt<int32>(Bytes, Layout.LogCount), 64);
    EXPECT_EQ(ReadAt<int32>(Bytes, Layout.HandoffCount), 30);

    AVertigyroMissionSystemActor* const Fresh = SpawnFreshActor(Burning);
    std::string Reason;
    ASSERT_TRUE(Fresh->RestoreFromSave(Bytes, &Reason)) << Reason;
    ASSERT_EQ(Fresh->MessageLogEntries.size(), 64u);
    EXPECT_EQ(Fresh->MessageLogEntries.front().Text, "Line 69");
    EXPECT_EQ(Fresh->MessageLogEntries.back().Text, "Line 6");
    EXPECT_EQ(Fresh->MedevacHospitals.size(), 30u);
    for (const int32 Id : ActiveIds)
    {
        EXPECT_TRUE(Fresh->MedevacHospitals.contains(Id)) << Id;
    }
    // The three running events take their places first, leaving 27 for the others in order of id:
    // -100 to -74. Had the map's order alone decided, all 30 old ones would have gone in and the
    // running ones been lost.
    EXPECT_TRUE(Fresh->MedevacHospitals.contains(-74));
    EXPECT_FALSE(Fresh->MedevacHospitals.contains(-73));
    EXPECT_EQ(Fresh->MedevacHandoffs.size(), 30u);
}

TEST(VertigyroMissionStateRecord, FailsToCaptureWithoutASmokeComponent)
{
    FBurningMissionCity Burning({.LogLines = 1, .Hospitals = 0, .Handoffs = 0});
    ASSERT_TRUE(Burning.bReady);
    const FLogCapture Quiet(/*bMuteStderr=*/true);
    Burning.Missions->FireSmokeComponent = nullptr;
    // Filled beforehand, so the check below shows that a failed capture empties the output instead
    // of leaving old bytes in it.
    FBytes Bytes{1, 2, 3};
    EXPECT_FALSE(Burning.Missions->CaptureSaveState(Bytes));
    EXPECT_TRUE(Bytes.empty());
}

// Damages a copy of a full record in one way at a time. Each restore must fail with exactly the
// expected reason, and the actor must afterwards capture the same bytes as before.
TEST(VertigyroMissionStateRecord, RefusesADamagedRecordWholeWithItsReason)
{
    FBurningMissionCity Burning({.LogLines = 64, .Hospitals = 30, .Handoffs = 30});
    ASSERT_TRUE(Burning.bReady);
    AVertigyroMissionSystemActor& Missions = *Burning.Missions;
    const FBytes Full = Capture(Missions);
    const FRecordLayout Layout = LayoutOf(Missions, Full);
    // The lists at their limits are accepted: the refusals below are of one entry or byte more.
    ASSERT_TRUE(Missions.RestoreFromSave(Full));
    // The record survives a restore and a new capture unchanged, so a later difference in the
    // actor's capture can only mean that a refused restore altered it.
    ASSERT_EQ(Capture(Missions), Full);

    const auto Insert = [](FBytes& Bytes, std::size_t At, const FBytes& Extra)
    { Bytes.insert(Bytes.begin() + static_cast<std::ptrdiff_t>(At), Extra.begin(), Extra.end()); };
    // Exchanges a stored text for one of any length, moving the bytes behind it. The old size is
    // read before the erase, and the insert position is computed anew because the erase
    // invalidates Start.
    const auto ReplaceText = [](FBytes& Bytes, std::size_t At, const std::string& Text)
    {
        const FBytes Encoded = EncodeText(Text);
        const auto Start = Bytes.begin() + static_cast<std::ptrdiff_t>(At);
        Bytes.erase(Start, Start + static_cast<std::ptrdiff_t>(TextBytes(Bytes, At)));
        Bytes.insert(Bytes.begin() + static_cast<std::ptrdiff_t>(At), Encoded.begin(), Encoded.end());
    };
    const std::size_t FirstHelicopterName = Layout.Handoffs[0] + 4;
    const std::size_t FirstAmbulanceName = FirstHelicopterName + TextBytes(Full, FirstHelicopterName);

    struct FCase
    {
        const char* Name;
        std::function<void(FBytes&)> Damage;
        std::string Reason;
    };
    const FCase Cases[] = {
        {"empty", [](FBytes& B) { B.clear(); }, "empty"},
        {"version 2", [](FBytes& B) { WriteAt<int32>(B, 4, 2); },
         "magic 0x4D534352 version 2, not 0x4D534352 version 1"},
        {"wrong magic", [](FBytes& B) { B[0] = 'X'; }, "magic 0x4D534358 version 1, not 0x4D534352 version 1"},
        {"session mode 5", [&](FBytes& B) { B[Layout.SessionMode] = 5; }, "session mode 5, above 4"},
        {"a 31st hospital",
         [&](FBytes& B)
         {
             WriteAt<int32>(B, Layout.HospitalCount, 31);
             // Twelve zero bytes behind the last hospital match the raised count, so the record is
             // complete and only the limit can be the reason for refusing it.
             Insert(B, Layout.LogCount, FBytes(12, 0));
         },
         "31 hospitals, more than 30"},
        {"a 65th log entry",
         [&](FBytes& B)
         {
             WriteAt<int32>(B, Layout.LogCount, 65);
             FBytes Entry = EncodeText("Extra");
             // The 20 bytes are the colour's 16 and the 4 of the remaining seconds, which makes
             // this a complete entry.
             Entry.resize(Entry.size() + 20, 0);
             Insert(B, Layout.Effects, Entry);
         },
         "65 log entries, more than 64"},
        {"a 31st hand-off",
         [&](FBytes& B)
         {
             WriteAt<int32>(B, Layout.HandoffCount, 31);
             FBytes Handoff(4, 0);
             // With "None" for both names there is nothing to look up. The hand-off is complete at
             // 4 + 9 + 9 + 8 = 30 bytes and is refused for the count alone.
             for (const char* Name : {"None", "None"})
             {
                 const FBytes Text = EncodeText(Name);
                 Handoff.insert(Handoff.end(), Text.begin(), Text.end());
             }
             Handoff.resize(Handoff.size() + 8, 0);
             Insert(B, B.size(), Handoff);
         },
         "31 hand-offs, more than 30"},
        {"negative hospitals", [&](FBytes& B) { WriteAt<int32>(B, Layout.HospitalCount, -1); },
         "a negative count of hospitals"},
        {"negative log entries", [&](FBytes& B) { WriteAt<int32>(B, Layout.LogCount, -3); },
         "a negative count of log entries"},
        {"negative hand-offs", [&](FBytes& B) { WriteAt<int32>(B, Layout.HandoffCount, INT32_MIN); },
         "a negative count of hand-offs"},
        {"a count beyond the bytes",
         [&](FBytes& B)
         {
             WriteAt<int32>(B, Layout.HospitalCount, 30);
             // The count says 30, but the bytes end behind the 29th hospital.
             B.resize(Layout.HospitalCount + 4 + 12 * 29);
         },
         "cut short in the hospitals"},
        {"negative effects length", [&](FBytes& B) { WriteAt<int32>(B, Layout.Effects, -1); },
         "cut short in the effects record"},
        {"one extra byte", [](FBytes& B) { B.push_back(0); }, "1 bytes after the last hand-off"},
        {"over 4 MiB", [](FBytes& B) { B.resize(4 * 1024 * 1024 + 1); }, "4194305 bytes, more than 4194304"},
        {"an empty effects record",
         [&](FBytes& B)
         {
             // The length is read before the data goes and is set to 0 after it, so the record is
             // well formed apart from having no effects.
             const int32 Length = ReadAt<int32>(B, Layout.Effects);
             const auto Start = B.begin() + static_cast<std::ptrdiff_t>(Layout.Effects + 4);
             B.erase(Start, Start + Length);
             WriteAt<int32>(B, Layout.Effects, 0);
         },
         "an empty effects record"},
        {"a damaged effects record", [&](FBytes& B) { B[Layout.Effects + 4] ^= 0xFF; },
         "effects record: not a version 1 record of 567 slots"},
        {"an unknown helicopter", [&](FBytes& B) { ReplaceText(B, FirstHelicopterName, "NobodyFliesThis"); },
         "no helicopter named \"NobodyFliesThis\""},
        {"an agent named as the helicopter",
         [&](FBytes& B) { ReplaceText(B, FirstHelicopterName, FBurningMissionCity::AmbulanceSaveName); },
         "no helicopter named \"MedicAlpha\""},
        {"an unknown ambulance", [&](FBytes& B) { ReplaceText(B, FirstAmbulanceName, "MedicOmega"); },
         "no ground agent named \"MedicOmega\""},
    };

    // What a refused restore must leave: the record the actor had before.
    Missions.ElapsedSeconds = 77.0f;
    // With the changes around it, this makes the actor differ from the full record in its time,
    // mode, lists and points, so a restore that had applied some part before refusing would show
    // in the next capture.
    Missions.SessionMode = EVertigyroMissionSessionMode::FreeRoam;
    Missions.MessageLogEntries.resize(2);
    Missions.MedevacHospitals.clear();
    Missions.MedevacHandoffs.resize(1);
    Missions.Director.Points = 1234;
    const FBytes Before = Capture(Missions);
    const FLogCapture Quiet(/*bMuteStderr=*/true);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FBytes Bytes = Full;
        Case.Damage(Bytes);
        std::string Reason;
        EXPECT_FALSE(Missions.RestoreFromSave(Bytes, &Reason));
        EXPECT_EQ(Reason, "The mission record is damaged: " + Case.Reason);
        EXPECT_EQ(Capture(Missions), Before);
    }
    // Cut at every field boundary, the header's two included.
    std::vector<std::size_t> Cuts = {4, 8};
    // The last boundary is the end of the record, where nothing would be cut off, so it is left
    // out.
    Cuts.insert(Cuts.end(), Layout.Boundaries.begin(), Layout.Boundaries.end() - 1);
    // One cut inside a field as well, 100 bytes into the effects data.
    Cuts.push_back(Layout.Effects + 4 + 100);
    for (const std::size_t Cut : Cuts)
    {
        SCOPED_TRACE(Cut);
        const FBytes Bytes(Full.begin(), Full.begin() + static_cast<std::ptrdiff_t>(Cut));
        std::string Reason;
        EXPECT_FALSE(Missions.RestoreFromSave(Bytes, &Reason));
        // The rest of the reason depends on the field that was cut, so only the fixed beginning is
        // compared.
        EXPECT_EQ(Reason.rfind("The mission record is damaged: ", 0), 0u) << Reason;
    }
    // Once is enough here: no cut record is accepted, so nothing in between could have put back
    // what an earlier one had changed.
    EXPECT_EQ(Capture(Missions), Before);
}
