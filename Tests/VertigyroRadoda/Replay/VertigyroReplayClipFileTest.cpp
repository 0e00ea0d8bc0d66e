/*
 * Tests the binary form of a replay clip, which SerializeReplayClip reads or writes depending on
 * the archive it is given. MakeSmallReplayTake supplies a sample clip, WriteReplayClipBytes turns
 * it into bytes, and Read takes bytes back with a verdict and the player's message. The tests pin
 * the byte layout, the round trip, the refusal of altered files, the handling of odd dates and the
 * report of failed writes. A string is stored as a length, its characters and a terminator, but an
 * empty one is its four-byte length alone, and the offsets below rely on that.
 */
#include "Replay/VertigyroReplayClipFile.h"

#include "Core/Serialization/MemoryReader.h"
#include "Fixtures/Replay/ReplayTakes.h"
#include "Fixtures/Scopes/GoldenFile.h"
#include "Replay/VertigyroReplayClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr const char* NotAClip = "That file is not a Vertigyro replay clip.";
constexpr const char* Damaged = "That clip file is damaged.";
constexpr const char* CutShort = "That clip file could not be read to the end.";

// Where the counts of a clip with empty strings lie: the 40-byte header ends in the track count;
// with no tracks the event count, the effect-id count and the spawn count follow.
constexpr std::size_t EmptyClipTrackCountOffset = 40;
// The counts take four bytes each: tracks at 40, events at 44, effect ids at 48 and spawns at 52,
// which makes an empty clip 56 bytes long.
constexpr std::size_t EmptyClipEventCountOffset = 44;
constexpr std::size_t EmptyClipSpawnCountOffset = 52;
// With one track of empty strings, its key count ends its 45 bytes.
constexpr std::size_t OneTrackKeyCountOffset = 44 + 41;

struct FReadResult
{
    bool bAccepted = false;
    std::string Error;
    FVertigyroReplayClip Clip;
};

FReadResult Read(const std::vector<uint8>& Bytes)
{
    FReadResult Result;
    FMemoryReader Reader(Bytes);
    Result.bAccepted = SerializeReplayClip(Result.Clip, Reader, Result.Error);
    return Result;
}

// Copies the bytes out because the fields are packed: the first key, for one, starts at offset
// 145, which is not aligned for an int32. The caller must keep Offset + sizeof(T) within the
// vector.
template <typename T> T ReadAt(const std::vector<uint8>& Bytes, std::size_t Offset)
{
    T Value;
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(T));
    return Value;
}

// Overwrites four bytes in place and leaves the length as it is, so a count can be made to
// disagree with the data behind it.
void WriteInt32At(std::vector<uint8>& Bytes, std::size_t Offset, int32 Value)
{
    std::memcpy(Bytes.data() + Offset, &Value, sizeof(Value));
}

// Empty strings and no keys keep the track at its fixed 45 bytes, which puts its key count at
// offset 85.
FVertigyroReplayClip MakeOneEmptyTrackClip()
{
    FVertigyroReplayClip Clip;
    Clip.Tracks.resize(1);
    return Clip;
}

// Accepts the first bytes, then fails as a full disk would.
class FFailingWriter final : public FArchive
{
public:
    explicit FFailingWriter(int64 InCapacity) : FArchive(false), Capacity(InCapacity) {}
    // The data is counted and not kept. A write that would pass the limit is refused whole and
    // leaves Offset alone: with a capacity of 200, four bytes at 198 fail, while two would end
    // exactly at 200 and fit. Once the error is set, later writes fail too, even those that would
    // fit.
    void Serialize(void*, int64 Length) override
    {
        if (IsError() || Offset + Length > Capacity)
        {
            SetError();
            return;
        }
        Offset += Length;
    }
    int64 Tell() const override { return Offset; }
    int64 TotalSize() const override { return Offset; }
    void Seek(int64 Position) override { Offset = Position; }

private:
    int64 Capacity = 0;
    int64 Offset = 0;
};
} // namespace

