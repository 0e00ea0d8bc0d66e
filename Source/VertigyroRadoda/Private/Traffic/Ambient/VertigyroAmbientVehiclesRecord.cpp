/*
 * Turns the ambient vehicles' state into a byte stream for the saved game and back. The same
 * Serialize functions run over a writer or a reader, so their statement order is the file format.
 * Writing checks the counts, then emits the header, the vehicles and the nested effects record.
 * Reading checks size, magic and version first, decodes into a fresh record, finds the effects
 * bytes by their length, and lets CheckRecord judge the values last.
 */
#include "Traffic/Ambient/VertigyroAmbientVehiclesRecord.h"

#include "Core/Math/IntPoint.h"
#include "Core/Math/MathUtility.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/ArchiveArray.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Printf.h"

#include <cmath>
#include <initializer_list>

namespace
{
using namespace VertigyroAmbientRecord;

// A one-byte bool kept as 0 or 1, so a record read back writes the bytes it was read from.
void SerializeFlag(FArchive& Ar, uint8& Flag)
{
    bool bSet = Flag != 0;
    Ar << bSet;
    Flag = bSet ? 1 : 0;
}

void SerializeTile(FArchive& Ar, FIntPoint& Tile)
{
    Ar << Tile.X << Tile.Y;
}

// One layout for writing and reading, so the two cannot drift apart.
void SerializeAirVehicle(FArchive& Ar, FVertigyroAmbientAirVehicle& Air)
{
    Ar << Air.Type;
    SerializeFlag(Ar, Air.bActive);
    SerializeFlag(Ar, Air.bCrashRequested);
    SerializeFlag(Ar, Air.bFalling);
    Ar << Air.Heading << Air.LegDistanceLeft << Air.Speed << Air.TileX << Air.TileY << Air.RespawnSeconds
       << Air.ClimbRate << Air.MissionEventId << Air.UfoBeamSeconds << Air.HitCount << Air.Location;
}

void SerializeBoat(FArchive& Ar, FVertigyroAmbientBoat& Boat)
{
    Ar << Boat.Type;
    SerializeFlag(Ar, Boat.bActive);
    Ar << Boat.Heading << Boat.DistanceLeft << Boat.Speed << Boat.BaseSpeed << Boat.TileX << Boat.TileY
       << Boat.NextTileX << Boat.NextTileY << Boat.PrevTileX << Boat.PrevTileY << Boat.RespawnSeconds
       << Boat.MissionEventId << Boat.RescueSecondsLeft << Boat.WakeSeconds << Boat.Location;
}

// The fields before the trail come to TrainBytes: 4 flags, 24 bytes of tiles, 28 of numbers, 48 of
// vectors and 4 of slope make 108. The trail's count is part of FixedBytes instead.
void SerializeTrain(FArchive& Ar, FVertigyroAmbientTrain& Train)
{
    SerializeFlag(Ar, Train.bTrainActive);
    SerializeFlag(Ar, Train.bTrainCrashRequested);
    SerializeFlag(Ar, Train.bTrainCrashing);
    SerializeFlag(Ar, Train.bTrainOnFire);
    SerializeTile(Ar, Train.TrainTile);
    SerializeTile(Ar, Train.TrainNextTile);
    SerializeTile(Ar, Train.TrainPrevTile);
    Ar << Train.TrainSpeed << Train.TrainCruiseSpeed << Train.TrainRespawnSeconds << Train.TrainMissionEventId
       << Train.TrainFireSecondsLeft << Train.TrainCrashSeconds << Train.TrainSpinDegrees << Train.LocoLocation
       << Train.LocoHeading << Train.SlopePitchDegrees;
    SerializeArray(Ar, Train.Trail, TrailPointBytes);
}

// The mesh pointer is left out, so a wreck that is read back has none until one is made for it.
void SerializeWreck(FArchive& Ar, FVertigyroAmbientWreck& Wreck)
{
    Ar << Wreck.Type << Wreck.MissionEventId << Wreck.WreckId;
    SerializeFlag(Ar, Wreck.bBurning);
    Ar << Wreck.BurnSecondsLeft << Wreck.Location << Wreck.Heading << Wreck.YawOffsetDegrees;
}

// Everything after the magic and the version but the nested effects record.
void SerializeVehicles(FArchive& Ar, FVertigyroAmbientVehiclesRecord& R)
{
    Ar << R.Seed << R.UfoStepAccumulator << R.NextWreckNumber;
    for (FVertigyroAmbientAirVehicle& Air : R.AirVehicles)
    {
        SerializeAirVehicle(Ar, Air);
    }
    for (FVertigyroAmbientBoat& Boat : R.Boats)
    {
        SerializeBoat(Ar, Boat);
    }
    SerializeTrain(Ar, R.Train);
    // On reading, this call has to size Wrecks, because the loop below visits only the elements it
    // finds. WreckBytes must stay equal to what SerializeWreck handles for one wreck.
    SerializeArrayCount(Ar, R.Wrecks, WreckBytes);
    for (FVertigyroAmbientWreck& Wreck : R.Wrecks)
    {
        SerializeWreck(Ar, Wreck);
    }
}

bool IsFinite(const FVector& V)
{
    return !V.ContainsNaN();
}

// What the record's own counts and types allow; the reason, or empty.
std::string CheckRecord(const FVertigyroAmbientVehiclesRecord& R, std::size_t EffectsBytes)
{
    // Slot order as EnsureVehicles assigns it; changing one without the other makes saved games
    // unreadable.
    static constexpr int32 AirTypes[] = {AmbientPlaneType, AmbientUfoType};
    static constexpr int32 BoatTypes[] = {AmbientRescueBoatType, AmbientBoatType, AmbientBoatType};
    if (!std::isfinite(R.UfoStepAccumulator))
    {
        return "AMBI: the UFO step accumulator is not finite";
    }
    for (int32 Slot = 0; Slot < 2; ++Slot)
    {
        const FVertigyroAmbientAirVehicle& Air = R.AirVehicles[Slot];
        if (Air.Type != AirTypes[Slot])
        {
            return Printf("AMBI: air slot %d has type %d, not %d", Slot, Air.Type, AirTypes[Slot]);
        }
        if (!IsFinite(Air.Heading) || !IsFinite(Air.Location) ||
            !FMath::AreAllFinite(
                {Air.LegDistanceLeft, Air.Speed, Air.RespawnSeconds, Air.ClimbRate, Air.UfoBeamSeconds}))
        {
            return Printf("AMBI: air slot %d holds a value that is not finite", Slot);
        }
    }
    for (int32 Index = 0; Index < 3; ++Index)
    {
        const FVertigyroAmbientBoat& Boat = R.Boats[Index];
        if (Boat.Type != BoatTypes[Index])
        {
            return Printf("AMBI: boat %d has type %d, not %d", Index, Boat.Type, BoatTypes[Index]);
        }
        if (!IsFinite(Boat.Heading) || !IsFinite(Boat.Location) ||
            !FMath::AreAllFinite({Boat.DistanceLeft, Boat.Speed, Boat.BaseSpeed, Boat.RespawnSeconds,
                                  Boat.RescueSecondsLeft, Boat.WakeSeconds}))
        {
            return Printf("AMBI: boat %d holds a value that is not finite", Index);
        }
    }
    const FVertigyroAmbientTrain& T = R.Train;
    // The same limit the writer applies: 16 points pass, 17 are refused.
    if (static_cast<int32>(T.Trail.size()) > MaxTrailPoints)
    {
        return Printf("AMBI: the train's trail has %zu points, more than %d", T.Trail.size(), MaxTrailPoints);
    }
    bool bTrailFinite = true;
    for (const FVector& Point : T.Trail)
    {
        bTrailFinite = bTrailFinite && IsFinite(Point);
    }
    if (!bTrailFinite || !IsFinite(T.LocoLocation) || !IsFinite(T.LocoHeading) ||
        !FMath::AreAllFinite({T.TrainSpeed, T.TrainCruiseSpeed, T.TrainRespawnSeconds, T.TrainFireSecondsLeft,
                              T.TrainCrashSeconds, T.TrainSpinDegrees, T.SlopePitchDegrees}))
    {
        return "AMBI: the train holds a value that is not finite";
    }
    // The writer refuses the same excess, so this catches only a stream that did not come from it.
    if (static_cast<int32>(R.Wrecks.size()) > MaxWrecks)
    {
        return Printf("AMBI: %zu wrecks, more than %d", R.Wrecks.size(), MaxWrecks);
    }
    for (std::size_t Index = 0; Index < R.Wrecks.size(); ++Index)
    {
        const FVertigyroAmbientWreck& Wreck = R.Wrecks[Index];
        if (!IsFinite(Wreck.Location) || !IsFinite(Wreck.Heading) ||
            !FMath::AreAllFinite({Wreck.BurnSecondsLeft, Wreck.YawOffsetDegrees}))
        {
            return Printf("AMBI: wreck %zu holds a value that is not finite", Index);
        }
    }
    // A length of 0 passes the reader's range test, so it has to be refused here.
    if (EffectsBytes == 0)
    {
        return "AMBI: empty effects record";
    }
    return {};
}
} // namespace

