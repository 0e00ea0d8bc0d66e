// How the agent runs its person's programs: starts, schedules, restarts and ends them, and the
// chores that hang on them.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/Faces/VertigyroAgentGround.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Ground/VertigyroBehaviorTrace.h"
#include "OriginalAssets/PrivAnimFigureMesh.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
namespace State = EVertigyroPersonState;

// Bounds the catch-up after a slow frame. StepBehavior drops the runs beyond this number instead
// of saving them for later ticks.
constexpr int32 MaxCallsPerTick = 4;
constexpr float DespawnLifeSpanSeconds = 1.0f;
// Used just to word the agitation trace. Changing it does not change when a rioter leaves.
constexpr int32 RiotRetireAgitation = 3;
// Persons of these states have no name of their own.
constexpr int32 UnnamedMissionState = 14;
constexpr int32 UnnamedReturningState = 19;

// Both live until the program exits; only the game thread reads or extends them.
struct FBehaviorProgramCache
{
    std::map<std::string, std::shared_ptr<const FBehaviorProgramSet>> Loaded;
    // The message of a root's failed load, kept so it is told only once.
    std::map<std::string, std::string> Failed;
    // The last absolute root asked about and its answer: every spawn asks with the same root, and
    // the answer for an absolute one never changes.
    std::string LastAbsoluteRoot;
    // Null is a valid remembered answer: it means the programs under LastAbsoluteRoot could not be
    // loaded.
    std::shared_ptr<const FBehaviorProgramSet> LastAnswer;
    // No root never finds programs; once told, a spawn without one need not make it absolute.
    bool bNoRootTold = false;
};

FBehaviorProgramCache& GetBehaviorProgramCache()
{
    static FBehaviorProgramCache Cache;
    return Cache;
}

float Finite(float Value)
{
    // NaN and infinity become 0, so one bad setting or time step cannot stick in the timers and
    // the accumulator that are built up from tick to tick.
    return FMath::IsFinite(Value) ? Value : 0.0f;
}

// The standard library's global draw as a fraction 0..1.
float DrawUnit()
{
    return static_cast<float>(FMath::Rand()) * (1.0f / 32767.0f);
}

int32 TopProgram(const FVertigyroPersonBehavior& Behavior)
{
    return Behavior.Frames.empty() ? -1 : Behavior.Frames.back().ProgramId;
}

bool IsLive(const TWeakObjectPtr<AActor>& Actor)
{
    return IsValid(Actor.Get());
}

// Mixes the name's index and number into 16 bits, so agents with different names usually start
// with different random sequences. The final OR makes the seed odd and therefore never zero. Index
// 100 with number 0 gives a mix of 0x9336, XOR 0x0064 makes 0x9352, and the result is 0x9353.
uint16 SeedFromName(const FName& Name)
{
    const uint32 Index = Name.GetComparisonIndex();
    const uint32 Sum = static_cast<uint32>(Name.GetNumber()) + Index;
    const uint32 Mixed = ((Sum >> 2) + (Sum << 6) + Index + 0x79B9u) & 0xFFFFu;
    return static_cast<uint16>((Mixed ^ (Sum & 0xFFFFu)) | 1u);
}

// Rounds a yaw to the nearest of eight 45-degree steps. Yaw 90 gives 4.5, which rounds to the even
// 4 and halves to 2. Yaw -45 gives -1.5, rounds to -2, halves to -1, and the mask wraps that to 7.
int32 FacingFromYaw(double YawDegrees)
{
    const float Eighths = static_cast<float>(YawDegrees) * 2.0f / 45.0f + 0.5f;
    return (static_cast<int32>(std::nearbyint(Eighths)) >> 1) & 7;
}
} // namespace