TEST(VertigyroReplayClipFileTest, SmallTakeKeepsItsByteLayout)
{
    FVertigyroReplayClip Take = MakeSmallReplayTake();
    const std::vector<uint8> Bytes = WriteReplayClipBytes(Take);
    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(Bytes, "Tests/Fixtures/Replay/ReplayClips/SmallTake.vgreplay", Message)) << Message;

    // The header (92 bytes: the magic, the version, three strings of 12, 5 and 10 characters, the
    // date, interval, frame count, two four-letter names and the track count), then the first
    // track's 53 bytes before its keys.
    constexpr std::size_t FirstKey = 92 + 53;
    ASSERT_EQ(std::memcmp(Bytes.data(), "VGRP", 4), 0);
    EXPECT_EQ(ReadAt<int32>(Bytes, 4), 3);
    // The 92 header bytes are 60 for the five strings (17, 10, 15 and twice 9, with length and
    // terminator) and 32 for the fixed fields and counts; the track count is the last four.
    EXPECT_EQ(ReadAt<int32>(Bytes, 88), 2);
    EXPECT_EQ(ReadAt<int32>(Bytes, FirstKey - 4), 3);
    // Keys take 54 bytes, so the second starts at 145 + 54 = 199 and its last byte is at 252.
    EXPECT_EQ(ReadAt<int32>(Bytes, FirstKey + 54), 4);
    EXPECT_EQ(ReadAt<float>(Bytes, FirstKey + 54 + 4), 30.0f);
    EXPECT_EQ(ReadAt<float>(Bytes, FirstKey + 54 + 20), -170.0f);
    EXPECT_EQ(ReadAt<float>(Bytes, FirstKey + 54 + 40), 350.0f);
    EXPECT_EQ(ReadAt<uint16>(Bytes, FirstKey + 48), 0xFFFF);
    EXPECT_EQ(ReadAt<uint16>(Bytes, FirstKey + 54 + 50), 4);
    EXPECT_EQ(Bytes[FirstKey + 54 + 52], 2);
    EXPECT_EQ(Bytes[FirstKey + 54 + 53], 9);

    // Seven spawns of 72 bytes end the file.
    const std::size_t LastSpawn = Bytes.size() - 72;
    // Spawns are located from the end, whatever the length of the events and strings before them.
    // Their count is the four bytes ahead of the first of the seven.
    EXPECT_EQ(ReadAt<int32>(Bytes, Bytes.size() - 7 * 72 - 4), 7);
    EXPECT_EQ(ReadAt<int32>(Bytes, LastSpawn), 8);
    EXPECT_EQ(Bytes[LastSpawn + 4], 6);
    EXPECT_EQ(Bytes[LastSpawn + 5], 1);
    EXPECT_EQ(ReadAt<int32>(Bytes, LastSpawn + 6), 16);
    EXPECT_EQ(ReadAt<int32>(Bytes, LastSpawn + 10), -1);
    EXPECT_EQ(Bytes[LastSpawn + 18], 206);
    EXPECT_EQ(ReadAt<float>(Bytes, LastSpawn + 20), 30.0f);
    EXPECT_EQ(ReadAt<float>(Bytes, LastSpawn + 40), -1.0f);
    EXPECT_EQ(ReadAt<float>(Bytes, LastSpawn + 44), 3.0f);
    EXPECT_EQ(ReadAt<int32>(Bytes, LastSpawn + 52), 6000);
    EXPECT_EQ(ReadAt<float>(Bytes, LastSpawn + 60), 0.25f);
}