// Both counts are checked before a byte is written, and Out stays empty on every failure, so no
// partial stream can be taken for a record.
std::string WriteAmbientVehiclesRecord(FVertigyroAmbientVehiclesRecord& Record, std::vector<uint8>& Out)
{
    Out.clear();
    if (static_cast<int32>(Record.Wrecks.size()) > MaxWrecks)
    {
        return Printf("AMBI: %zu wrecks, more than %d", Record.Wrecks.size(), MaxWrecks);
    }
    if (static_cast<int32>(Record.Train.Trail.size()) > MaxTrailPoints)
    {
        return Printf("AMBI: the train's trail has %zu points, more than %d", Record.Train.Trail.size(),
                      MaxTrailPoints);
    }
    // The nested effects record is most of the bytes; one allocation for the whole.
    using namespace VertigyroAmbientRecord;
    // FixedBytes is 637, so with a full trail of 16 points, 3 wrecks and 1000 bytes of effects
    // this reserves 637 + 1000 + 384 + 207 = 2228.
    Out.reserve(static_cast<std::size_t>(FixedBytes) + Record.EffectsRecord.size() +
                Record.Train.Trail.size() * static_cast<std::size_t>(TrailPointBytes) +
                Record.Wrecks.size() * static_cast<std::size_t>(WreckBytes));
    FMemoryWriter Writer(Out, true);
    // Local copies, because the archive takes its operands by reference and the constants cannot
    // be bound that way.
    int32 Magic = VertigyroAmbientRecord::Magic;
    int32 Version = VertigyroAmbientRecord::Version;
    Writer << Magic << Version;
    SerializeVehicles(Writer, Record);
    // Written last, with its count in front; the reader takes that count as EffectsBytes and
    // expects the stream to end after the bytes.
    SerializeArray(Writer, Record.EffectsRecord);
    if (Writer.IsError())
    {
        Out.clear();
        return "AMBI: the writer failed";
    }
    return {};
}

