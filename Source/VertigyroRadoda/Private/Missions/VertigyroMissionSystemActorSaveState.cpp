// The missions' 'MSCR' record of a saved game: gathered from the actor, read and checked aside
// (the director in a copy, the names found in the world, the effects checked), applied whole.
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Math/MathUtility.h"
#include "Core/Serialization/ArchiveArray.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Agent/VertigyroRestoredNames.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/Pawn.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

// Turns the mission actor's running state into one byte record and back. CaptureSaveState fills
// FMissionRecordFields, trims the lists to what the reader accepts and writes them through
// TransferRecord. RestoreFromSave and CheckSaveState both go through DecodeMissionRecord, which
// runs the same TransferRecord over a copy of the director; a fault travels up as text, and an
// empty text means success. RestoreFromSave then looks the hand-off names up in the world and
// assigns to the actor once nothing can refuse any more, while CheckSaveState asks a given set of
// names and assigns nothing to the actor.
DEFINE_LOG_CATEGORY_STATIC(LogVertigyroMissionRecord, Log, All);

namespace
{
constexpr int32 RecordMagic = 0x4D534352;
// The header test accepts exactly this number, so a change to the layout in TransferRecord needs a
// new one, or older records would be read with the wrong fields.
constexpr int32 RecordVersion = 1;
// A saved game's cap on the field; checked before a byte is read.
constexpr int64 MaxRecordBytes = 4 * 1024 * 1024;
// The highest mode a record may carry; a mode added after UserCityJobs would be refused on reading
// until this follows it.
constexpr uint8 MaxSessionMode = static_cast<uint8>(EVertigyroMissionSessionMode::UserCityJobs);
// The three list caps bind both sides: CaptureSaveState trims to them, and TransferCount refuses a
// longer list on reading.
constexpr int32 MaxHospitals = 30;
constexpr int32 MaxLogEntries = 64;
constexpr int32 MaxHandoffs = 30;
// The fewest bytes an entry takes in the stream: an empty text's length alone, and a name's.
constexpr int64 HospitalBytes = 12;
// 24 bytes: the text's length, four colour channels and the remaining seconds. These minimums must
// follow the loops in TransferRecord, as one set too high would refuse a sound record.
constexpr int64 LogEntryBytes = 4 + 4 * 4 + 4;
constexpr int64 HandoffBytes = 4 + 4 + 4 + 4 + 4;
constexpr const char* DamagedPrefix = "The mission record is damaged: ";
constexpr const char* UnsetName = "None";

struct FSavedHospital
{
    int32 EventId = -1;
    FIntPoint Tile{-1, -1};
};

// The two actors are held by name, since a pointer means nothing in a later run; RestoreFromSave
// looks them up again.
struct FSavedHandoff
{
    int32 EventId = -1;
    std::string HelicopterName;
    std::string AmbulanceName;
    int32 PassengerCount = 0;
    float Seconds = 0.0f;
};

// Every field after the director's block, as the stream holds it.
struct FMissionRecordFields
{
    uint8 SessionMode = 0;
    uint8 bHoldPending = 0;
    float ElapsedSeconds = 0.0f;
    FVertigyroHoseOscillator Hose;
    std::vector<FSavedHospital> Hospitals;
    std::vector<FVertigyroMessageLogEntry> LogEntries;
    std::vector<uint8> EffectsRecord;
    std::vector<FSavedHandoff> Handoffs;
};

// A list's count: written as it stands, or read and refused (negative, above Max, more than the
// bytes left can hold) before the list is sized to it. Empty, or the fault.
template <typename T>
std::string TransferCount(FArchive& Ar, std::vector<T>& List, int32 Max, int64 MinBytes, const char* What)
{
    int32 Count = static_cast<int32>(List.size());
    Ar << Count;
    if (Ar.IsSaving())
    {
        return {};
    }
    if (Ar.IsError())
    {
        return Printf("cut short at the %s count", What);
    }
    if (Count < 0)
    {
        return Printf("a negative count of %s", What);
    }
    if (Count > Max)
    {
        return Printf("%d %s, more than %d", Count, What, Max);
    }
    // At 12 bytes each, 3 hospitals need 36 bytes, so 35 left are refused here. Texts can be
    // longer than their minimum, so passing this test does not prove the entries whole;
    // TransferRecord's later error tests do that.
    if (static_cast<int64>(Count) * MinBytes > Ar.BytesLeft())
    {
        return Printf("cut short in the %s", What);
    }
    List.resize(static_cast<std::size_t>(Count));
    return {};
}

// One layout for writing and reading, so the two cannot drift apart. Empty, or the first fault.
std::string TransferRecord(FArchive& Ar, FVertigyroMissionDirector& Director, FMissionRecordFields& R)
{
    int32 Magic = RecordMagic;
    int32 Version = RecordVersion;
    Ar << Magic << Version;
    if (Ar.IsLoading() && (Ar.IsError() || Magic != RecordMagic || Version != RecordVersion))
    {
        return Ar.IsError() ? std::string("cut short in the header")
                            : Printf("magic 0x%08X version %d, not 0x%08X version %d", static_cast<uint32>(Magic),
                                     Version, static_cast<uint32>(RecordMagic), RecordVersion);
    }
    // Reading fills the director before the rest of the record is known to be sound, so loading
    // callers must pass a copy.
    if (!Director.Serialize(Ar))
    {
        return "the director's block is unsound";
    }
    Ar << R.SessionMode << R.bHoldPending << R.ElapsedSeconds << R.Hose.Elevation << R.Hose.Step;
    // RestoreFromSave casts this byte to the enum without another test.
    if (Ar.IsLoading() && R.SessionMode > MaxSessionMode)
    {
        return Printf("session mode %d, above %d", R.SessionMode, MaxSessionMode);
    }
    // Any nonzero byte read counts as 1.
    R.bHoldPending = R.bHoldPending != 0 ? 1 : 0;

    if (std::string Fault = TransferCount(Ar, R.Hospitals, MaxHospitals, HospitalBytes, "hospitals"); !Fault.empty())
    {
        return Fault;
    }
    // The loop has no error test of its own: a stream that ends here is reported by the next
    // TransferCount, before its count is used.
    for (FSavedHospital& Hospital : R.Hospitals)
    {
        Ar << Hospital.EventId << Hospital.Tile.X << Hospital.Tile.Y;
    }
    if (std::string Fault = TransferCount(Ar, R.LogEntries, MaxLogEntries, LogEntryBytes, "log entries");
        !Fault.empty())
    {
        return Fault;
    }
    for (FVertigyroMessageLogEntry& Entry : R.LogEntries)
    {
        Ar << Entry.Text << Entry.Colour.R << Entry.Colour.G << Entry.Colour.B << Entry.Colour.A
           << Entry.RemainingSeconds;
    }
    SerializeArray(Ar, R.EffectsRecord);
    if (Ar.IsLoading() && Ar.IsError())
    {
        return "cut short in the effects record";
    }
    // CaptureSaveState refuses to write such a record, so an empty block on reading means damage.
    if (Ar.IsLoading() && R.EffectsRecord.empty())
    {
        return "an empty effects record";
    }
    if (std::string Fault = TransferCount(Ar, R.Handoffs, MaxHandoffs, HandoffBytes, "hand-offs"); !Fault.empty())
    {
        return Fault;
    }
    for (FSavedHandoff& Handoff : R.Handoffs)
    {
        Ar << Handoff.EventId << Handoff.HelicopterName << Handoff.AmbulanceName << Handoff.PassengerCount
           << Handoff.Seconds;
    }
    // Catches a stream that ended inside the hand-offs. On a save TransferCount reports no errors,
    // so a failed write shows up here.
    if (Ar.IsError())
    {
        return "cut short";
    }
    // The record must end exactly at its last field; leftover bytes mean that the counts and the
    // contents disagree.
    if (Ar.IsLoading() && !Ar.AtEnd())
    {
        return Printf("%lld bytes after the last hand-off", static_cast<long long>(Ar.BytesLeft()));
    }
    return {};
}

// The whole record read into a copy of the director and the fields; empty, or the first fault.
std::string DecodeMissionRecord(const std::vector<uint8>& Bytes, bool bCanRestore, FVertigyroMissionDirector& Staged,
                                FMissionRecordFields& Fields)
{
    if (Bytes.empty())
    {
        return "empty";
    }
    if (static_cast<int64>(Bytes.size()) > MaxRecordBytes)
    {
        return Printf("%zu bytes, more than %lld", Bytes.size(), static_cast<long long>(MaxRecordBytes));
    }
    // An empty fault therefore also proves that FireSmokeComponent, and for a restore the world,
    // exists: the callers use them afterwards without a null test.
    if (!bCanRestore)
    {
        return "no world or smoke effects to restore into";
    }
    FMemoryReader Reader(Bytes);
    return TransferRecord(Reader, Staged, Fields);
}

// An unset name is no fault: the hand-off's pointer simply stays empty. The comparison ignores
// case, so "none" counts as unset too.
bool IsUnsetName(const std::string& Text)
{
    return Text.empty() || EqualsIgnoreCase(Text, UnsetName);
}

// The actors of type T (helicopters alone with bHelicopters) by the name a saved game knows them
// by; the first of a name wins. Built once a restore, not searched once a hand-off.
template <typename T> std::unordered_map<FName, AActor*> MapRecordNames(UWorld& World, bool bHelicopters)
{
    std::unordered_map<FName, AActor*> Names;
    for (TActorIterator<T> It(&World); It; ++It)
    {
        T* const Actor = *It;
        if (!bHelicopters || dynamic_cast<IVertigyroPassengerCarrier*>(Actor))
        {
            Names.emplace(AVertigyroGroundAgent::GetRecordName(Actor), Actor);
        }
    }
    return Names;
}

// One bad channel turns the whole colour white: (1, NaN, 0, 1) becomes white, while finite values
// pass unchanged, even outside 0 to 1.
FLinearColor FiniteColour(const FLinearColor& Colour)
{
    return FMath::AreAllFinite({Colour.R, Colour.G, Colour.B, Colour.A}) ? Colour : FLinearColor::White;
}
} // namespace

