/*
 * Decides what the radio plays and when. Initialize scans the install, picks a station and
 * shuffles its orders; from then on Tick alternates between waiting out a gap and waiting for the
 * audio subsystem to report that the current item has ended. The programme holds kinds, not files:
 * when the next kind passes its switch and its chance roll, PlayProgrammeKind takes the next file
 * of that kind's own order and hands its path to the audio subsystem. Changes of power or station
 * stop the channel and back-date the gap, leaving the next Tick to start the new item.
 */
#include "Audio/Radio/VertigyroRadioSubsystem.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Time/PlatformTime.h"
#include "World/World.h"

#include <algorithm>

IMPLEMENT_CLASS(UVertigyroRadioSubsystem);

namespace
{
// The pause after an item, and also the wait after a programme entry that was skipped.
constexpr double GapSeconds = 4.0;
constexpr const char* DefaultCallSign = "KMIX";
// Out of 100: while the programme stands on music, rolls 0 to 9 play another song without moving
// on.
constexpr int32 MusicRepeatChance = 10;

// Out of 100, by programme kind: music always, commercials nine times in ten, talk and jingles
// one time in five.
int32 KindChance(int32 Kind)
{
    switch (static_cast<EVertigyroRadioSlot>(Kind))
    {
    case EVertigyroRadioSlot::Music:
        return 100;
    case EVertigyroRadioSlot::Commercial:
        return 90;
    case EVertigyroRadioSlot::Dj:
    case EVertigyroRadioSlot::Jingle:
        return 20;
    }
    // For a value outside the enum. No roll of 0..99 is below 0, so such a kind does not play.
    return 0;
}

// Empty lists that outlive the calls, so the getters that return references have something to
// refer to for a bad kind or station.
const std::vector<int32> NoOrder;
const std::vector<std::string> NoFiles;
} // namespace

UVertigyroRadioSubsystem::UVertigyroRadioSubsystem()
    : Clock([] { return FPlatformTime::Seconds(); }), ChanceRoll([] { return FMath::RandRange(0, 99); })
{
}

UVertigyroRadioSubsystem* UVertigyroRadioSubsystem::Get(const UObject* WorldContextObject)
{
    if (!WorldContextObject)
    {
        return nullptr;
    }
    return UWorld::GetSubsystem<UVertigyroRadioSubsystem>(WorldContextObject->GetWorld());
}

bool UVertigyroRadioSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    return Cast<UWorld>(Outer) != nullptr;
}

// Section: life ------------------------------------------------------------------------------------

void UVertigyroRadioSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // The orders built below already draw from this seed. A test that reseeds the generator
    // afterwards changes only the shuffles that follow.
    ShuffleRandom.Seed(static_cast<uint32>(FPlatformTime::Cycles64()));
    // The scan reads the audio subsystem's sound folder, so it must be set up first.
    AudioSubsystem = Collection.InitializeDependency<UVertigyroAudioSubsystem>();
    // Stations stays empty on this path, and Tick returns at once because of that.
    if (!AudioSubsystem || AudioSubsystem->GetSoundFolders().SoundFolder.empty())
    {
        return;
    }
    FVertigyroRadioInstall Install = ScanRadioStations(AudioSubsystem->GetSoundFolders());
    Stations = std::move(Install.Stations);
    Commercials = std::move(Install.Commercials);
    if (Stations.empty())
    {
        return;
    }
    const auto Default = std::find_if(Stations.begin(), Stations.end(),
                                      [](const FVertigyroRadioStation& Station)
                                      { return EqualsIgnoreCase(Station.CallSign, DefaultCallSign); });
    // The default station is matched ignoring case; without it the radio starts on the first
    // station by call sign.
    StationIndex = Default != Stations.end() ? static_cast<int32>(Default - Stations.begin()) : 0;
    BuildProgramme();
    RestartGap();
}

void UVertigyroRadioSubsystem::Deinitialize()
{
    // Comes first because the call does nothing once AudioSubsystem is null.
    StopRadioAudio();
    AudioSubsystem = nullptr;
    Stations.clear();
    Commercials.clear();
    Super::Deinitialize();
}

