/*
 * Checks the binary record that holds one ground agent's state: its byte layout, the reading of
 * older versions, the refusal of bad input and the agent that a restore leaves behind. Most tests
 * take one plain record, change a field or a few bytes, pass the result to RestoreState and look
 * at the agent. References to other actors travel as names and become pointers only in
 * RelinkAfterLoad, which has to follow the restore. The offsets below serve the layout test, the
 * downgrade to older versions and the refusal cases alike, so a change of layout must be carried
 * into them.
 */
#include "Ground/Agent/VertigyroGroundAgentRecord.h"

#include "Core/Math/MathUtility.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/Components/SceneComponent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/GoldenFile.h"
#include "Fixtures/Writers/Installs/BehaviorProgramInstall.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// Where the items sit in a record whose strings are empty, whose names are "None" and that has no
// frames, counted item by item from the layout.
constexpr size_t PursuitVehicleOffset = 332;
constexpr size_t CopsNoticeOffset = 353;
// Four items follow here without a gap, two floats, a one-byte flag and an int32: 4 + 4 + 1 + 4 =
// 13 bytes, which puts the next offset at 370.
constexpr size_t HideSecondsOffset = 357;
constexpr size_t DoorSoundStepOffset = 370;
constexpr size_t FrameCountOffset = 456;
constexpr size_t UnitReturnedOffset = 637;
// Versions up to 4 end at or before this size. The knockdown items of version 5 fill the 72 bytes
// from here to 766 when the saved clip is empty.
constexpr size_t VersionFourSize = 694;
constexpr size_t PlainSize = 766;

std::vector<uint8> Write(FVertigyroGroundAgentRecord Record)
{
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes);
    WriteGroundAgentRecord(Writer, Record);
    return Bytes;
}

// EXPECT instead of ASSERT, because ASSERT returns without a value and cannot stand in a function
// that returns one. A failed capture is therefore reported, and the caller carries on with
// whatever bytes there are.
std::vector<uint8> Capture(const AVertigyroGroundAgent& Agent)
{
    std::vector<uint8> Bytes;
    EXPECT_TRUE(Agent.CaptureState(Bytes));
    return Bytes;
}

// Copies the bytes out, since items sit at odd offsets such as 353, where reading through a cast
// pointer would be misaligned. Nothing is checked here: the caller must know that Offset +
// sizeof(T) lies inside the record.
template <typename T> T ReadAt(const std::vector<uint8>& Bytes, size_t Offset)
{
    T Value{};
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(T));
    return Value;
}

// Overwrites in place and never grows the record. T has to be the stored width of the item, so
// callers spell it out where the argument alone would not settle it.
template <typename T> void WriteAt(std::vector<uint8>& Bytes, size_t Offset, T Value)
{
    std::memcpy(Bytes.data() + Offset, &Value, sizeof(T));
}

// Every item a version lacks holds a value other than its default, and the item after the last
// gated one is known, so a field read from the wrong place shows.
FVertigyroGroundAgentRecord MakePlainRecord()
{
    FVertigyroGroundAgentRecord R;
    R.MovementSpeedCmPerSec = 230.0f;
    R.ActorTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(120.0, -80.0, 40.0));
    R.RoleEventId = 11;
    R.bPursuitVehicle = true;
    R.bPursuitTarget = true;
    R.CopsNoticeSeconds = 5.0f;
    R.HideSeconds = 6.0f;
    R.FleeSeconds = 7.0f;
    R.bRobberReturned = true;
    R.RobberReturnCode = 9;
    R.DoorSoundStep = 3;
    R.ClipClock = 0.75f;
    R.bUnitReturned = true;
    R.bBoarding = true;
    R.InjuryEventId = 42;
    R.KnockdownPhase = 3;
    R.KnockdownVelocity = FVector(1.0, 2.0, 3.0);
    R.KnockdownTimer = 0.5f;
    R.TumbleAxis = FVector(1.0, 0.0, 0.0);
    R.TumbleAngle = 45.0f;
    R.SettleAngle = 270.0f;
    R.bLandedInWater = true;
    R.bBehaviorWasRunning = true;
    R.bFrozenBeforeKnockdown = true;
    // Four letters add five bytes, the letters and a closing zero, so this record is 766 + 5 = 771
    // bytes long.
    R.SavedClip = "1Wal";
    return R;
}

