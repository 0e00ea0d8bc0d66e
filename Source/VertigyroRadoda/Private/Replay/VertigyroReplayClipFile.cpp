/*
 * Reads and writes replay clips with one set of functions: the archive's direction decides which
 * way each field moves, so both directions share one field order. The header goes first, then
 * tracks with their keys, events, effect component ids and spawns. While reading, the inner
 * functions return a fault, which the public routine turns into a message. Records are filled in
 * place, so a failed read leaves the clip partly loaded and the caller must not use it.
 */
#include "Replay/VertigyroReplayClipFile.h"

#include "Core/Logging/AssertionMacros.h"
#include "Core/Serialization/ArchiveArray.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Serialization/RecordImage.h"
#include "Core/Strings/Printf.h"
#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/VertigyroReplayClip.h"

#include <cmath>
#include <cstring>
#include <type_traits>

// Sections: the file's constants and messages; the records field by field; the checks a read
// makes on them; the routine itself.

namespace
{
constexpr char ClipMagic[4] = {'V', 'G', 'R', 'P'};
// Any change to the order, type or number of the fields below changes the layout and needs a new
// number here, since only an equal version is read.
constexpr int32 ClipFormatVersion = 3;

// The fewest bytes each record takes in the file, so a count the rest of the file cannot hold is
// refused before anything is allocated. An empty string is its 4-byte count alone.
constexpr int64 KeyBytes = 54;
constexpr int64 EventBytesBeforeText = 33;
constexpr int64 EventMinBytes = EventBytesBeforeText + 4;
// Four bytes less than the struct in memory, which has two bytes of padding after ComponentIndex
// and two after FlagByte.
constexpr int64 EffectSpawnBytes = 72;
constexpr int64 TrackMinBytes = 45;

constexpr const char* NotAClipMessage = "That file is not a Vertigyro replay clip.";
constexpr const char* OtherVersionMessage =
    "That clip was recorded by a different version of the game (clip format %d, this build reads %d).";
constexpr const char* DamagedMessage = "That clip file is damaged.";
constexpr const char* CutShortMessage = "That clip file could not be read to the end.";
constexpr const char* WriteFailedMessage = "The clip could not be written to disk.";

// Keeps a file that ended early apart from one holding impossible values, as the player sees a
// different message for each. Writing yields None throughout; its failures show in the archive's
// error state.
enum class EClipFault : uint8
{
    None,
    Damaged,
    CutShort,
};

// Section: the records field by field. The in-memory spawn has padding the file leaves out.

void SerializeKey(FArchive& Ar, FVertigyroReplayKey& Key)
{
    FVertigyroReplaySample& Sample = Key.Sample;
    // The 54 bytes are 4 for the frame, 36 for the three vectors, 8 for the two angles, 4 for the
    // two indices and 2 for the last two bytes.
    FRecordImage<KeyBytes> Image(Ar);
    Image << Key.Frame << Sample.Location << Sample.Rotation << Sample.VisualRotation << Sample.AuxAngleA
          << Sample.AuxAngleB << Sample.NameIndex << Sample.SubIndex << Sample.Flags << Sample.Extra;
}

void SerializeTrackFields(FArchive& Ar, FVertigyroReplayTrack& Track)
{
    FVertigyroReplayActorDescription& Description = Track.Description;
    // The keys are not streamed here; SerializeTrack sends them straight after these fields. The
    // strings vary in length, so no fixed-size image is used.
    Ar << Track.Id << Track.Kind << Track.Label << Track.RoleId << Description.MeshTableName << Description.FigureName
       << Description.BehaviorClass << Description.FigureVariant << Track.FirstFrame << Track.LastFrame;
}

void SerializeEvent(FArchive& Ar, FVertigyroReplayEvent& Event)
{
    {
        // The inner block ends the image before the text is streamed, because the text has no
        // fixed length.
        FRecordImage<EventBytesBeforeText> Image(Ar);
        Image << Event.Frame << Event.SourceTrackId << Event.Kind << Event.Value << Event.SoundId << Event.SoundFlags
              << Event.Position;
    }
    Ar << Event.Text;
}

void SerializeEffectSpawn(FArchive& Ar, FVertigyroReplayEffectSpawn& Spawn)
{
    FRecordImage<EffectSpawnBytes> Image(Ar);
    Image << Spawn.Frame << Spawn.Form << Spawn.ComponentIndex << Spawn.IntA << Spawn.IntB << Spawn.IntC << Spawn.ByteA
          << Spawn.FlagByte << Spawn.Location << Spawn.Direction << Spawn.FloatA << Spawn.IntD << Spawn.IntE
          << Spawn.Color;
}

// Section: the checks a read makes. This build never writes what they refuse.

bool AllFinite(const float* Values, int32 Count)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        if (!std::isfinite(Values[Index]))
        {
            return false;
        }
    }
    return true;
}