TEST(VertigyroReplayClipFileTest, ReadsBackWhatItWrote)
{
    FVertigyroReplayClip Take = MakeSmallReplayTake();
    const std::vector<uint8> Bytes = WriteReplayClipBytes(Take);
    FReadResult Result = Read(Bytes);
    ASSERT_TRUE(Result.bAccepted) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    const FVertigyroReplayClip& Clip = Result.Clip;
    EXPECT_EQ(Clip.CityLabel, "Port Alder");
    EXPECT_EQ(Clip.RecordedAt.GetTicks(), Take.RecordedAt.GetTicks());
    EXPECT_EQ(Clip.NameTable, Take.NameTable);
    ASSERT_EQ(Clip.Tracks.size(), 2u);
    EXPECT_EQ(Clip.Tracks[1].Label, "Zoë Ñandú");
    EXPECT_EQ(Clip.Tracks[1].Description.FigureName, "MAN2");
    EXPECT_EQ(Clip.Tracks[1].RoleId, 7);
    ASSERT_EQ(Clip.Events.size(), 8u);
    EXPECT_EQ(Clip.Events[3].Text, "Fire at the docks");
    EXPECT_EQ(Clip.Events[7].Kind, 7);
    ASSERT_EQ(Clip.EffectSpawns.size(), 7u);
    EXPECT_EQ(Clip.EffectSpawns[4].IntD, -4);
    EXPECT_EQ(Clip.EffectSpawns[2].FlagByte, 0);
    EXPECT_EQ(Clip.EffectSpawns[3].FlagByte, 1);
    // Writing the clip again must give the same bytes, which also covers stored fields not
    // compared above.
    EXPECT_EQ(WriteReplayClipBytes(Result.Clip), Bytes);
}