// Section: programme -------------------------------------------------------------------------------

const std::vector<std::string>& UVertigyroRadioSubsystem::GetKindFiles(int32 Kind) const
{
    // Without a valid station even the shared commercials count as empty, so BuildProgramme makes
    // empty orders.
    if (!IsValidStation())
    {
        return NoFiles;
    }
    const FVertigyroRadioStation& Station = Stations[static_cast<size_t>(StationIndex)];
    switch (static_cast<EVertigyroRadioSlot>(Kind))
    {
    case EVertigyroRadioSlot::Music:
        return Station.Music;
    case EVertigyroRadioSlot::Dj:
        return Station.Dj;
    case EVertigyroRadioSlot::Commercial:
        return Commercials;
    case EVertigyroRadioSlot::Jingle:
        return Station.Jingle;
    }
    return NoFiles;
}

const std::vector<int32>& UVertigyroRadioSubsystem::GetFileOrder(EVertigyroRadioSlot Kind) const
{
    const int32 Index = static_cast<int32>(Kind);
    return Index >= 0 && Index < NumVertigyroRadioSlots ? FileOrder[static_cast<size_t>(Index)] : NoOrder;
}

int32 UVertigyroRadioSubsystem::GetFileOrderPos(EVertigyroRadioSlot Kind) const
{
    const int32 Index = static_cast<int32>(Kind);
    return Index >= 0 && Index < NumVertigyroRadioSlots ? FileOrderPos[static_cast<size_t>(Index)] : 0;
}

// Must run after each change of station: the orders hold indices into the current station's file
// lists, and old ones could point past the end of a shorter list. The commercials get a new order
// as well, although their list is shared.
void UVertigyroRadioSubsystem::BuildProgramme()
{
    for (int32 Kind = 0; Kind < NumVertigyroRadioSlots; ++Kind)
    {
        std::vector<int32>& Order = FileOrder[static_cast<size_t>(Kind)];
        Order.resize(GetKindFiles(Kind).size());
        for (size_t Index = 0; Index < Order.size(); ++Index)
        {
            // Starting from 0, 1, 2 and so on makes each shuffled pass hold each file exactly
            // once.
            Order[Index] = static_cast<int32>(Index);
        }
        ShuffleOrder(Order, ShuffleRandom);
        FileOrderPos[static_cast<size_t>(Kind)] = 0;
    }
    constexpr int32 Music = static_cast<int32>(EVertigyroRadioSlot::Music);
    Programme = {Music,
                 Music,
                 Music,
                 Music,
                 static_cast<int32>(EVertigyroRadioSlot::Dj),
                 static_cast<int32>(EVertigyroRadioSlot::Commercial),
                 static_cast<int32>(EVertigyroRadioSlot::Jingle)};
    ShuffleOrder(Programme, ShuffleRandom);
    ProgrammePos = 0;
}

void UVertigyroRadioSubsystem::ReshuffleProgramme()
{
    // A new pass never opens with the kind that closed the last one.
    if (!Programme.empty())
    {
        // The avoided value is passed by value, so it is the old last entry even though the
        // shuffle then moves the entries.
        ShuffleOrder(Programme, ShuffleRandom, Programme.back());
    }
    ProgrammePos = 0;
}

// Starts the next file in the order of Kind. False means that nothing started: a bad kind, no
// audio subsystem, no files, or a file the audio subsystem could not play. The position moves on
// even then, so an unreadable file is passed over until the next pass.
bool UVertigyroRadioSubsystem::PlayProgrammeKind(int32 Kind)
{
    if (Kind < 0 || Kind >= NumVertigyroRadioSlots || !AudioSubsystem)
    {
        return false;
    }
    const std::vector<std::string>& Files = GetKindFiles(Kind);
    std::vector<int32>& Order = FileOrder[static_cast<size_t>(Kind)];
    int32& Position = FileOrderPos[static_cast<size_t>(Kind)];
    if (Files.empty() || Order.empty())
    {
        return false;
    }
    // True once the last file has been taken. With a single file there is nothing to swap, and the
    // same file comes again.
    if (Position < 0 || Position >= static_cast<int32>(Order.size()))
    {
        // The file played last does not open the next pass.
        ShuffleOrder(Order, ShuffleRandom, Order.back());
        Position = 0;
    }
    const int32 FileIndex = Order[static_cast<size_t>(Position)];
    ++Position;
    if (FileIndex < 0 || FileIndex >= static_cast<int32>(Files.size()))
    {
        return false;
    }
    return AudioSubsystem->PlayRadioFile(Files[static_cast<size_t>(FileIndex)], Volume);
}