// Answers from the last absolute root first, then from the two maps, and reads the disk last. The
// returned set is shared by all agents with that root, hence const. Null means there are no
// programs.
std::shared_ptr<const FBehaviorProgramSet>
AVertigyroGroundAgent::GetSharedBehaviorPrograms(const std::string& OriginalRoot)
{
    FBehaviorProgramCache& Cache = GetBehaviorProgramCache();
    const bool bAbsolute = !OriginalRoot.empty() && !FPaths::IsRelative(OriginalRoot);
    if (bAbsolute && OriginalRoot == Cache.LastAbsoluteRoot)
    {
        return Cache.LastAnswer;
    }
    if (OriginalRoot.empty() && Cache.bNoRootTold)
    {
        return nullptr;
    }
    Cache.bNoRootTold = Cache.bNoRootTold || OriginalRoot.empty();
    const auto Remember = [&](std::shared_ptr<const FBehaviorProgramSet> Answer)
    {
        if (bAbsolute)
        {
            Cache.LastAbsoluteRoot = OriginalRoot;
            Cache.LastAnswer = Answer;
        }
        return Answer;
    };
    // Lower case lets two spellings of one folder share an entry. A relative root is resolved anew
    // on each call, which is why Remember stores absolute roots alone.
    const std::string Key = ToLowerAscii(FPaths::ConvertRelativePathToFull(OriginalRoot));
    if (const auto Found = Cache.Loaded.find(Key); Found != Cache.Loaded.end())
    {
        return Remember(Found->second);
    }
    // A failed root is not tried again, so a file put there later is not seen until the program
    // restarts.
    if (Cache.Failed.contains(Key))
    {
        return Remember(nullptr);
    }
    const std::string Path = OriginalRoot.empty() ? std::string() : FindPeopleDfPath(OriginalRoot);
    auto Programs = std::make_shared<FBehaviorProgramSet>();
    // This text is what gets logged when no path was found. When a file was found, ReadPeopleDf
    // receives the string and can replace it.
    std::string Error = "no X/people.df";
    if (!Path.empty() && ReadPeopleDf(Path, *Programs, Error))
    {
        Cache.Loaded.emplace(Key, Programs);
        return Remember(Programs);
    }
    UE_LOG(LogVertigyroPeople, Warning, "People stand without behaviour: %s under '%s'", Error.c_str(),
           OriginalRoot.c_str());
    Cache.Failed.emplace(Key, Error);
    return Remember(nullptr);
}

bool AVertigyroGroundAgent::HasBehaviorProgram(int32 ProgramId) const
{
    return ProgramMap && ProgramMap->contains(ProgramId);
}