// The plain record as an older version writes it.
std::vector<uint8> PlainBytesAtVersion(int32 Version)
{
    std::vector<uint8> Bytes = Write(MakePlainRecord());
    // Cutting the tail first takes away the knockdown items, which none of the versions 1 to 4
    // has.
    Bytes.resize(VersionFourSize);
    WriteAt<int32>(Bytes, 4, Version);
    // The erasures run from the highest offset to the lowest. Removing bytes shifts what lies
    // behind them and leaves what lies in front, so the offsets, counted in the full record, hold
    // only in this order. Version 1 loses 1 + 1 + 13 + 4 + 1 = 20 bytes and ends at 674, version 2
    // loses 6 and ends at 688, version 3 loses 5 and ends at 689, and version 4 loses none.
    const auto Erase = [&Bytes](size_t Offset, size_t Size)
    {
        Bytes.erase(Bytes.begin() + static_cast<std::ptrdiff_t>(Offset),
                    Bytes.begin() + static_cast<std::ptrdiff_t>(Offset + Size));
    };
    if (Version < 2)
    {
        Erase(UnitReturnedOffset, 1);
    }
    if (Version < 3)
    {
        Erase(DoorSoundStepOffset, 1);
    }
    // The items of version 2 stand in two places with the version 3 item between them, so the same
    // condition comes up twice to keep the order from back to front.
    if (Version < 2)
    {
        Erase(HideSecondsOffset, 13);
    }
    if (Version < 4)
    {
        Erase(CopsNoticeOffset, 4);
        Erase(PursuitVehicleOffset, 1);
    }
    return Bytes;
}

// Spawning is deferred so that the root is in place before FinishSpawning completes the agent. An
// empty Root leaves the agent's own default alone.
AVertigyroGroundAgent* SpawnAgent(FTestWorld& World, const std::string& Root = {})
{
    auto* Agent = World->SpawnActorDeferred<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
    if (!Root.empty())
    {
        Agent->OriginalGameRoot = Root;
    }
    Agent->FinishSpawning(FTransform());
    return Agent;
}