// Takes the count from the array type, so a caller cannot pass a wrong length.
template <int32 Count> bool AllFinite(const float (&Values)[Count])
{
    return AllFinite(Values, Count);
}

// SerializeRecords picks the overload by record type, so a new kind of record needs one of its
// own.
bool HasOnlyFiniteFloats(const FVertigyroReplayKey& Key)
{
    const FVertigyroReplaySample& Sample = Key.Sample;
    return AllFinite(Sample.Location) && AllFinite(Sample.Rotation) && AllFinite(Sample.VisualRotation) &&
           std::isfinite(Sample.AuxAngleA) && std::isfinite(Sample.AuxAngleB);
}

bool HasOnlyFiniteFloats(const FVertigyroReplayEvent& Event)
{
    return AllFinite(Event.Position);
}

bool HasOnlyFiniteFloats(const FVertigyroReplayEffectSpawn& Spawn)
{
    return AllFinite(Spawn.Location) && AllFinite(Spawn.Direction) && std::isfinite(Spawn.FloatA) &&
           AllFinite(Spawn.Color);
}

// Section: the routine.

// An array of flat records: the count through the engine's check against the bytes left, then
// each record, checked on reading, its frame never going back.
template <typename TRecord>
EClipFault SerializeRecords(FArchive& Ar, std::vector<TRecord>& Records, int64 MinRecordBytes,
                            void (*SerializeRecord)(FArchive&, TRecord&))
{
    // When reading, this also sizes the vector that the loop below fills; a negative result means
    // the count was refused.
    const int32 Count = SerializeArrayCount(Ar, Records, MinRecordBytes);
    if (!Ar.IsLoading())
    {
        for (TRecord& Record : Records)
        {
            SerializeRecord(Ar, Record);
        }
        return EClipFault::None;
    }
    if (Count < 0)
    {
        return EClipFault::Damaged;
    }
    for (std::size_t Index = 0; Index < Records.size(); ++Index)
    {
        SerializeRecord(Ar, Records[Index]);
        // What follows a short read is zeros, which mean nothing.
        if (Ar.IsError())
        {
            return EClipFault::CutShort;
        }
        // Equal frames are allowed: 4, 4, 7 passes, while 4, 7, 6 is damaged.
        if (!HasOnlyFiniteFloats(Records[Index]) || (Index > 0 && Records[Index].Frame < Records[Index - 1].Frame))
        {
            return EClipFault::Damaged;
        }
    }
    // With no records the loop never runs, so a failure while reading the count itself is caught
    // here.
    return Ar.IsError() ? EClipFault::CutShort : EClipFault::None;
}

EClipFault SerializeTrack(FArchive& Ar, FVertigyroReplayTrack& Track)
{
    SerializeTrackFields(Ar, Track);
    if (const EClipFault Fault = SerializeRecords(Ar, Track.Keys, KeyBytes, &SerializeKey); Fault != EClipFault::None)
    {
        return Fault;
    }
    // A track of a single frame, first equal to last, is accepted.
    return Ar.IsLoading() && Track.FirstFrame > Track.LastFrame ? EClipFault::Damaged : EClipFault::None;
}