// Sets the person up from nothing: loads the programs, clears the old state, fills the attributes,
// then picks the program to run. bBehaviorRunning turns true near the end, so each early return
// leaves the agent without behaviour.
void AVertigyroGroundAgent::SpawnBehavior()
{
    bBehaviorRunning = false;
    if (!bUseOriginalBehaviors || AgentKind != EVertigyroGroundAgentKind::Pedestrian)
    {
        return;
    }
    ProgramMap = GetSharedBehaviorPrograms(ResolveOriginalGameRoot());
    if (!ProgramMap || ProgramMap->empty())
    {
        ProgramMap.reset();
        return;
    }

    Person.Frames.clear();
    Person.Attributes.fill(0);
    Person.CurrentClip.clear();
    Person.ClearSelection();
    Person.CurrentReaction = -1;
    Person.bEnded = false;
    Person.bWrittenOff = false;
    LastReactionValue = 0;
    LastMegaphoneMessage = -1;

    auto& Attributes = Person.Attributes;
    // Seeded before the voice group is picked below, because that pick takes Person.Random.
    Person.Random = SeedFromName(GetFName());
    Attributes[Attribute::Facing] = static_cast<int16>(FacingFromYaw(GetActorRotation().Yaw));
    Attributes[Attribute::TriesAllDirections] = 1;
    Attributes[Attribute::Present] = 1;
    // The clamped class is used for the head, voice pitch and voice group lookups, so an
    // out-of-range setting falls back to the nearest valid class.
    const int32 BehaviorClass = std::clamp(InitialBehaviorClass, 0, BehaviorClassCount - 1);
    Attributes[Attribute::BehaviorClass] = static_cast<int16>(BehaviorClass);
    Attributes[Attribute::Head] = static_cast<int16>(GetPersonHeadValue(BehaviorClass));
    Attributes[Attribute::VoiceFrequencyOffsetHz] = static_cast<int16>(GetPersonVoiceFrequencyOffsetHz(BehaviorClass));
    Attributes[Attribute::VoiceGroup] = static_cast<int16>(PickPersonVoiceGroup(BehaviorClass, Person.Random));
    ResetPersonForState(Person, InitialPersonState);
    // Applied after ResetPersonForState so that this setting has the last word; 0 keeps what the
    // reset left. Values above 32767 wrap when stored: 40000 is held as -25536.
    if (InitialBehaviorAgitation != 0)
    {
        // Held in 16 bits, as the programs read it.
        Attributes[Attribute::Agitation] = static_cast<int16>(std::clamp(InitialBehaviorAgitation, 0, 65535));
    }
    if (!GetAgentTile(HomeTile[0], HomeTile[1]))
    {
        HomeTile[0] = -1;
        HomeTile[1] = -1;
    }
    RestartForcedProgram();
    // Facings run from 0 to 7, so -1 matches none of them and the first
    // ApplyBehaviorFigureAndFacing turns the actor.
    LastAppliedFacing = -1;
    StepVelocity = FVector::ZeroVector;
    StepSeconds = 0.0f;
    bBehaviorRunning = true;

    if (MissionEventId != -1 && Attributes[Attribute::PersonState] == State::Rioter)
    {
        const IVertigyroAgentMissions* const Missions = FindMissionSystem();
        const FVertigyroTraceGate Gate = GetLogOnlyTraceGate(Missions && Missions->AreRiotLogsEnabled());
        if (Gate.IsOpen())
        {
            WritePeopleTraceLine(Gate, "SPAWN  event %d rioter '%s' agitation %d at tile (%d,%d), program %d",
                                 MissionEventId, GetName().c_str(),
                                 static_cast<int32>(Attributes[Attribute::Agitation]), HomeTile[0], HomeTile[1],
                                 TopProgram(Person));
        }
    }
    // The starting point for the agitation trace in StepBehavior. Without it the first comparison
    // would be against a value from before this spawn.
    LastAgitation = Attributes[Attribute::Agitation];
}

// Replaces the whole program stack with the forced program. With -1 the stack stays as
// ResetPersonForState left it, so call this after the reset.
void AVertigyroGroundAgent::RestartForcedProgram()
{
    if (ForcedBehaviorProgram == -1)
    {
        return;
    }
    Person.Frames.clear();
    Person.PushFrame(ForcedBehaviorProgram);
}