// A walker in the middle of things: strings, frames, a selection and references by save name.
void MakeAgentBusy(AVertigyroGroundAgent& Agent, AVertigyroGroundAgent& Target)
{
    // The reference to the target is recorded under this name. A fixed one keeps the recorded
    // bytes independent of the object name the world hands out.
    Target.SaveName = FName("Agent_12");
    // Halves and quarters are exact in binary, here and in the scales and clocks below, so they
    // can be compared for equality after the round trip.
    Agent.SetActorTransform(FTransform(FRotator(0.0, 90.0, 0.0), FVector(100.5, -200.25, 30.0)));
    Agent.PedestrianFigureName = "Walker";
    Agent.MovementSpeedCmPerSec = 230.0f;
    Agent.MissionEventId = 4;
    Agent.MoveTarget = FVector(1.0, 2.0, 3.0);
    Agent.bHasMoveTarget = true;
    Agent.SpeedScale = 0.5f;
    Agent.AnimationPhase = 0.25f;
    Agent.RouteTargetNode = 17;
    Agent.CurrentClip = "1Wal";
    Agent.ClipClock = 0.375f;
    Agent.HomeTile[0] = 12;
    Agent.HomeTile[1] = 99;
    Agent.BehaviorRunCount = 321;
    // One frame has ten different locals and the other sets only its first, so a local that is
    // lost or shifted changes the bytes.
    Agent.Person.Frames = {{914, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {29, 0, {-1}}};
    // Cleared first, so that the recorded attributes are the two set below and not what start-up
    // may have put there.
    Agent.Person.Attributes.fill(0);
    Agent.Person.Attributes[Attribute::PersonState] = 2;
    Agent.Person.Attributes[47] = -7;
    Agent.Person.Random = 0xBEEF;
    Agent.Person.CurrentClip = "NoMo";
    Agent.Person.SelectedActor = &Target;
    Agent.Person.SelectedLocation = FVector(-5.0, 6.0, 7.0);
    Agent.Person.bHasSelection = true;
    Agent.PostTarget = &Target;
    Agent.bPostActive = true;
    Agent.PostRadiusCm = 150.0f;
    Agent.bDead = 1;
    Agent.InjuryEventId = 8;
    Agent.KnockdownPhase = EVertigyroKnockdownPhase::Prone;
    Agent.KnockdownTimer = 1.5f;
    Agent.SavedClip = "Stan";
    // The head index is the one a restore works out again from the person.
    Agent.RefreshFigureHead();
}

// Restores a plain record with the given passenger state and returns the seconds left until the
// report. The tick rate is set before the restore because the seconds are worked out from it
// there. The world ends with this function, so only the number leaves it.
float PassengerReportAfterRestore(bool bAboard, int32 Portrait, int16 PersonState, float TickRate)
{
    FTestWorld World;
    AVertigyroGroundAgent* const Agent = SpawnAgent(World);
    Agent->BehaviorTickRate = TickRate;
    FVertigyroGroundAgentRecord Record = MakePlainRecord();
    Record.bAboardAsPassenger = bAboard;
    Record.PortraitState = Portrait;
    Record.Attributes[Attribute::PersonState] = PersonState;
    EXPECT_TRUE(Agent->RestoreState(Write(Record))) << Agent->LastStateRecordError;
    return Agent->PassengerReportSeconds;
}
} // namespace

TEST(VertigyroGroundAgentRecord, ItemsSitWhereTheLayoutPutsThem)
{
    const std::vector<uint8> Bytes = Write(MakePlainRecord());
    // Asserted before any item is read, because the reads below go straight to their offsets
    // without looking at the size.
    ASSERT_EQ(Bytes.size(), PlainSize + 5) << "with the saved clip";
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 4), "NEGA");
    EXPECT_EQ(ReadAt<int32>(Bytes, 4), 5);
    EXPECT_EQ(ReadAt<double>(Bytes, 9 + 16 + 20 + 32), 120.0) << "location after the quaternion";
    EXPECT_EQ(Bytes[PursuitVehicleOffset], 1);
    EXPECT_EQ(ReadAt<float>(Bytes, CopsNoticeOffset), 5.0f);
    EXPECT_EQ(ReadAt<float>(Bytes, HideSecondsOffset), 6.0f);
    // Two floats and a flag, 4 + 4 + 1 = 9 bytes, come between the hide seconds and the return
    // code.
    EXPECT_EQ(ReadAt<int32>(Bytes, HideSecondsOffset + 9), 9);
    EXPECT_EQ(Bytes[DoorSoundStepOffset], 3);
    EXPECT_EQ(ReadAt<int32>(Bytes, FrameCountOffset), 0);
    // The name in front of the flag takes nine bytes: a length that counts the closing zero, four
    // letters and the zero. With the flag at 637 the length is at 628, the letters at 632 to 635
    // and the zero at 636.
    EXPECT_EQ(ReadAt<int32>(Bytes, UnitReturnedOffset - 9), 5) << "\"None\" as a string";
    EXPECT_EQ(std::string(Bytes.begin() + UnitReturnedOffset - 5, Bytes.begin() + UnitReturnedOffset - 1), "None");
    EXPECT_EQ(Bytes[UnitReturnedOffset], 1);
    EXPECT_EQ(ReadAt<int32>(Bytes, VersionFourSize - 4), 42) << "the injury event ends version 4";
    EXPECT_EQ(Bytes[VersionFourSize], 3) << "the knockdown phase";
}