// On failure OutBytes is left empty, so the caller gets a whole record or nothing.
bool AVertigyroMissionSystemActor::CaptureSaveState(std::vector<uint8>& OutBytes)
{
    OutBytes.clear();
    FMissionRecordFields Fields;
    // The effects come first because a record without them would be refused on reading.
    if (!FireSmokeComponent || !FireSmokeComponent->CaptureState(Fields.EffectsRecord) || Fields.EffectsRecord.empty())
    {
        UE_LOG(LogVertigyroMissionRecord, Warning, "MSCR: no smoke effects to capture");
        return false;
    }
    Fields.SessionMode = static_cast<uint8>(SessionMode);
    Fields.bHoldPending = bHoldPending;
    Fields.ElapsedSeconds = ElapsedSeconds;
    Fields.Hose = HoseOscillator;

    // The reader takes at most 30 hospitals; those of events still running are the ones kept.
    const auto CountActive =
        static_cast<int32>(std::count_if(MedevacHospitals.begin(), MedevacHospitals.end(),
                                         [this](const auto& Entry) { return IsEventActive(Entry.first); }));
    // Places are set aside for the active events before the walk, so the container's order cannot
    // crowd them out. With 35 hospitals, 10 of them active, the inactive ones get 30 - 10 = 20
    // places and 5 are dropped. With 32 active, the inactive get none and the first 30 active are
    // kept.
    int32 InactiveRoom = std::max(MaxHospitals - CountActive, 0);
    int32 ActiveRoom = MaxHospitals;
    for (const auto& [EventId, Tile] : MedevacHospitals)
    {
        int32& Room = IsEventActive(EventId) ? ActiveRoom : InactiveRoom;
        if (Room > 0)
        {
            --Room;
            Fields.Hospitals.push_back({EventId, Tile});
        }
    }
    // Entries beyond the cap are dropped from the end of the list; the hand-offs below are cut the
    // same way.
    const std::size_t LogCount = std::min(MessageLogEntries.size(), static_cast<std::size_t>(MaxLogEntries));
    Fields.LogEntries.assign(MessageLogEntries.begin(), MessageLogEntries.begin() + LogCount);
    const std::size_t HandoffCount = std::min(MedevacHandoffs.size(), static_cast<std::size_t>(MaxHandoffs));
    Fields.Handoffs.reserve(HandoffCount);
    for (std::size_t Index = 0; Index < HandoffCount; ++Index)
    {
        const FVertigyroMedevacHandoff& Handoff = MedevacHandoffs[Index];
        Fields.Handoffs.push_back({Handoff.EventId,
                                   AVertigyroGroundAgent::GetRecordName(Handoff.Helicopter.Get()).ToString(),
                                   AVertigyroGroundAgent::GetRecordName(Handoff.Ambulance.Get()).ToString(),
                                   Handoff.PassengerCount, Handoff.Seconds});
    }

    FMemoryWriter Writer(OutBytes, true);
    const std::string Fault = TransferRecord(Writer, Director, Fields);
    if (!Fault.empty() || Writer.IsError())
    {
        OutBytes.clear();
        UE_LOG(LogVertigyroMissionRecord, Warning, "MSCR: %s", Fault.empty() ? "the writer failed" : Fault.c_str());
        return false;
    }
    return true;
}