void UVertigyroRadioSubsystem::RestartGap()
{
    // Back-dated, so the next tick may start an item at once.
    bInGap = true;
    // With the clock at 100 the gap starts at 96, so Tick already measures the full 4 seconds.
    GapStartTime = Now() - GapSeconds;
}

void UVertigyroRadioSubsystem::StopRadioAudio()
{
    if (AudioSubsystem)
    {
        AudioSubsystem->StopRadioAudio();
    }
}

// Section: controls --------------------------------------------------------------------------------

void UVertigyroRadioSubsystem::SetPowered(bool bInPowered)
{
    // Setting the same state again must not cut off the item that is playing.
    if (bPowered == bInPowered)
    {
        return;
    }
    bPowered = bInPowered;
    StopRadioAudio();
    RestartGap();
}

void UVertigyroRadioSubsystem::SetEnabled(bool bInEnabled)
{
    if (bEnabled == bInEnabled)
    {
        return;
    }
    bEnabled = bInEnabled;
    // Switching off needs no new gap: Tick starts nothing while the radio is off, and switching on
    // back-dates the gap anyway.
    if (bEnabled)
    {
        RestartGap();
    }
    else
    {
        StopRadioAudio();
    }
}

void UVertigyroRadioSubsystem::SetSlotEnabled(EVertigyroRadioSlot Kind, bool bInEnabled)
{
    const int32 Index = static_cast<int32>(Kind);
    if (Index >= 0 && Index < NumVertigyroRadioSlots)
    {
        // Read when Tick next reaches an entry of this kind; an item already playing goes on. The
        // value for music is stored, but Tick does not consult it.
        SlotEnabled[static_cast<size_t>(Index)] = bInEnabled;
    }
}

// Index must already be in range; both callers clamp it. StationIndex is set before
// BuildProgramme, which reads the new station's files through it.
void UVertigyroRadioSubsystem::ChangeStation(int32 Index)
{
    StationIndex = Index;
    // The dashboard re-applies its knob after a station change if it wants another volume.
    Volume = 1.0f;
    if (AudioSubsystem)
    {
        AudioSubsystem->SetRadioVolume(Volume);
    }
    BuildProgramme();
    StopRadioAudio();
    RestartGap();
}

void UVertigyroRadioSubsystem::SetStation(int32 Index)
{
    if (Stations.empty())
    {
        return;
    }
    const int32 Clamped = std::clamp(Index, 0, GetNumStations() - 1);
    if (Clamped != StationIndex)
    {
        ChangeStation(Clamped);
    }
}

void UVertigyroRadioSubsystem::CycleStation(int32 Step)
{
    if (Stations.empty() || Step == 0)
    {
        return;
    }
    // Signed remainders: a negative step wraps round from the first station to the last. In 64
    // bits so an extreme step cannot overflow.
    const int64 Count = GetNumStations();
    // With 5 stations, step -1 from station 0 gives -1 % 5 = -1, then 4, then 4 % 5 = 4, the last
    // one. Step 1 from station 4 gives 5 % 5 = 0, then 5, then 0.
    const int64 Wrapped = (Count + (static_cast<int64>(Step) + StationIndex) % Count) % Count;
    const int32 Clamped = static_cast<int32>(std::clamp<int64>(Wrapped, 0, Count - 1));
    // A step by a whole multiple of the count ends on the same station and leaves its item
    // playing.
    if (Clamped != StationIndex)
    {
        ChangeStation(Clamped);
    }
}