// The bytes are compared twice. The golden file catches a change in what is written, and the
// capture of the restored agent catches an item that is read wrongly or not read at all.
TEST(VertigyroGroundAgentRecord, ABusyAgentMatchesTheGoldenRecordAndComesBackFromIt)
{
    FTestWorld World;
    AVertigyroGroundAgent* const Busy = SpawnAgent(World);
    AVertigyroGroundAgent* const Target = SpawnAgent(World);
    MakeAgentBusy(*Busy, *Target);
    const std::vector<uint8> Bytes = Capture(*Busy);
    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(Bytes, "Tests/Fixtures/Ground/BusyWalker.agen", Message)) << Message;

    // A third agent takes the record, so nothing it shows can be left over from the busy one.
    AVertigyroGroundAgent* const Restored = SpawnAgent(World);
    ASSERT_TRUE(Restored->RestoreState(Bytes)) << Restored->LastStateRecordError;
    EXPECT_EQ(Restored->GetActorLocation(), FVector(100.5, -200.25, 30.0));
    EXPECT_EQ(Restored->Person.Frames.size(), 2u);
    EXPECT_EQ(Restored->Person.Frames[0].Locals[9], 10);
    EXPECT_EQ(Restored->Person.Random, 0xBEEF);
    EXPECT_EQ(Restored->KnockdownPhase, EVertigyroKnockdownPhase::Prone);
    EXPECT_EQ(Restored->SavedPostTargetName, FName("Agent_12"));
    EXPECT_EQ(Restored->PostTarget.Get(), nullptr) << "references wait for the relink";
    EXPECT_EQ(Restored->Person.SelectedActor.Get(), nullptr);

    // The second capture waits for the relink, because until then the restored agent holds the
    // names but no pointers. No helicopter is passed, so the map alone has to resolve the name.
    Restored->RelinkAfterLoad({{FName("Agent_12"), Target}}, nullptr);
    EXPECT_EQ(Restored->PostTarget.Get(), Target);
    EXPECT_EQ(Capture(*Restored), Bytes);
}

TEST(VertigyroGroundAgentRecord, EveryOlderVersionReadsTheItemsItLacksAsTheirDefaults)
{
    FTestWorld World;
    // Shows what an untouched agent holds, so the knockdown defaults need not be written down here
    // as numbers.
    const AVertigyroGroundAgent* const Fresh = SpawnAgent(World);
    for (int32 Version = 1; Version <= 4; ++Version)
    {
        // A new agent for each version: on a reused one, a value left from an earlier pass could
        // hide an item that was not reset.
        AVertigyroGroundAgent* const Agent = SpawnAgent(World);
        ASSERT_TRUE(Agent->RestoreState(PlainBytesAtVersion(Version))) << Version << Agent->LastStateRecordError;
        // Version 3, for example, has to give hide seconds of 6 and a door sound step of 3, but no
        // pursuit vehicle and no cops notice time, which came with version 4.
        EXPECT_EQ(Agent->bPursuitVehicle, Version >= 4) << Version;
        EXPECT_EQ(Agent->CopsNoticeSeconds, Version >= 4 ? 5.0f : 0.0f) << Version;
        EXPECT_EQ(Agent->HideSeconds, Version >= 2 ? 6.0f : 0.0f) << Version;
        EXPECT_EQ(Agent->FleeSeconds, Version >= 2 ? 7.0f : 0.0f) << Version;
        EXPECT_EQ(Agent->bRobberReturned, Version >= 2) << Version;
        EXPECT_EQ(Agent->RobberReturnCode, Version >= 2 ? 9 : 0) << Version;
        EXPECT_EQ(Agent->DoorSoundStep, Version >= 3 ? 3 : 0) << Version;
        EXPECT_EQ(Agent->bUnitReturned, Version >= 2) << Version;
        // The items around the gated ones landed where they belong.
        EXPECT_TRUE(Agent->bPursuitTarget) << Version;
        EXPECT_EQ(Agent->RoleEventId, 11) << Version;
        EXPECT_EQ(Agent->ClipClock, 0.75f) << Version;
        EXPECT_TRUE(Agent->bBoarding) << Version;
        EXPECT_EQ(Agent->InjuryEventId, 42) << Version;
        // Knocked down when saved, standing when read, with the fresh agent's knockdown values.
        EXPECT_EQ(Agent->KnockdownPhase, EVertigyroKnockdownPhase::None) << Version;
        EXPECT_FALSE(Agent->bBehaviorWasRunning) << Version;
        EXPECT_FALSE(Agent->bFrozenBeforeKnockdown) << Version;
        EXPECT_EQ(Agent->SavedClip, "") << Version;
        EXPECT_EQ(Agent->KnockdownVelocity, Fresh->KnockdownVelocity) << Version;
        EXPECT_EQ(Agent->TumbleAxis, Fresh->TumbleAxis) << Version;
        EXPECT_EQ(Agent->TumbleAngle, Fresh->TumbleAngle) << Version;
        EXPECT_EQ(Agent->SettleAngle, Fresh->SettleAngle) << Version;
        EXPECT_EQ(Agent->bLandedInWater, Fresh->bLandedInWater) << Version;
    }
}