// Turns frame time into whole program runs at BehaviorTickRate and carries the fraction over to
// the next tick. Figure and facing are updated once after the runs, not after each one.
void AVertigyroGroundAgent::StepBehavior(float DeltaSeconds)
{
    // Tested before bBehaviorRunning, so a resolved person is released even when the programs have
    // already stopped.
    if (ReleaseResolvedMissionPerson())
    {
        return;
    }
    if (!bBehaviorRunning || !ProgramMap || AgentKind != EVertigyroGroundAgentKind::Pedestrian)
    {
        return;
    }
    DeltaSeconds = Finite(DeltaSeconds);
    StepArsonThrow(DeltaSeconds);
    StepJaywalkRoll(DeltaSeconds);

    BehaviorAccumulator += DeltaSeconds * Finite(BehaviorTickRate);
    const float Whole = std::floor(BehaviorAccumulator);
    // Written as a negated test so that NaN also returns here, before the cast to an integer.
    if (!(Whole > 0.0f))
    {
        return;
    }
    const int32 Calls = static_cast<int32>(std::min(Whole, static_cast<float>(MaxCallsPerTick)));
    // Takes off all whole runs, not just those made. At a rate of 18, a 0.5 s frame gives 9: four
    // are run and five are dropped, so no backlog builds up.
    BehaviorAccumulator -= Whole;

    // Held here: a release inside a run may start the behaviour afresh.
    const std::shared_ptr<const FBehaviorProgramSet> Programs = ProgramMap;
    for (int32 Call = 0; Call < Calls; ++Call)
    {
        ++BehaviorRunCount;
        const EVertigyroBehaviorRunResult Result = RunBehavior(Person, *Programs, *this);
        // A run can resolve the mission. After a release the remaining calls would act on a reset
        // person, so the loop stops at once.
        if (ReleaseResolvedMissionPerson())
        {
            return;
        }
        const int32 Agitation = Person.Attributes[Attribute::Agitation];
        if (MissionEventId != -1 && Person.Attributes[Attribute::PersonState] == State::Rioter &&
            Agitation != LastAgitation)
        {
            const IVertigyroAgentMissions* const Missions = FindMissionSystem();
            const FVertigyroTraceGate Gate = GetLogOnlyTraceGate(Missions && Missions->AreRiotLogsEnabled());
            if (Gate.IsOpen())
            {
                WritePeopleTraceLine(Gate, "AGIT   event %d rioter '%s' %d -> %d (%+d) in BHAV %d%s", MissionEventId,
                                     GetName().c_str(), LastAgitation, Agitation, Agitation - LastAgitation,
                                     TopProgram(Person),
                                     Agitation < RiotRetireAgitation ? "  <-- BELOW 3, BHAV 311 will retire them" : "");
            }
            LastAgitation = Agitation;
        }
        // A forced program repeats: it is pushed again each time it finishes. If the person also
        // asked to end, the next test still handles that.
        if (Result == EVertigyroBehaviorRunResult::Done && ForcedBehaviorProgram != -1)
        {
            RestartForcedProgram();
        }
        if (Result == EVertigyroBehaviorRunResult::Stopped || Person.bEnded)
        {
            EndBehavior(Result == EVertigyroBehaviorRunResult::Stopped ? "stop opcode" : "despawn request");
            return;
        }
        // Stops the programs but leaves the actor standing in the world; EndBehavior is not
        // called. With bBehaviorRunning false, UpdateFigureIdleWalkClip takes over the figure's
        // clips.
        if (Result == EVertigyroBehaviorRunResult::OutOfBudget)
        {
            bBehaviorRunning = false;
            return;
        }
    }
    ApplyBehaviorFigureAndFacing(Calls);
}

// Counts down to an arsonist's next throw. The timer stands still while the person is carried,
// riding, or flagged as unseen.
void AVertigyroGroundAgent::StepArsonThrow(float DeltaSeconds)
{
    if (Person.Attributes[Attribute::PersonState] != State::Arsonist ||
        Person.Attributes[Attribute::UnseenAsCriminal] != 0 || IsLive(Carrier) || bCarried || !(DeltaSeconds > 0.0f))
    {
        return;
    }
    // Low is at least one second and High at least Low, so swapped or zero settings still give a
    // usable range. With 20 and 60, a draw of 0.25 waits 30 seconds.
    const float Low = std::max(Finite(ArsonThrowIntervalMinSeconds), 1.0f);
    const float High = std::max(Finite(ArsonThrowIntervalMaxSeconds), Low);
    const auto Draw = [Low, High] { return DrawUnit() * (High - Low) + Low; };
    // A negative timer means no wait has been drawn yet. The first throw therefore comes after a
    // full interval, not on the first tick.
    if (ArsonThrowTimer < 0.0f)
    {
        ArsonThrowTimer = Draw();
        return;
    }
    ArsonThrowTimer -= DeltaSeconds;
    if (ArsonThrowTimer > 0.0f)
    {
        return;
    }
    ArsonThrowTimer = Draw();
    // Without a built figure there is no clip to play, but the fire is still started below.
    if (bFigureBuilt)
    {
        PlayClipByName("Thro");
    }
    if (IVertigyroAgentMissions* const Missions = FindMissionSystem())
    {
        Missions->StartArsonFireAtAgent(GetActorLocation());
    }
}