// Until the effects are restored this works on locals alone, so a refusal before then leaves the
// actor's own fields as they were. OutReason may be null, and is written only on a refusal.
bool AVertigyroMissionSystemActor::RestoreFromSave(const std::vector<uint8>& Bytes, std::string* OutReason)
{
    const auto Refuse = [OutReason](const std::string& Fault)
    {
        UE_LOG(LogVertigyroMissionRecord, Warning, "MSCR: %s", Fault.c_str());
        if (OutReason)
        {
            *OutReason = DamagedPrefix + Fault;
        }
        return false;
    };
    UWorld* const World = GetWorld();
    FVertigyroMissionDirector StagedDirector = Director;
    FMissionRecordFields Fields;
    if (const std::string Fault = DecodeMissionRecord(Bytes, World && FireSmokeComponent, StagedDirector, Fields);
        !Fault.empty())
    {
        return Refuse(Fault);
    }
    std::vector<FVertigyroMedevacHandoff> Handoffs;
    Handoffs.reserve(Fields.Handoffs.size());
    std::unordered_map<FName, AActor*> Helicopters;
    std::unordered_map<FName, AActor*> Agents;
    // Walking the world's actors is skipped when no hand-off needs a name. The world is not null
    // here, as the decode would have refused it.
    if (!Fields.Handoffs.empty())
    {
        Helicopters = MapRecordNames<APawn>(*World, true);
        Agents = MapRecordNames<AVertigyroGroundAgent>(*World, false);
    }
    // A single name that matches no actor refuses the whole record, rather than restoring a
    // hand-off with one side missing.
    for (const FSavedHandoff& Saved : Fields.Handoffs)
    {
        FVertigyroMedevacHandoff& Handoff = Handoffs.emplace_back();
        Handoff.EventId = Saved.EventId;
        Handoff.PassengerCount = Saved.PassengerCount;
        Handoff.Seconds = Saved.Seconds;
        if (!IsUnsetName(Saved.HelicopterName))
        {
            Handoff.Helicopter = AVertigyroGroundAgent::FindByRecordName(Helicopters, Saved.HelicopterName);
            if (!Handoff.Helicopter.IsValid())
            {
                return Refuse(Printf("no helicopter named \"%s\"", Saved.HelicopterName.c_str()));
            }
        }
        if (!IsUnsetName(Saved.AmbulanceName))
        {
            Handoff.Ambulance =
                Cast<AVertigyroGroundAgent>(AVertigyroGroundAgent::FindByRecordName(Agents, Saved.AmbulanceName));
            // A missing agent and a failed cast both end up as an empty pointer and are refused
            // alike.
            if (!Handoff.Ambulance.IsValid())
            {
                return Refuse(Printf("no ground agent named \"%s\"", Saved.AmbulanceName.c_str()));
            }
        }
    }
    // The effects restore is whole or nothing and the last check: nothing below can refuse. Its
    // reason is asked for only on a refusal, the decode being most of a restore's time.
    if (!FireSmokeComponent->RestoreState(Fields.EffectsRecord))
    {
        std::string EffectsFault;
        FireSmokeComponent->CheckState(Fields.EffectsRecord, EffectsFault);
        return Refuse(EffectsFault);
    }

    // The point of no return: from here on the staged values replace the live ones.
    Director = std::move(StagedDirector);
    // A user city's jobs run on their own settings, which a career record must not replace.
    if (SessionMode != EVertigyroMissionSessionMode::UserCityJobs)
    {
        SessionMode = static_cast<EVertigyroMissionSessionMode>(Fields.SessionMode);
    }
    bHoldPending = Fields.bHoldPending;
    // The finite test must come first, as std::max does not reliably drop a NaN. NaN and infinity
    // become 0, and so does -5.
    ElapsedSeconds = std::isfinite(Fields.ElapsedSeconds) ? std::max(Fields.ElapsedSeconds, 0.0f) : 0.0f;
    HoseOscillator = Fields.Hose;
    MedevacHospitals.clear();
    for (const FSavedHospital& Hospital : Fields.Hospitals)
    {
        // If the record lists an event twice, its last tile stands.
        MedevacHospitals.insert_or_assign(Hospital.EventId, Hospital.Tile);
    }
    MessageLogEntries = std::move(Fields.LogEntries);
    for (FVertigyroMessageLogEntry& Entry : MessageLogEntries)
    {
        Entry.Colour = FiniteColour(Entry.Colour);
        // Only non-finite times are replaced; other values, negative ones included, are kept as
        // read.
        Entry.RemainingSeconds = std::isfinite(Entry.RemainingSeconds) ? Entry.RemainingSeconds : 0.0f;
        // This flag is not in the record, so it is set for every restored entry.
        Entry.bExpires = true;
    }
    MedevacHandoffs = std::move(Handoffs);
    // These calls come after all restored fields are in place, so that whatever they read from the
    // actor is the new state.
    ResetLevelCompletion();
    BuildFireCards(false);
    RefreshMessageLogWidget();
    return true;
}