// Each refusal is checked in three ways: the call fails, the error names the failing check, and a
// new capture equals the one taken before. The agent is a busy one, so even a partly applied
// record would change its bytes.
TEST(VertigyroGroundAgentRecord, ARefusedRecordNamesItsCheckAndChangesNothing)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<uint8> Plain = Write(MakePlainRecord());
    // Changes a field before writing, so the string lengths and all later offsets still agree with
    // each other.
    const auto Spoil = [](auto Change)
    {
        FVertigyroGroundAgentRecord Record = MakePlainRecord();
        Change(Record);
        return Write(Record);
    };
    // Changes finished bytes, for the header and the frame count, which the other route cannot set
    // to a wrong value. It starts from a fresh copy each time, so the cases do not add up.
    const auto Patch = [&Plain](size_t Offset, int32 Value)
    {
        std::vector<uint8> Bytes = Plain;
        WriteAt<int32>(Bytes, Offset, Value);
        return Bytes;
    };
    std::vector<uint8> ThirteenFrames = Patch(FrameCountOffset, 13);
    // The record also gets 13 * 28 = 364 bytes for the frames it claims, so it is refused for the
    // count itself and not for being cut short.
    ThirteenFrames.insert(ThirteenFrames.begin() + FrameCountOffset + 4, 13 * 28, 0);
    std::vector<uint8> OneExtraByte = Plain;
    OneExtraByte.push_back(0);
    std::vector<uint8> OneByteShort = Plain;
    OneByteShort.pop_back();
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Bytes;
        const char* Reason;
    };
    // The magic case differs in the first letter only: on a little-endian machine its bytes read
    // O, E, G, A. Versions 0 and 6 are the neighbours of the accepted range 1 to 5. The root of
    // 16384 characters also breaks its own cap, but the expected message is about the total, so
    // the size is checked before the strings.
    const FCase Cases[] = {
        {"empty", {}, "cut short before the version"},
        {"magic", Patch(0, 0x4147454F), "magic"},
        {"version 0", Patch(4, 0), "version 0"},
        {"version 6", Patch(4, 6), "version 6"},
        {"kind 2", Spoil([](auto& R) { R.AgentKind = 2; }), "agent kind 2"},
        {"speed 0", Spoil([](auto& R) { R.MovementSpeedCmPerSec = 0.0f; }), "movement speed 0"},
        {"speed -1", Spoil([](auto& R) { R.MovementSpeedCmPerSec = -1.0f; }), "movement speed"},
        {"speed NaN", Spoil([](auto& R) { R.MovementSpeedCmPerSec = NaN; }), "movement speed"},
        {"13 frames", ThirteenFrames, "frame count"},
        {"-1 frames", Patch(FrameCountOffset, -1), "frame count"},
        {"one extra byte", OneExtraByte, "1 bytes after the last item"},
        {"one byte short", OneByteShort, "cut short"},
        {"NaN location", Spoil([](auto& R) { R.ActorTransform.Translation.Y = NaN; }), "actor transform"},
        {"infinite velocity", Spoil([](auto& R) { R.Velocity.Z = std::numeric_limits<double>::infinity(); }),
         "a vector"},
        {"NaN timer", Spoil([](auto& R) { R.KnockdownTimer = NaN; }), "speed, timer or angle"},
        {"long root", Spoil([](auto& R) { R.OriginalGameRoot.assign(4097, 'r'); }), "original game root"},
        {"long name", Spoil([](auto& R) { R.CarrierName.assign(257, 'n'); }), "carrier name"},
        {"over 16 KiB", Spoil([](auto& R) { R.OriginalGameRoot.assign(16 * 1024, 'r'); }), "more than 16384"},
    };

    FTestWorld World;
    AVertigyroGroundAgent* const Agent = SpawnAgent(World);
    AVertigyroGroundAgent* const Target = SpawnAgent(World);
    MakeAgentBusy(*Agent, *Target);
    const std::vector<uint8> Before = Capture(*Agent);
    for (const FCase& Case : Cases)
    {
        EXPECT_FALSE(Agent->RestoreState(Case.Bytes)) << Case.Name;
        EXPECT_NE(Agent->LastStateRecordError.find("AGEN: "), std::string::npos) << Case.Name;
        EXPECT_NE(Agent->LastStateRecordError.find(Case.Reason), std::string::npos)
            << Case.Name << ": " << Agent->LastStateRecordError;
        // Checked after each case because all of them share this agent, and a change made by one
        // would otherwise show up under the name of another.
        EXPECT_EQ(Capture(*Agent), Before) << Case.Name;
    }

    // The caps themselves are allowed.
    FVertigyroGroundAgentRecord AtCaps = MakePlainRecord();
    AtCaps.OriginalGameRoot.assign(4096, 'r');
    AtCaps.CarrierName.assign(256, 'n');
    FVertigyroGroundAgentRecord Parsed;
    // An empty text means success. The lengths refused above, 4097 and 257, are each one past
    // these.
    EXPECT_EQ(ParseGroundAgentRecord(Write(AtCaps), Parsed), "");
}