// Copies the effects bytes, so Out does not depend on Bytes afterwards. On a fault the span is
// empty and so is EffectsRecord.
std::string ReadAmbientVehiclesRecord(const std::vector<uint8>& Bytes, FVertigyroAmbientVehiclesRecord& Out)
{
    std::span<const uint8> Effects;
    std::string Fault = ReadAmbientVehiclesRecordInPlace(Bytes, Out, Effects);
    Out.EffectsRecord.assign(Effects.begin(), Effects.end());
    return Fault;
}

// OutEffects points into Bytes, which must outlive it unchanged. After a fault Out may hold some
// decoded values, so callers must test the returned text before using it.
std::string ReadAmbientVehiclesRecordInPlace(const std::vector<uint8>& Bytes, FVertigyroAmbientVehiclesRecord& Out,
                                             std::span<const uint8>& OutEffects)
{
    // Starts from defaults, so no trail, wreck or mesh pointer from the caller's earlier record
    // survives.
    Out = FVertigyroAmbientVehiclesRecord();
    OutEffects = {};
    if (Bytes.empty())
    {
        return "AMBI: empty";
    }
    if (static_cast<int64>(Bytes.size()) > MaxBytes)
    {
        return Printf("AMBI: %zu bytes, more than %lld", Bytes.size(), static_cast<long long>(MaxBytes));
    }
    FMemoryReader Reader(Bytes);
    int32 Magic = 0;
    int32 Version = 0;
    Reader << Magic << Version;
    // Tested before the magic, so a stream of fewer than 8 bytes is reported as cut short and not
    // as a wrong magic.
    if (Reader.IsError())
    {
        return "AMBI: cut short";
    }
    if (Magic != VertigyroAmbientRecord::Magic)
    {
        return Printf("AMBI: magic 0x%08X, not 0x%08X", static_cast<uint32>(Magic),
                      static_cast<uint32>(VertigyroAmbientRecord::Magic));
    }
    // Only an exact match is read; there is no conversion from another version.
    if (Version != VertigyroAmbientRecord::Version)
    {
        return Printf("AMBI: version %d, not %d", Version, VertigyroAmbientRecord::Version);
    }
    SerializeVehicles(Reader, Out);
    int32 EffectsBytes = 0;
    Reader << EffectsBytes;
    // The length comes from the stream, so it is held against the bytes left before it is used to
    // seek or to form the span.
    if (Reader.IsError() || EffectsBytes < 0 || EffectsBytes > Reader.BytesLeft())
    {
        return "AMBI: cut short";
    }
    const int64 EffectsStart = Reader.Tell();
    // Skips the effects bytes only to prove that nothing follows. With no trail, no wrecks and 200
    // bytes of effects, the start is 637 and the end 837, which must be the size of Bytes.
    Reader.Seek(EffectsStart + EffectsBytes);
    if (!Reader.AtEnd())
    {
        return Printf("AMBI: %lld bytes after the effects record", static_cast<long long>(Reader.BytesLeft()));
    }
    // Runs once the whole stream is known to be complete, so its messages concern values and not
    // missing bytes.
    std::string Fault = CheckRecord(Out, static_cast<std::size_t>(EffectsBytes));
    if (Fault.empty())
    {
        // Set only for a record that passed every check; otherwise the span stays empty.
        OutEffects = std::span<const uint8>(Bytes).subspan(static_cast<std::size_t>(EffectsStart),
                                                           static_cast<std::size_t>(EffectsBytes));
    }
    return Fault;
}