// Rolls once per window whether this agent may jaywalk, and the answer holds until the next roll.
// The small minimum window keeps the timer able to turn positive.
void AVertigyroGroundAgent::StepJaywalkRoll(float DeltaSeconds)
{
    const float Window = std::max(Finite(RoadJaywalkWindowSeconds), 0.0001f);
    if (JaywalkTimer < 0.0f)
    {
        // Starting at a random point of the window spreads the rolls of agents spawned together
        // over different ticks.
        JaywalkTimer = DrawUnit() * Window;
        return;
    }
    JaywalkTimer -= std::max(DeltaSeconds, 0.0f);
    if (JaywalkTimer > 0.0f)
    {
        return;
    }
    // Adding keeps the overshoot: with a window of 5, a timer at -0.2 becomes 4.8. After a frame
    // longer than the window the sum may still not be positive, so it restarts at a full window
    // and the missed rolls are skipped.
    JaywalkTimer += Window;
    if (!(JaywalkTimer > 0.0f))
    {
        JaywalkTimer = Window;
    }
    // The strict comparison means a chance of 0 can never pass, even on a draw of 0.
    bJaywalkAllowed = std::clamp(Finite(RoadJaywalkChance), 0.0f, 1.0f) > DrawUnit();
}

void AVertigyroGroundAgent::ApplyBehaviorFigureAndFacing(int32 Calls)
{
    if (!Person.CurrentClip.empty())
    {
        // People spawned for an event wave instead of standing still, the same swap that
        // UpdateFigureIdleWalkClip makes.
        const bool bWave = bSpawnedForEvent && EqualsIgnoreCase(Person.CurrentClip, "NoMo");
        const std::string Clip = bWave ? std::string("WvNo") : Person.CurrentClip;
        if (bFigureBuilt && !EqualsIgnoreCase(Clip, CurrentClip))
        {
            PlayClipByName(Clip);
        }
        // Cleared once handled, so a request acts a single time and an empty name means the
        // programs asked for nothing new.
        Person.CurrentClip.clear();
    }
    UpdateVoiceLocation();
    RefreshFigureHead();
    if (bFigureBuilt && ClipFrameCount > 1)
    {
        // Advances one frame per program run, so the figure keeps pace with BehaviorTickRate and
        // not with the display. Frame 6 of 8 after 3 runs becomes 9 % 8 = 1.
        ClipFrame = (ClipFrame + Calls) % ClipFrameCount;
        ShowFigureFrameSections(OriginalMeshComponent, ClipFrameCount, ClipFrame, FrameSections > 1);
    }
    const int32 Facing = Person.Attributes[Attribute::Facing] & 7;
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    if (Facing == LastAppliedFacing || !Traffic)
    {
        return;
    }
    const FVector Direction = Traffic->GetWorldDirection(Facing);
    // A zero direction has no yaw to turn to. LastAppliedFacing then stays as it was, so the same
    // facing is tried again after the next runs.
    if (Direction.GetAbsMax() > 0.0001)
    {
        SetActorRotation(FRotator(0.0, Direction.Rotation().Yaw, 0.0));
        LastAppliedFacing = Facing;
    }
}

// Decides whether a mission person whose program ended must start over instead of vanishing. That
// needs an active event with no resolution reported yet, and the states listed here are exempt.
bool AVertigyroGroundAgent::ShouldRestartForMission()
{
    const int32 PersonState = Person.Attributes[Attribute::PersonState];
    if (MissionEventId == -1 || bResolutionReported || PersonState == State::HospitalWorker ||
        PersonState == State::AerialCop || PersonState == State::FootCop || PersonState == UnnamedMissionState)
    {
        return false;
    }
    const IVertigyroAgentMissions* const Missions = FindMissionSystem();
    if (!Missions || !Missions->IsEventActive(MissionEventId))
    {
        return false;
    }
    const AVertigyroGroundAgent* const Post = Cast<AVertigyroGroundAgent>(PostTarget.Get());
    const bool bPostOnMission = IsValid(Post) && Post->MissionEventId != -1 && !Post->bResolutionReported;
    // A returned unit may leave although its own event is active, provided the agent it was posted
    // to still has an unresolved mission.
    return !(bPostOnMission && bUnitReturned);
}