TEST(VertigyroGroundAgentRecord, ASlowRecordTakesAtLeastOneAndThenTheKindsMinimum)
{
    FTestWorld World;
    for (const uint8 Kind : {uint8{0}, uint8{1}})
    {
        AVertigyroGroundAgent* const Agent = SpawnAgent(World);
        FVertigyroGroundAgentRecord Record = MakePlainRecord();
        Record.AgentKind = Kind;
        // Positive, so the record is accepted, and then raised to the floor of the agent's kind:
        // 130 for kind 0 and 520 for kind 1.
        Record.MovementSpeedCmPerSec = 0.5f;
        ASSERT_TRUE(Agent->RestoreState(Write(Record))) << Agent->LastStateRecordError;
        EXPECT_EQ(Agent->MovementSpeedCmPerSec, Kind == 0 ? 130.0f : 520.0f);
    }
}

TEST(VertigyroGroundAgentRecord, AKnockdownPhaseIsPosedAndAnUnknownOneReadsAsStanding)
{
    FTestWorld World;
    struct FCase
    {
        uint8 Phase;
        EVertigyroKnockdownPhase Expected;
        float Degrees;
        bool bLowered;
    };
    // The plain record has a tumble angle of 45 and a settle angle of 270, both about the X axis.
    // Phase 1 has to show the first and phase 2 the second, while phase 3 and the unknown numbers
    // leave the visual root upright.
    const FCase Cases[] = {
        {1, EVertigyroKnockdownPhase::Airborne, 45.0f, false}, {2, EVertigyroKnockdownPhase::Settle, 270.0f, true},
        {3, EVertigyroKnockdownPhase::Prone, 0.0f, false},     {5, EVertigyroKnockdownPhase::None, 0.0f, false},
        {255, EVertigyroKnockdownPhase::None, 0.0f, false},
    };
    for (const FCase& Case : Cases)
    {
        AVertigyroGroundAgent* const Agent = SpawnAgent(World);
        FVertigyroGroundAgentRecord Record = MakePlainRecord();
        Record.KnockdownPhase = Case.Phase;
        ASSERT_TRUE(Agent->RestoreState(Write(Record))) << Agent->LastStateRecordError;
        EXPECT_EQ(Agent->KnockdownPhase, Case.Expected) << int32(Case.Phase);
        ASSERT_NE(Agent->VisualRoot, nullptr);
        const FQuat Expected(FVector(1.0, 0.0, 0.0), FMath::DegreesToRadians(static_cast<double>(Case.Degrees)));
        const FQuat Pose = Agent->VisualRoot->GetRelativeTransform().Rotation;
        // Compares where the up vector ends and not the quaternions, since q and -q are the same
        // rotation but differ in every number.
        EXPECT_LT((Pose.RotateVector(FVector(0.0, 0.0, 1.0)) - Expected.RotateVector(FVector(0.0, 0.0, 1.0))).Size(),
                  1e-4)
            << int32(Case.Phase);
        // A settling body is drawn lower by the half height less the radius. With a capsule of 22
        // and 8 cm that is 14 cm.
        const double Lowered = Agent->GetCapsuleHalfHeight() - Agent->GetCapsuleRadius();
        EXPECT_NEAR(Agent->VisualRoot->GetRelativeLocation().Z, Case.bLowered ? -Lowered : 0.0, 1e-4)
            << int32(Case.Phase);
    }
}