// Answers in advance whether a restore would be refused, with the same decode and the same name
// rules. The names come from Names instead of the world, so the actors need not exist yet.
bool AVertigyroMissionSystemActor::CheckSaveState(const std::vector<uint8>& Bytes, const FVertigyroRestoredNames& Names,
                                                  std::string& OutReason) const
{
    FVertigyroMissionDirector StagedDirector = Director;
    FMissionRecordFields Fields;
    std::string Fault = DecodeMissionRecord(Bytes, GetWorld() && FireSmokeComponent, StagedDirector, Fields);
    // Stops at the first fault, and does not run at all when the decode has already failed.
    for (std::size_t Index = 0; Fault.empty() && Index < Fields.Handoffs.size(); ++Index)
    {
        const FSavedHandoff& Saved = Fields.Handoffs[Index];
        if (!IsUnsetName(Saved.HelicopterName) && !Names.HasHelicopter(Saved.HelicopterName))
        {
            Fault = Printf("no helicopter named \"%s\"", Saved.HelicopterName.c_str());
        }
        else if (!IsUnsetName(Saved.AmbulanceName) && !Names.FindAgentEvent(Saved.AmbulanceName))
        {
            Fault = Printf("no ground agent named \"%s\"", Saved.AmbulanceName.c_str());
        }
    }
    if (Fault.empty())
    {
        // The outcome is read from Fault, not from a return value: text left in it makes the check
        // fail.
        FireSmokeComponent->CheckState(Fields.EffectsRecord, Fault);
    }
    // On success OutReason is emptied, so no older message survives in it.
    OutReason = Fault.empty() ? std::string() : "MSCR: " + Fault;
    return Fault.empty();
}