// The header before the track count: magic, version and the clip's own fields.
bool SerializeHeader(FVertigyroReplayClip& Clip, FArchive& Ar, std::string& OutError)
{
    char Magic[4];
    // Filled beforehand so that the same call writes the magic when saving and overwrites it with
    // the file's bytes when loading.
    std::memcpy(Magic, ClipMagic, sizeof(Magic));
    Ar.Serialize(Magic, sizeof(Magic));
    // A file too short to hold the magic is reported as no clip at all, not as a damaged one.
    if (Ar.IsLoading() && (Ar.IsError() || std::memcmp(Magic, ClipMagic, sizeof(Magic)) != 0))
    {
        OutError = NotAClipMessage;
        return false;
    }
    int32 Version = ClipFormatVersion;
    Ar << Version;
    // A version that could not be read is not blamed on another build; the error stays in the
    // archive for the later checks.
    if (Ar.IsLoading() && !Ar.IsError() && Version != ClipFormatVersion)
    {
        OutError = Printf(OtherVersionMessage, Version, ClipFormatVersion);
        return false;
    }
    // The date travels as a tick count, held in a local so that it can be checked before a date is
    // built from it.
    int64 RecordedAtTicks = Clip.RecordedAt.GetTicks();
    Ar << Clip.Name << Clip.CityKey << Clip.CityLabel << RecordedAtTicks << Clip.FrameInterval << Clip.FrameCount;
    if (Ar.IsLoading())
    {
        // A date no calendar can show is forgotten, not refused.
        const bool bShowable = RecordedAtTicks >= 0 && RecordedAtTicks <= FDateTime::MaxValue().GetTicks();
        Clip.RecordedAt = FDateTime(bShowable ? RecordedAtTicks : 0);
    }
    SerializeArray(Ar, Clip.NameTable);
    // True says only that magic and version were accepted; a read error in the fields after them
    // is left to SerializeBody.
    return true;
}

EClipFault SerializeBody(FVertigyroReplayClip& Clip, FArchive& Ar)
{
    const bool bLoading = Ar.IsLoading();
    const int32 TrackCount = SerializeArrayCount(Ar, Clip.Tracks, TrackMinBytes);
    if (bLoading)
    {
        if (TrackCount < 0)
        {
            return EClipFault::Damaged;
        }
        if (Ar.IsError())
        {
            return EClipFault::CutShort;
        }
        // These header fields are judged only after the error test, so leftovers of a short read
        // are not called damage. The negated comparison refuses an interval that is not a number,
        // and the name limit keeps every index below None.
        if (Clip.FrameCount < 0 || !(Clip.FrameInterval > 0.0f) || !std::isfinite(Clip.FrameInterval) ||
            Clip.NameTable.size() > FVertigyroReplayNameTable::None)
        {
            return EClipFault::Damaged;
        }
    }
    for (FVertigyroReplayTrack& Track : Clip.Tracks)
    {
        if (const EClipFault Fault = SerializeTrack(Ar, Track); Fault != EClipFault::None)
        {
            return Fault;
        }
    }
    if (const EClipFault Fault = SerializeRecords(Ar, Clip.Events, EventMinBytes, &SerializeEvent);
        Fault != EClipFault::None)
    {
        return Fault;
    }
    SerializeArray(Ar, Clip.EffectComponentIds);
    // With 255 ids the highest index is 254, which fits the byte in each spawn.
    if (bLoading && !Ar.IsError() && Clip.EffectComponentIds.size() > FVertigyroReplayClip::MaxEffectComponents)
    {
        return EClipFault::Damaged;
    }
    return SerializeRecords(Ar, Clip.EffectSpawns, EffectSpawnBytes, &SerializeEffectSpawn);
}
} // namespace

bool SerializeReplayClip(FVertigyroReplayClip& Clip, FArchive& Ar, std::string& OutError)
{
    OutError.clear();
    if (!SerializeHeader(Clip, Ar, OutError))
    {
        return false;
    }
    const EClipFault Fault = SerializeBody(Clip, Ar);
    // A write is judged by the archive alone, after the whole clip has gone through.
    if (!Ar.IsLoading())
    {
        if (Ar.IsError())
        {
            OutError = WriteFailedMessage;
            return false;
        }
        return true;
    }
    // Comes before the end-of-file test, so a read that failed midway is reported as cut short and
    // not as damaged.
    if (Fault == EClipFault::CutShort || (Fault == EClipFault::None && Ar.IsError()))
    {
        OutError = CutShortMessage;
        return false;
    }
    // Nothing follows the last spawn.
    if (Fault == EClipFault::Damaged || !Ar.AtEnd())
    {
        OutError = DamagedMessage;
        return false;
    }
    return true;
}

// The clip is not const because the shared routine takes a reference it could also read into;
// writing leaves its contents as they were.
bool WriteReplayClipToMemory(FVertigyroReplayClip& Clip, std::vector<uint8>& OutBytes, std::string& OutError)
{
    OutBytes.clear();
    // Only a starting size to spare reallocations: the estimate describes memory, not the file,
    // and the buffer can still grow.
    OutBytes.reserve(static_cast<std::size_t>(Clip.EstimateMemoryBytes()));
    FMemoryWriter Writer(OutBytes, true);
    return SerializeReplayClip(Clip, Writer, OutError);
}