// Thirteen ticks at 15 a second are about 0.867 seconds. The last three calls each break one
// condition, by person state 6, portrait 1 or not being aboard, and no time is set.
TEST(VertigyroGroundAgentRecord, APassengerReportsThirteenBehaviourTicksAfterTheLoad)
{
    EXPECT_FLOAT_EQ(PassengerReportAfterRestore(true, 2, 0, 15.0f), 13.0f / 15.0f);
    EXPECT_FLOAT_EQ(PassengerReportAfterRestore(true, 2, 0, 0.25f), 13.0f) << "the rate taken as at least 1";
    EXPECT_EQ(PassengerReportAfterRestore(true, 2, 6, 15.0f), 0.0f);
    EXPECT_EQ(PassengerReportAfterRestore(true, 1, 0, 15.0f), 0.0f);
    EXPECT_EQ(PassengerReportAfterRestore(false, 2, 0, 15.0f), 0.0f);
}

TEST(VertigyroGroundAgentRecord, ASavedRootStandsOnlyWhenItIsOneThisInstallationUses)
{
    // Declared before the world and therefore destroyed after it, so the folder is there for as
    // long as the agents are.
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    const std::string Root = Install.Folder.Path();
    std::string Shouted = Root + "/";
    // The same folder in capitals and with a slash at its end. It has to count as the
    // installation's own and keep the saved spelling.
    for (char& Character : Shouted)
    {
        // The cast matters for bytes above 127: toupper is undefined for a negative char.
        Character = static_cast<char>(std::toupper(static_cast<unsigned char>(Character)));
    }
    struct FCase
    {
        std::string Saved;
        std::string Expected;
    };
    // A root from elsewhere or an empty one gives way to the root the agent was spawned with.
    const FCase Cases[] = {
        {"/elsewhere/VertigyroOriginalGame", Root},
        {"", Root},
        {Shouted, Shouted},
        {Root, Root},
    };
    for (const FCase& Case : Cases)
    {
        AVertigyroGroundAgent* const Agent = SpawnAgent(World, Root);
        FVertigyroGroundAgentRecord Record = MakePlainRecord();
        Record.OriginalGameRoot = Case.Saved;
        ASSERT_TRUE(Agent->RestoreState(Write(Record))) << Agent->LastStateRecordError;
        EXPECT_EQ(Agent->OriginalGameRoot, Case.Expected) << Case.Saved;
    }
}