// Handles the end of a person's programs in one of four ways: ignore a written-off person, keep a
// dead patient aboard, restart the state program, or hide the actor and let it expire.
void AVertigyroGroundAgent::EndBehavior(const char* Reason)
{
    // The flag is used up here and nothing else happens, so the end is skipped once and a later
    // one is handled in full.
    if (Person.bWrittenOff)
    {
        Person.bWrittenOff = false;
        return;
    }
    const int32 PersonState = Person.Attributes[Attribute::PersonState];
    if (MissionEventId != -1 && PersonState == State::Rioter)
    {
        const IVertigyroAgentMissions* const Missions = FindMissionSystem();
        const FVertigyroTraceGate Gate = GetLogOnlyTraceGate(Missions && Missions->AreRiotLogsEnabled());
        if (Gate.IsOpen())
        {
            WritePeopleTraceLine(
                Gate,
                "LEAVE  event %d rioter '%s' behaviour ended (%s) at agitation %d, resolution reported: %s, BHAV %d",
                MissionEventId, GetName().c_str(), Reason, static_cast<int32>(Person.Attributes[Attribute::Agitation]),
                bResolutionReported ? "yes" : "NO", TopProgram(Person));
        }
    }
    const bool bRidingHelicopter = bAboardAsPassenger && IsValid(Carrier.Get()) &&
                                   dynamic_cast<IVertigyroPassengerCarrier*>(Carrier.Get()) != nullptr;
    // A patient who died aboard a passenger carrier stays in existence as a hidden, carried body.
    // Going on would detach and despawn it in the middle of the flight.
    if (PersonState == State::MedevacPatient && bDead && bRidingHelicopter)
    {
        Person.bEnded = false;
        bBehaviorRunning = false;
        bCarried = true;
        SetActorHiddenInGame(true);
        return;
    }
    const bool bRestart = ShouldRestartForMission() || bHospitalPost;
    const FVertigyroTraceGate Gate = GetHostTraceGate(PersonState);
    if (Gate.IsOpen())
    {
        std::string Label;
        GetTraceLabel(Label);
        WritePeopleTraceLine(Gate, "%-18s END    %s in BHAV %d -> %s", Label.c_str(), Reason, TopProgram(Person),
                             bRestart ? "REFUSED, restarting the state program" : "despawning");
    }
    if (bRestart)
    {
        // Must be cleared, or StepBehavior would end the person again after the very next run.
        Person.bEnded = false;
        ResetPersonForState(Person, PersonState);
        RestartForcedProgram();
        if (bHospitalPost)
        {
            // Gives the hospital post a new random facing out of eight on each restart.
            Person.Attributes[Attribute::Facing] = static_cast<int16>(Person.RandomBelow(8));
        }
        // Someone aboard or attached to a carrier keeps the current visibility, so a restart does
        // not make a passenger appear outside.
        if (!bAboardAsPassenger && !IsLive(Carrier))
        {
            SetActorHiddenInGame(false);
            Person.Attributes[Attribute::Present] = 1;
        }
        return;
    }
    // Detached while the actor still exists, before it is hidden and its lifespan starts to run.
    if (bAboardAsPassenger || IsLive(Carrier))
    {
        DetachFromCarrier(true);
    }
    bBehaviorRunning = false;
    SetActorHiddenInGame(true);
    SetLifeSpan(DespawnLifeSpanSeconds);
}