TEST(VertigyroReplayClipFileTest, RefusesDamagedAndShortFilesWithThePlayersMessage)
{
    using FClipChange = std::function<void(FVertigyroReplayClip&)>;
    using FByteChange = std::function<void(std::vector<uint8>&)>;
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Empty and OneTrack throw the sample take away, because the fixed offsets at the top hold
    // just for clips of those shapes.
    const auto Empty = [](FVertigyroReplayClip& Clip) { Clip = FVertigyroReplayClip(); };
    const auto OneTrack = [](FVertigyroReplayClip& Clip) { Clip = MakeOneEmptyTrackClip(); };
    // The returned change keeps its own copies of both numbers, since it runs after this call has
    // ended.
    const auto Int32At = [](std::size_t Offset, int32 Value)
    { return [=](std::vector<uint8>& Bytes) { WriteInt32At(Bytes, Offset, Value); }; };
    // ChangeClip alters the clip before it is written, giving well-formed bytes with bad values;
    // ChangeBytes alters the written bytes. Either may be null. An empty Error means that the file
    // must be accepted.
    struct FCase
    {
        const char* Name;
        FClipChange ChangeClip;
        FByteChange ChangeBytes;
        std::string Error;
    };
    // A count too large for the bytes left is reported as cut short, such as 1000 tracks in a
    // 56-byte file, while a negative count is damage. Two limits are tried from both sides: 65535
    // names and 255 effect components pass, and one more of either is refused.
    const FCase Cases[] = {
        {"an empty file", nullptr, [](std::vector<uint8>& Bytes) { Bytes.clear(); }, NotAClip},
        {"three bytes of the magic", nullptr, [](std::vector<uint8>& Bytes) { Bytes.resize(3); }, NotAClip},
        {"another magic", nullptr, [](std::vector<uint8>& Bytes) { Bytes[3] = 'Q'; }, NotAClip},
        {"version 2", nullptr, Int32At(4, 2),
         "That clip was recorded by a different version of the game (clip format 2, this build reads 3)."},
        {"cut inside the events",
         [](FVertigyroReplayClip& Clip)
         {
             // With no ids and no spawns, just their two four-byte counts follow the events, so
             // cutting 8 + 5 bytes takes five bytes off the last event.
             Clip.EffectSpawns.clear();
             Clip.EffectComponentIds.clear();
         },
         [](std::vector<uint8>& Bytes) { Bytes.resize(Bytes.size() - 8 - 5); }, CutShort},
        {"cut inside the header", nullptr, [](std::vector<uint8>& Bytes) { Bytes.resize(30); }, CutShort},
        {"cut inside the last spawn", nullptr, [](std::vector<uint8>& Bytes) { Bytes.pop_back(); }, CutShort},
        {"a string length of INT32_MIN", nullptr, Int32At(8, std::numeric_limits<int32>::min()), CutShort},
        {"a 100-byte file claiming 2^31 - 1 keys", OneTrack,
         [](std::vector<uint8>& Bytes)
         {
             // The clip is 101 bytes as written, so the cut to 100 leaves 11 bytes after the key
             // count, less than one 54-byte key. A reader that reserved room for the claimed count
             // first would ask for an enormous block.
             WriteInt32At(Bytes, OneTrackKeyCountOffset, std::numeric_limits<int32>::max());
             Bytes.resize(100);
         },
         CutShort},
        {"more tracks than bytes", Empty, Int32At(EmptyClipTrackCountOffset, 1000), CutShort},
        {"more events than bytes", Empty, Int32At(EmptyClipEventCountOffset, 1000), CutShort},
        {"more spawns than bytes", Empty, Int32At(EmptyClipSpawnCountOffset, 1), CutShort},
        {"interval 0", [](FVertigyroReplayClip& Clip) { Clip.FrameInterval = 0.0f; }, nullptr, Damaged},
        {"a negative interval", [](FVertigyroReplayClip& Clip) { Clip.FrameInterval = -0.05f; }, nullptr, Damaged},
        {"an endless interval", [](FVertigyroReplayClip& Clip) { Clip.FrameInterval = Infinity; }, nullptr, Damaged},
        {"an interval not a number", [](FVertigyroReplayClip& Clip) { Clip.FrameInterval = NaN; }, nullptr, Damaged},
        {"a negative frame count", [](FVertigyroReplayClip& Clip) { Clip.FrameCount = -1; }, nullptr, Damaged},
        {"a negative track count", Empty, Int32At(EmptyClipTrackCountOffset, -1), Damaged},
        {"a negative key count", OneTrack, Int32At(OneTrackKeyCountOffset, -1), Damaged},
        {"a negative event count", Empty, Int32At(EmptyClipEventCountOffset, -1), Damaged},
        {"a negative spawn count", Empty, Int32At(EmptyClipSpawnCountOffset, -1), Damaged},
        {"a key location not a number",
         [](FVertigyroReplayClip& Clip) { Clip.Tracks[0].Keys[1].Sample.Location[2] = NaN; }, nullptr, Damaged},
        {"an endless tail-rotor angle",
         [](FVertigyroReplayClip& Clip) { Clip.Tracks[1].Keys[0].Sample.AuxAngleB = -Infinity; }, nullptr, Damaged},
        {"an event position not a number", [](FVertigyroReplayClip& Clip) { Clip.Events[2].Position[1] = NaN; },
         nullptr, Damaged},
        {"an endless spawn colour", [](FVertigyroReplayClip& Clip) { Clip.EffectSpawns[6].Color[3] = Infinity; },
         nullptr, Damaged},
        {"a spawn speed not a number", [](FVertigyroReplayClip& Clip) { Clip.EffectSpawns[0].FloatA = NaN; }, nullptr,
         Damaged},
        {"keys going back", [](FVertigyroReplayClip& Clip) { Clip.Tracks[0].Keys[2].Frame = 3; }, nullptr, Damaged},
        {"events going back", [](FVertigyroReplayClip& Clip) { Clip.Events[4].Frame = 1; }, nullptr, Damaged},
        {"spawns going back", [](FVertigyroReplayClip& Clip) { Clip.EffectSpawns[6].Frame = 0; }, nullptr, Damaged},
        {"a track ending before it starts", [](FVertigyroReplayClip& Clip) { Clip.Tracks[1].FirstFrame = 10; }, nullptr,
         Damaged},
        {"65536 names", [](FVertigyroReplayClip& Clip) { Clip.NameTable.assign(65536, "n"); }, nullptr, Damaged},
        {"256 effect components", [](FVertigyroReplayClip& Clip) { Clip.EffectComponentIds.assign(256, "c"); }, nullptr,
         Damaged},
        {"a byte after the last spawn", nullptr, [](std::vector<uint8>& Bytes) { Bytes.push_back(0); }, Damaged},
        {"65535 names", [](FVertigyroReplayClip& Clip) { Clip.NameTable.assign(65535, "n"); }, nullptr, ""},
        {"255 effect components", [](FVertigyroReplayClip& Clip) { Clip.EffectComponentIds.assign(255, "c"); }, nullptr,
         ""},
        {"keys, events and spawns sharing frames",
         [](FVertigyroReplayClip& Clip)
         {
             // Equal frame numbers are allowed: the order rule refuses a step back, not a repeat.
             Clip.Tracks[0].Keys[1].Frame = 0;
             Clip.Events[1].Frame = 0;
             Clip.EffectSpawns[1].Frame = 2;
         },
         nullptr, ""},
    };
    for (const FCase& Case : Cases)
    {
        FVertigyroReplayClip Clip = MakeSmallReplayTake();
        // Calling an empty std::function throws, so rows that leave this change null are skipped
        // here.
        if (Case.ChangeClip)
        {
            Case.ChangeClip(Clip);
        }
        std::vector<uint8> Bytes = WriteReplayClipBytes(Clip);
        if (Case.ChangeBytes)
        {
            Case.ChangeBytes(Bytes);
        }
        const FReadResult Result = Read(Bytes);
        // Ties the verdict to the message: a refusal must explain itself and an accepted file must
        // leave no text.
        EXPECT_EQ(Result.bAccepted, Case.Error.empty()) << Case.Name;
        EXPECT_EQ(Result.Error, Case.Error) << Case.Name;
    }
}