TEST(VertigyroGroundAgentRecord, APersonWithoutFramesStartsItsStateProgramOnItsFirstRun)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    AVertigyroGroundAgent* const Agent = SpawnAgent(World, Install.Folder.Path());
    FVertigyroGroundAgentRecord Record = MakePlainRecord();
    Record.OriginalGameRoot = Install.Folder.Path();
    Record.bBehaviorRunning = true;
    Record.Attributes[Attribute::PersonState] = static_cast<int16>(EVertigyroPersonState::Ambient);
    Record.Attributes[Attribute::Present] = 1;
    ASSERT_TRUE(Agent->RestoreState(Write(Record))) << Agent->LastStateRecordError;
    EXPECT_TRUE(Agent->Person.Frames.empty());
    EXPECT_TRUE(Agent->bBehaviorRunning);
    // The restore leaves the frames empty although the behaviour is marked as running. This step
    // has to find no frame and begin with the initial program for the person's state.
    Agent->StepBehavior(1.0f);
    ASSERT_FALSE(Agent->Person.Frames.empty());
    EXPECT_EQ(Agent->Person.Frames.front().ProgramId,
              GetInitialProgramForState(static_cast<int32>(EVertigyroPersonState::Ambient)));
}

TEST(VertigyroGroundAgentRecord, ReferencesAreNamedAsRecordsKnowEachActor)
{
    FTestWorld World;
    AVertigyroGroundAgent* const Agent = SpawnAgent(World);
    AVertigyroGroundAgent* const Named = SpawnAgent(World);
    Named->SaveName = FName("Agent_3");
    AVertigyroGroundAgent* const Unnamed = SpawnAgent(World);
    AActor* const Other = World->SpawnActor<AActor>();
    // The save name comes first. An agent without one and an actor of another class go by their
    // object name, and null gives the empty name.
    EXPECT_EQ(AVertigyroGroundAgent::GetRecordName(Named), FName("Agent_3"));
    EXPECT_EQ(AVertigyroGroundAgent::GetRecordName(Unnamed), Unnamed->GetFName());
    EXPECT_EQ(AVertigyroGroundAgent::GetRecordName(Other), Other->GetFName());
    EXPECT_EQ(AVertigyroGroundAgent::GetRecordName(nullptr), FName());

    // A held body has no carrier: the actor it hangs from stands in.
    ASSERT_TRUE(Agent->AttachToActor(Unnamed, FAttachmentTransformRules::KeepWorldTransform));
    Agent->bHeldAsBody = true;
    Agent->ReactionSource = Named;
    FVertigyroGroundAgentRecord Record;
    Agent->GatherStateRecord(Record);
    EXPECT_EQ(Record.CarrierName, Unnamed->GetName());
    EXPECT_EQ(Record.ReactionSourceName, "Agent_3");
    EXPECT_EQ(Record.PostTargetName, "None");
    Agent->bHeldAsBody = false;
    // The agent is still attached, so this shows that the parent stands in only for a held body.
    // The same record is used again, and the earlier carrier name has to be overwritten.
    Agent->GatherStateRecord(Record);
    EXPECT_EQ(Record.CarrierName, "None");

    // A name no actor has stays out of the name table and names nothing.
    FVertigyroGroundAgentRecord Saved = MakePlainRecord();
    Saved.CarrierName = "NeverSpawnedCarrier_77";
    Saved.PostTargetName = "Agent_3";
    ASSERT_TRUE(Agent->RestoreState(Write(Saved))) << Agent->LastStateRecordError;
    EXPECT_EQ(Agent->SavedCarrierName, FName());
    EXPECT_EQ(Agent->SavedPostTargetName, FName("Agent_3"));
    // Looked up with FindName because building an FName from the text would itself enter it into
    // the table.
    EXPECT_TRUE(FName::FindName("NeverSpawnedCarrier_77").IsNone());
}
