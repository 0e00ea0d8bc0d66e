/*
 * Reads and writes the saved game through one set of functions that serve both directions, so the
 * order of the statements is the file layout. On loading, strings and arrays have their stored
 * count checked against a cap before the archive allocates for them, and enums are checked against
 * their last value. A failed check sets the archive's error and does not throw, so the caller must
 * look at that error before using the object. Magic and version are read as plain fields, and no
 * branch here depends on them.
 */
#include "Game/Save/VertigyroSaveGame.h"

#include "Core/Serialization/Archive.h"
#include "Core/Serialization/ArchiveArray.h"

#include <cstdlib>

IMPLEMENT_CLASS(UVertigyroSaveGame);

namespace
{
// A loaded count or length is looked at before the archive's own reader allocates for it; the
// stream is put back so that reader sees the whole field.
bool PeekCount(FArchive& Ar, int64& OutCount)
{
    const int64 Start = Ar.Tell();
    int32 Count = 0;
    Ar << Count;
    // After a failed read the position is not put back; both callers answer with the archive's
    // error and read no further.
    if (Ar.IsError())
    {
        return false;
    }
    Ar.Seek(Start);
    OutCount = Count;
    return true;
}

void SerializeString(FArchive& Ar, std::string& Value)
{
    int64 Length = 0;
    // The stored length counts the terminator; a negative one counts UTF-16 units of two bytes.
    if (Ar.IsLoading() && (!PeekCount(Ar, Length) ||
                           (std::llabs(Length) - 1) * (Length < 0 ? 2 : 1) > UVertigyroSaveGame::MaxStringBytes))
    {
        Ar.SetError();
        return;
    }
    Ar << Value;
}

void SerializeName(FArchive& Ar, FName& Value)
{
    // Names travel as text. An empty text, or one whose read failed, becomes the default FName.
    std::string Text = Ar.IsSaving() ? Value.ToString() : std::string();
    SerializeString(Ar, Text);
    if (Ar.IsLoading())
    {
        Value = Ar.IsError() || Text.empty() ? FName() : FName(Text);
    }
}

// MinBytes is the smallest encoding of one element, so a count never allocates past the input.
template <typename T>
void SerializeCapped(FArchive& Ar, std::vector<T>& Array, int32 MaxCount, int64 MinBytes = MinSerializedBytes<T>())
{
    int64 Count = 0;
    if (Ar.IsLoading() && (!PeekCount(Ar, Count) || Count > MaxCount))
    {
        // Emptied so that a refused load does not leave the array's earlier elements behind.
        Array.clear();
        Ar.SetError();
        return;
    }
    SerializeArray(Ar, Array, MinBytes);
}

// Text length, type mask, seconds, kind; type, identity length, record count.
constexpr int64 MinCareerLogEntryBytes = 4 + 4 + 4 + 1;
// 12 bytes: an empty name and an empty record still write their four-byte counts.
constexpr int64 MinParkedAircraftBytes = 4 + 4 + 4;

// Stored as one byte. Last must be the enum's highest value, so a value added at the end has to be
// passed by the callers as well. A byte above it sets the error and leaves the value at 0, so the
// field never holds a number outside the enum.
template <typename EnumType> void SerializeEnum(FArchive& Ar, EnumType& Value, uint8 Last)
{
    uint8 Byte = static_cast<uint8>(Value);
    Ar << Byte;
    if (Ar.IsLoading())
    {
        if (Byte > Last)
        {
            Ar.SetError();
            Byte = 0;
        }
        Value = static_cast<EnumType>(Byte);
    }
}
} // namespace

// The fields written here are the ones summed in MinCareerLogEntryBytes, 13 bytes for an entry
// with empty text; a field added to one must be added to the other.
FArchive& operator<<(FArchive& Ar, FVertigyroCareerLogEntry& Entry)
{
    SerializeString(Ar, Entry.Text);
    Ar << Entry.TypeMask << Entry.SessionSeconds;
    SerializeEnum(Ar, Entry.Kind, static_cast<uint8>(EVertigyroCareerLogKind::Purchase));
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FVertigyroParkedAircraftSave& Parked)
{
    Ar << Parked.TypeIndex;
    SerializeName(Ar, Parked.Identity);
    SerializeCapped(Ar, Parked.RuntimeState, UVertigyroSaveGame::MaxAircraftStateBytes);
    return Ar;
}

void UVertigyroSaveGame::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    SerializeString(Ar, FormatMagic);
    Ar << FormatVersion;
    SerializeEnum(Ar, Kind, static_cast<uint8>(EVertigyroSessionKind::User));
    SerializeString(Ar, DisplayName);
    int64 Ticks = SavedAtUtc.GetTicks();
    Ar << Ticks;
    if (Ar.IsLoading())
    {
        // Ticks outside the date type's range give the default date and not an error, so a bad
        // time stamp alone does not cost the player the save.
        SavedAtUtc = Ticks < 0 || Ticks > FDateTime::MaxValue().GetTicks() ? FDateTime() : FDateTime(Ticks);
    }
    Ar << CareerCityIndex;
    SerializeString(Ar, UserCityFileName);
    Ar << Cash << Score << SessionElapsedSeconds << CityDifficulty;
    SerializeCapped(Ar, CityWeights, MaxCityWeights);
    Ar << CityDayOrNight << CityPointsNeeded << CityMoneyEarned;
    Ar << bHasTimeOfDayState << TimeOfDayHours;
    SerializeEnum(Ar, TimeOfDayMode, static_cast<uint8>(EVertigyroTimeOfDayMode::Static));
    Ar << StaticTimeOfDayHours << DayRealMinutes << NightRealMinutes;
    Ar << OwnedHelicopterMask;
    SerializeCapped(Ar, HelicopterDepreciation, MaxHelicopterDepreciation);
    SerializeCapped(Ar, CareerLog, MaxCareerLogEntries, MinCareerLogEntryBytes);
    Ar << bHasAircraftState << ActiveHelicopterTypeIndex << CareerEquipmentMask << CareerTearGasRounds;
    Ar << SelectedToolIndex << FuelFraction << DamageFraction;
    Ar << bHasRuntimeWorldState;
    SerializeCapped(Ar, MissionRuntimeState, MaxMissionStateBytes);
    SerializeCapped(Ar, TrafficRuntimeState, MaxTrafficStateBytes);
    SerializeCapped(Ar, AmbientVehicleRuntimeState, MaxAmbientStateBytes);
    SerializeCapped(Ar, AircraftRuntimeState, MaxAircraftStateBytes);
    SerializeName(Ar, ActiveAircraftIdentity);
    SerializeCapped(Ar, ParkedAircraft, MaxParkedAircraft, MinParkedAircraftBytes);
    // A tile is two int32 values, so each one takes at least 8 bytes of input.
    SerializeCapped(Ar, DemolishedBuildingOrigins, MaxDemolishedBuildings, 2 * sizeof(int32));
    Ar << bPlayerWasInHelicopter << bHasOnFootTransform << OnFootTransform;
    SerializeCapped(Ar, OnFootRuntimeState, MaxOnFootStateBytes);
    if (Ar.IsLoading() && !Ar.AtEnd())
    {
        Ar.SetError();
    }
}