void UVertigyroRadioSubsystem::SetVolume(float InVolume)
{
    // Kept here as well as sent on, because each new file is started with this volume.
    Volume = std::clamp(InVolume, 0.0f, 1.0f);
    if (AudioSubsystem)
    {
        AudioSubsystem->SetRadioVolume(Volume);
    }
}

float UVertigyroRadioSubsystem::GetTunerFraction() const
{
    const int32 Count = GetNumStations();
    if (Count == 0)
    {
        return 0.0f;
    }
    if (Count == 1)
    {
        return 0.5f;
    }
    // With 5 stations, index 1 gives 1 / 4 = 0.25. Counts 0 and 1 returned above, as the divisor
    // would be -1 or 0.
    return static_cast<float>(StationIndex) / static_cast<float>(Count - 1);
}

int32 UVertigyroRadioSubsystem::StationIndexFromTuner(float Fraction) const
{
    const int32 Count = GetNumStations();
    if (Count == 0)
    {
        return -1;
    }
    if (Count == 1)
    {
        return 0;
    }
    // RoundToInt is R(2x + 0.5) >> 1: halves round up, as the dial always has.
    const float Clamped = std::clamp(Fraction, 0.0f, 1.0f);
    // With 5 stations, 0.3 gives 1.2 and so station 1, while 0.375 gives 1.5 and goes up to
    // station 2.
    return std::clamp(FMath::RoundToInt(Clamped * static_cast<float>(Count - 1)), 0, Count - 1);
}

std::string UVertigyroRadioSubsystem::GetCurrentStationName() const
{
    return IsValidStation() ? Stations[static_cast<size_t>(StationIndex)].CallSign : std::string();
}

// Section: tick ------------------------------------------------------------------------------------

void UVertigyroRadioSubsystem::Tick(float DeltaTime)
{
    (void)DeltaTime;
    if (!AudioSubsystem || Stations.empty())
    {
        return;
    }
    if (!bEnabled || !bPowered)
    {
        if (AudioSubsystem->IsRadioPlaying())
        {
            AudioSubsystem->StopRadioAudio();
        }
        return;
    }
    const double Time = Now();
    // The first tick that finds the channel finished opens the gap and stamps its start.
    if (!bInGap)
    {
        if (AudioSubsystem->IsRadioPlaying())
        {
            return;
        }
        bInGap = true;
        GapStartTime = Time;
    }
    if (Time - GapStartTime < GapSeconds)
    {
        return;
    }
    constexpr int32 Music = static_cast<int32>(EVertigyroRadioSlot::Music);
    const bool bOnMusic = ProgrammePos >= 0 && ProgrammePos < static_cast<int32>(Programme.size()) &&
                          Programme[static_cast<size_t>(ProgrammePos)] == Music;
    if (bOnMusic && ChanceRoll() < MusicRepeatChance)
    {
        // Another song without moving on; after a failed one the next tick rolls again.
        if (PlayProgrammeKind(Music))
        {
            bInGap = false;
        }
        return;
    }
    // Moves before the entry is read. From position 6 it reaches 7, past the end, so a new pass is
    // shuffled and read from 0.
    ++ProgrammePos;
    if (ProgrammePos >= static_cast<int32>(Programme.size()))
    {
        ReshuffleProgramme();
    }
    if (Programme.empty())
    {
        return;
    }
    const int32 Kind = Programme[static_cast<size_t>(ProgrammePos)];
    const int32 Chance = KindChance(Kind);
    // Music ignores its switch. The array has 4 entries, so the test for kinds above 3 must come
    // before the lookup.
    const bool bKindEnabled = Kind == Music || Kind > 3 || (Kind >= 0 && SlotEnabled[static_cast<size_t>(Kind)]);
    // The order of the tests matters: a disabled kind and a chance of 100 take no roll, and
    // PlayProgrammeKind, which uses up a file position, runs only after the roll has passed. DJ
    // talk with chance 20 plays on rolls 0 to 19.
    if (bKindEnabled && (Chance > 99 || ChanceRoll() < Chance) && PlayProgrammeKind(Kind))
    {
        bInGap = false;
        return;
    }
    // Skipped: the next entry is tried after another pause.
    GapStartTime = Time;
}