TEST(VertigyroReplayClipFileTest, ForgetsARecordingDateNoCalendarShows)
{
    // Each pair is the ticks written and the ticks expected back. The second row is the largest
    // value kept; one tick more, or a negative value, comes back as 0 while the clip is still
    // accepted.
    const std::pair<int64, int64> Cases[] = {
        {0, 0},
        {3155378975999999999, 3155378975999999999},
        {3155378976000000000, 0},
        {std::numeric_limits<int64>::max(), 0},
        {-1, 0},
    };
    for (const auto& [Written, Read] : Cases)
    {
        FVertigyroReplayClip Clip;
        Clip.RecordedAt = FDateTime(Written);
        const std::vector<uint8> Bytes = WriteReplayClipBytes(Clip);
        // The binding called Read hides the helper of that name, hence the qualified call.
        const FReadResult Result = ::Read(Bytes);
        ASSERT_TRUE(Result.bAccepted) << Written << ": " << Result.Error;
        EXPECT_EQ(Result.Clip.RecordedAt.GetTicks(), Read) << Written;
    }
}

TEST(VertigyroReplayClipFileTest, AFailedWriteIsReported)
{
    FVertigyroReplayClip Take = MakeSmallReplayTake();
    const int64 Size = static_cast<int64>(WriteReplayClipBytes(Take).size());
    // The capacities fail at the first byte, part of the way through, and at the last byte alone,
    // so an error in the final write must be noticed too.
    for (const int64 Capacity : {int64(0), int64(200), Size - 1})
    {
        FFailingWriter Writer(Capacity);
        // Starts with old text to show that the call replaces it, here on failure and further down
        // on success.
        std::string Error = "stale";
        EXPECT_FALSE(SerializeReplayClip(Take, Writer, Error)) << Capacity;
        EXPECT_EQ(Error, "The clip could not be written to disk.") << Capacity;
    }
    FFailingWriter Roomy(Size);
    std::string Error = "stale";
    EXPECT_TRUE(SerializeReplayClip(Take, Roomy, Error));
    EXPECT_EQ(Error, "");
}