// Hands a person whose mission is resolved back to the city. True tells StepBehavior to do nothing
// more this tick. The dead, the carried and medevac patients are held back, and the test is
// repeated each tick, so they can be released once that changes.
bool AVertigyroGroundAgent::ReleaseResolvedMissionPerson()
{
    const bool bReturnsToCity = InitialPersonState == State::Rescue || InitialPersonState == State::RooftopVictim ||
                                InitialPersonState == State::TransportFare ||
                                InitialPersonState == UnnamedReturningState;
    if (!bReturnsToCity || Person.Attributes[Attribute::PersonState] == State::MedevacPatient || !bResolutionReported ||
        bDead || bAboardAsPassenger || IsLive(Carrier) || bHeldAsBody)
    {
        return false;
    }
    FallSpeed = 0.0f;
    SpeedScale = 1.0f;
    ResetMissionState();
    return true;
}

// Settles what a fall did to the agent. The dead keep lying, a hard fall or an existing patient
// becomes a casualty, and the others are delivered as passengers or start their state program
// again.
void AVertigyroGroundAgent::LandFromFall(float FallHeightCm)
{
    bFallTracked = false;
    bFallStartRecorded = false;
    // Copied before the field is cleared, so one fall uses the id once. The copy is still needed
    // below for the injury event.
    const int32 EventId = InjuryEventId;
    InjuryEventId = -1;
    if (EventId != -1)
    {
        MissionEventId = EventId;
    }
    DesiredClip.clear();
    if (bDead)
    {
        HoldClip("Dead", true);
        return;
    }
    if (AgentKind == EVertigyroGroundAgentKind::Pedestrian)
    {
        bMotionFrozen = false;
        bHeldAsBody = false;
        bSpawnedForEvent = false;
        bCarried = false;
        bSnapToGround = true;
        Velocity = FVector::ZeroVector;
        PendingDisplacement = FVector::ZeroVector;
        FallSpeed = 0.0f;
        StepVelocity = FVector::ZeroVector;
        StepSeconds = 0.0f;
        SetActorHiddenInGame(false);
        Person.Attributes[Attribute::Present] = 1;
        // A person who still has program frames carries on with the existing state. Otherwise
        // SpawnBehavior builds it from the start, which also covers agents whose programs were not
        // loaded.
        if (ProgramMap && bUseOriginalBehaviors && !Person.Frames.empty())
        {
            bBehaviorRunning = true;
        }
        else
        {
            SpawnBehavior();
        }
    }
    const bool bMedevac = Person.Attributes[Attribute::PersonState] == State::MedevacPatient ||
                          InitialPersonState == State::MedevacPatient;
    IVertigyroAgentMissions* const Missions = FindMissionSystem();
    // A height that is not finite counts as 0. Someone who already is a patient becomes a casualty
    // after any fall, but no second injury event is started for them.
    if (Finite(FallHeightCm) >= InjuryFallToleranceCm || bMedevac)
    {
        BecomeMedevacCasualty();
        if (!bMedevac && Missions)
        {
            Missions->StartInjuryEventForAgent(this, EventId);
        }
        return;
    }
    ResetCarriedState();
    // A passenger who is accepted as delivered is finished here. Restarting the state program
    // below would act on a person the mission system has just dealt with.
    if (Missions && Missions->TryDeliverStandingPassenger(this))
    {
        return;
    }
    Person.ClearSelection();
    RestartStateProgram(Person);
}

void AVertigyroGroundAgent::UpdateVoiceLocation()
{
    if (VoiceSlot == -1)
    {
        return;
    }
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    if (!Audio)
    {
        return;
    }
    // A slot that has gone quiet is given back and forgotten, so this agent does not later move a
    // sound that is no longer its own.
    if (!Audio->IsSlotPlaying(VoiceSlot))
    {
        Audio->ReleaseVoiceSlot(VoiceSlot);
        VoiceSlot = -1;
        VoiceGroupInSlot = -1;
        return;
    }
    // With VoiceFlag 0 the sound follows the agent as it moves. Other values leave its location
    // untouched here.
    if (VoiceFlag == 0)
    {
        Audio->SetSlotLocation(VoiceSlot, GetActorLocation());
    }
}
