/*
 * Checks the helicopter's saved state record and the older loadout path, ApplySavedState. A craft
 * made busy by the fixture is captured to bytes, and a second one restores them, either as they
 * are or after a test has decoded the record, changed a value and written it back. Whether a
 * restore was complete, or a refusal left nothing behind, is judged by capturing the target again
 * and comparing the bytes. Passengers are followed through two saves, because they are stored by
 * name and bound to actors later.
 */
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/BusyHelicopter.h"
#include "Fixtures/Flight/FlightStateHash.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/Record/VertigyroHelicopterStateRecord.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

class VertigyroHelicopterStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Busy, nullptr);
        ASSERT_NE(Target, nullptr);
        MakeHelicopterBusy(*Busy);
    }

    static std::vector<uint8> Capture(const AVertigyroHelicopterPawn& Pawn)
    {
        std::vector<uint8> Bytes;
        EXPECT_TRUE(Pawn.CaptureStateToBytes(Bytes));
        return Bytes;
    }

    // The busy craft's record as the reader sees it, to be spoiled one value at a time.
    FVertigyroHelicopterStateRecord ReadBusyRecord() const
    {
        FVertigyroHelicopterStateRecord Record;
        // Decoding answers with the reason for a refusal, so an empty text means success. The
        // target only lends its decoder here, and nothing is restored into it.
        EXPECT_EQ(Target->DecodeStateRecord(Capture(*Busy), Record), "");
        return Record;
    }

    // Writes the record without the reader's checks, which is how values out of range get into the
    // bytes. Taking it by value leaves the caller's record untouched.
    static std::vector<uint8> Write(FVertigyroHelicopterStateRecord Record)
    {
        std::vector<uint8> Bytes;
        FMemoryWriter Writer(Bytes);
        SerializeHelicopterStateRecord(Writer, Record);
        return Bytes;
    }

    FTestWorld World;
    // The initialisers run in declaration order, so the world must exist before the two pawns are
    // spawned in it.
    AVertigyroHelicopterPawn* Busy = World->SpawnActor<AVertigyroHelicopterPawn>();
    AVertigyroHelicopterPawn* Target = World->SpawnActor<AVertigyroHelicopterPawn>();
};

int32 ReadInt32At(const std::vector<uint8>& Bytes, size_t Offset)
{
    int32 Value = 0;
    // Copied byte by byte because the fields are packed and an offset such as 191 is not aligned
    // for an int32.
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(Value));
    return Value;
}
} // namespace

// Pins the layout by adding up field sizes. A field that is inserted, removed or resized moves
// everything after it and fails here, which means that records already saved could no longer be
// read as this version.
TEST_F(VertigyroHelicopterStateTest, FieldsSitWhereTheLayoutPutsThem)
{
    const std::vector<uint8> Bytes = Capture(*Busy);
    ASSERT_GT(Bytes.size(), 700u);
    // The magic is a little-endian integer, so HELI stands reversed in the bytes.
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 4), "ILEH");
    EXPECT_EQ(ReadInt32At(Bytes, 4), 1);
    // Magic and version, the transform (80), 14 parameters, a flag, 8 parameters, the easy flag.
    constexpr size_t ModeOffset = 8 + 80 + 56 + 1 + 32 + 1;
    EXPECT_EQ(Bytes[ModeOffset], 1) << "flying";
    // The mode byte is at 178, so this is the fourth integer after it, at 179 + 12 = 191.
    EXPECT_EQ(ReadInt32At(Bytes, ModeOffset + 1 + 3 * 4), 375 * FixedOne) << "heading";
    // Then 24 values, a flag, 8 values, three rings of 9 and 15 values.
    constexpr size_t RandomOffset = ModeOffset + 1 + 96 + 1 + 32 + 108 + 60;
    // The offsets add up to 476. The cast lets the seed be compared as the unsigned pattern it is.
    EXPECT_EQ(static_cast<uint32>(ReadInt32At(Bytes, RandomOffset)), 0x2468ACE1u);
    // The seeded flag, velocity, attitude, fuel and damage, the engine, its timers, the camera
    // mode and its five values, two rotators, a flag, four pans, two floats, a vector and a
    // rotator, two flags, two floats, two flags, two bytes, the cooldown and the two equipment values.
    constexpr size_t CursorOffset =
        RandomOffset + 4 + 1 + 24 + 8 + 8 + 1 + 8 + 1 + 20 + 48 + 1 + 16 + 8 + 48 + 1 + 1 + 8 + 2 + 2 + 4 + 8;
    // Counted back from the cursors: 8 bytes of equipment values, 4 of cooldown, then the message
    // byte and the tool byte, 14 in all.
    EXPECT_EQ(Bytes[CursorOffset - 14], static_cast<uint8>(EVertigyroHelicopterTool::TearGas));
    EXPECT_EQ(Bytes[CursorOffset - 13], 3) << "megaphone message";
    EXPECT_EQ(ReadInt32At(Bytes, CursorOffset), 5) << "megaphone cursor count";
    // The count of 5 is followed by the cursors, so the last one lies after the count's 4 bytes
    // and four earlier entries, 20 bytes on.
    EXPECT_EQ(ReadInt32At(Bytes, CursorOffset + 4 + 4 * 4), 4) << "last cursor";
}

TEST_F(VertigyroHelicopterStateTest, RoundTripIsBitForBitAndTurbulenceGoesOnAlike)
{
    const std::vector<uint8> Bytes = Capture(*Busy);
    // Held input and a running start timer are put on the target so that the checks further down
    // can show the restore clearing them.
    Target->PitchAxisInput = 1.0f;
    Target->bPrimaryToolHeld = true;
    Target->EngineStartTimer = 0.5f;
    ASSERT_TRUE(Target->RestoreStateFromBytes(Bytes)) << Target->LastStateRecordError;
    EXPECT_EQ(Capture(*Target), Bytes);

    // Equal bytes would not reveal a field missing from the record, so the live state is compared
    // as well.
    EXPECT_EQ(HashFlightState(Target->FlightState), HashFlightState(Busy->FlightState));
    EXPECT_EQ(Target->GetActorLocation(), Busy->GetActorLocation());
    EXPECT_EQ(Target->GetActorRotation().Yaw, Busy->GetActorRotation().Yaw);
    EXPECT_EQ(Target->CameraMode, EVertigyroCameraMode::Rescue);
    EXPECT_EQ(Target->SelectedTool, EVertigyroHelicopterTool::TearGas);
    EXPECT_EQ(Target->RopeStep, 5);
    EXPECT_EQ(Target->RopePoints, Busy->RopePoints);
    EXPECT_EQ(Target->BucketWaterPounds, 640);
    EXPECT_TRUE(Target->bSpotlightTargetFrozen);
    EXPECT_EQ(Target->SpotlightTarget.TileY, 70);
    EXPECT_EQ(Target->MissionPassengerSlots.size(), 2u);
    EXPECT_EQ(Target->FlightState.Passengers, 2);
    EXPECT_EQ(Target->PendingPassengerNames, Busy->PendingPassengerNames);
    EXPECT_EQ(Target->TearGasPool->CountActive(), 2);
    EXPECT_EQ(Target->VuvedePool->Projectiles[1].bActive, true);
    // The effects record carries no gravity of its own; the rest of each slot comes back.
    for (size_t Slot = 0; Slot < Busy->WaterFXComponent->Slots.size(); ++Slot)
    {
        EXPECT_EQ(Target->WaterFXComponent->Slots[Slot].bLive, Busy->WaterFXComponent->Slots[Slot].bLive) << Slot;
        EXPECT_EQ(Target->WaterFXComponent->Slots[Slot].Location, Busy->WaterFXComponent->Slots[Slot].Location) << Slot;
    }
    // The held input goes, as on possession.
    EXPECT_EQ(Target->PitchAxisInput, 0.0f);
    EXPECT_FALSE(Target->bPrimaryToolHeld);
    EXPECT_EQ(Target->EngineStartTimer, 0.0f);

    // Works on copies, so neither pawn is moved by the ten seconds that follow.
    FVertigyroFlightState Untouched = Busy->FlightState;
    FVertigyroFlightState Restored = Target->FlightState;
    FVertigyroFlightControls Controls;
    FVertigyroGroundSample Ground;
    // Puts the ground far below, so the craft stays in the air; the last check of the test
    // confirms that it is still flying.
    Ground.Terrain = -200 * FixedOne;
    Ground.Surface = Ground.Terrain;
    for (int32 SubStep = 0; SubStep < 600; ++SubStep)
    {
        // One second of collective, then one without, over 600 sub-steps of 1/60 s.
        Controls.Collective = SubStep % 120 < 60 ? 1 : 0;
        FVertigyroFlightEvents UntouchedEvents;
        FVertigyroFlightEvents RestoredEvents;
        Untouched.Step(1.0f / 60.0f, Controls, Ground, UntouchedEvents);
        Restored.Step(1.0f / 60.0f, Controls, Ground, RestoredEvents);
        // Compared after each sub-step, so a failure names the first one at which the two states
        // part.
        ASSERT_EQ(HashFlightState(Restored), HashFlightState(Untouched)) << "sub-step " << SubStep;
    }
    // Without this the loop could pass with no random number drawn, and would say nothing about
    // the restored seed.
    EXPECT_NE(Untouched.RandomState, Busy->FlightState.RandomState) << "the turbulence drew numbers";
    EXPECT_EQ(Untouched.Mode, EVertigyroFlightMode::Flying);
}

TEST_F(VertigyroHelicopterStateTest, RefusedRecordsLeaveThePawnAsItWas)
{
    using FSpoil = std::function<void(FVertigyroHelicopterStateRecord&)>;
    struct FCase
    {
        const char* Name;
        FSpoil Spoil;
        const char* Reason;
    };
    // Builds a spoiler that sets the number of passengers; added ones get default values.
    const auto Passengers = [](int32 Count)
    { return [Count](FVertigyroHelicopterStateRecord& R) { R.Passengers.resize(static_cast<size_t>(Count)); }; };
    const auto Periods = [](int32 Turbulence, int32 Reference, int32 Chase)
    {
        // Captures by copy, because the three parameters are gone by the time the spoiler runs.
        // Setting all the periods at once leaves just the one under test below 1.
        return [=](FVertigyroHelicopterStateRecord& R)
        {
            R.Flight.TurbPeriod = Turbulence;
            R.Flight.ReferencePeriod = Reference;
            R.Flight.ChasePeriod = Chase;
        };
    };
    // Each entry changes one value of an otherwise good record, so the expected reason can come
    // from that value alone. Limits are tried one step outside: 511 * FixedOne + 1 is the smallest
    // fixed-point number above 511.0. Faults inside the nested effects, tear-gas and weapon
    // records are reported in those records' own words after the HELI prefix.
    const FCase Cases[] = {
        {"mode 2", [](auto& R) { R.Flight.Mode = static_cast<EVertigyroFlightMode>(2); },
         "HELI: flight mode 2, not 0, 1, 5 or 6"},
        {"camera mode", [](auto& R) { R.CameraMode = 4; }, "HELI: camera mode 4, at most 3"},
        {"tool", [](auto& R) { R.SelectedTool = 7; }, "HELI: tool 7, at most 6"},
        {"message", [](auto& R) { R.SelectedMegaphoneMessage = 5; }, "HELI: megaphone message 5, at most 4"},
        {"hook", [](auto& R) { R.Winch.HookKind = 2; }, "HELI: hook kind 2, at most 1"},
        {"winch low", [](auto& R) { R.Winch.Step = 2; }, "HELI: winch step 2 outside 3..17"},
        {"winch high", [](auto& R) { R.Winch.Step = 18; }, "HELI: winch step 18 outside 3..17"},
        {"rope low", [](auto& R) { R.RopeStep = 2; }, "HELI: rope step 2 outside 3..19"},
        {"rope high", [](auto& R) { R.RopeStep = 20; }, "HELI: rope step 20 outside 3..19"},
        {"17 passengers", Passengers(17), "HELI: 17 passengers, at most 16"},
        {"passenger kind", [](auto& R) { R.Passengers[1].Kind = 3; }, "HELI: passenger 1 of kind 3, at most 2"},
        {"turbulence period", Periods(0, 1, 1), "HELI: periods 0, 1 and 1, each at least 1"},
        {"reference period", Periods(1, -5, 1), "HELI: periods 1, -5 and 1, each at least 1"},
        {"chase period", Periods(1, 1, 0), "HELI: periods 1, 1 and 0, each at least 1"},
        {"4 cursors", [](auto& R) { R.MegaphoneVoiceCursors.pop_back(); }, "HELI: 4 megaphone cursors, not 5"},
        {"6 cursors", [](auto& R) { R.MegaphoneVoiceCursors.push_back(0); }, "HELI: 6 megaphone cursors, not 5"},
        {"21 rope points", [](auto& R) { R.RopePoints.resize(21); }, "HELI: 21 rope points, at most 20"},
        {"spot distance below", [](auto& R) { R.SpotDistance = -1; }, "HELI: spot distance outside 0..511.0"},
        {"spot distance above", [](auto& R) { R.SpotDistance = 511 * FixedOne + 1; },
         "HELI: spot distance outside 0..511.0"},
        {"aim pitch", [](auto& R) { R.SpotAimPitch = 500 * FixedOne + 1; }, "HELI: spot aim outside -500.0..500.0"},
        {"aim yaw", [](auto& R) { R.SpotAimYaw = -500 * FixedOne - 1; }, "HELI: spot aim outside -500.0..500.0"},
        {"rotation", [](auto& R) { R.ActorTransform.Rotation.W = NaN; }, "HELI: the actor transform is not finite"},
        {"attitude", [](auto& R) { R.ModelRollDeg = NaN; }, "HELI: the flight velocity or attitude is not finite"},
        {"engine timer", [](auto& R) { R.EngineShutdownTimer = NaN; },
         "HELI: the fuel, damage or engine timers is not finite"},
        {"avoidance roll", [](auto& R) { R.CameraAvoidance.Roll = Infinity; }, "HELI: the camera is not finite"},
        {"bucket", [](auto& R) { R.BucketWaterFraction = NaN; },
         "HELI: the clearances, tool cooldown or bucket is not finite"},
        {"rope point", [](auto& R) { R.RopePoints[3].Z = -Infinity; }, "HELI: the rope is not finite"},
        {"spot", [](auto& R) { R.SpotlightTarget.DistanceUnits = NaN; }, "HELI: the spotlight target is not finite"},
        {"no effects", [](auto& R) { R.EffectsRecord.clear(); }, "HELI: empty effects record"},
        {"no tear gas", [](auto& R) { R.TearGasRecord.clear(); }, "HELI: empty tear-gas record"},
        {"no weapons", [](auto& R) { R.WeaponsRecord.clear(); }, "HELI: empty weapon pool record"},
        {"bad effects", [](auto& R) { R.EffectsRecord[0] ^= 1; },
         "HELI: effects record: not a version 1 record of 567 slots"},
        {"bad canister", [](auto& R) { R.TearGasRecord[16] = 2; },
         "HELI: tear-gas record: slot 0 has a flag other than 0 or 1"},
        {"bad weapons", [](auto& R) { R.WeaponsRecord.push_back(0); },
         "HELI: weapon pool record: 5058 bytes, more than 5057"},
    };
    const std::vector<uint8> Before = Capture(*Target);
    // Checking and restoring must agree: the first returns its reason through the argument, the
    // second leaves it in LastStateRecordError. The target is captured again after both, so a
    // refusal that had already changed something is caught.
    const auto ExpectRefused = [&](const char* Name, const std::vector<uint8>& Bytes, const char* Reason)
    {
        SCOPED_TRACE(Name);
        std::string Checked;
        EXPECT_FALSE(Target->CheckStateFromBytes(Bytes, Checked));
        EXPECT_EQ(Checked, Reason);
        EXPECT_FALSE(Target->RestoreStateFromBytes(Bytes));
        EXPECT_EQ(Target->LastStateRecordError, Reason);
        EXPECT_EQ(Capture(*Target), Before);
    };
    for (const FCase& Case : Cases)
    {
        // Decoded afresh for each case, so one fault does not carry over into the next.
        FVertigyroHelicopterStateRecord Record = ReadBusyRecord();
        Case.Spoil(Record);
        ExpectRefused(Case.Name, Write(Record), Case.Reason);
    }

    // From here on the bytes themselves are damaged, for faults that a written record cannot
    // contain.
    const std::vector<uint8> Good = Capture(*Busy);
    std::vector<uint8> Magic = Good;
    Magic[3] = 'X';
    std::vector<uint8> Version = Good;
    // Changes the low byte of the version, which then reads as 2.
    Version[4] = 2;
    const std::vector<uint8> Short(Good.begin(), Good.end() - 1);
    std::vector<uint8> Long = Good;
    Long.push_back(0);
    // Filled with zeros, so its magic is wrong too. The expected message about the size shows that
    // length is checked before content.
    const std::vector<uint8> Huge(VertigyroHelicopterRecord::MaxBytes + 1, 0);
    ExpectRefused("empty", {}, "HELI: empty");
    ExpectRefused("huge", Huge, "HELI: 1048577 bytes, more than 1048576");
    ExpectRefused("magic", Magic, "HELI: wrong magic");
    ExpectRefused("version", Version, "HELI: version 2, not 1");
    ExpectRefused("last byte missing", Short, "HELI: cut short");
    ExpectRefused("one byte more", Long, "HELI: 1 bytes after the last field");
}

TEST_F(VertigyroHelicopterStateTest, EdgesOfTheRangesAreRead)
{
    const std::function<void(FVertigyroHelicopterStateRecord&)> Edges[] = {
        // The seats' count follows the slots, and an empty name is written as the name none.
        [](auto& R)
        {
            // Keeps the busy craft's two passengers and adds fourteen copies of this one, up to
            // the limit of 16.
            R.Passengers.resize(16, {3, 1, 2, 0, "None"});
            // The count in the flight state is recomputed from the slots on restoring, so it has
            // to match here or the bytes captured afterwards would differ.
            R.Flight.Passengers = 16;
        },
        [](auto& R)
        {
            R.Passengers.clear();
            R.Flight.Passengers = 0;
        },
        [](auto& R) { R.Flight.Mode = EVertigyroFlightMode::Crashed; },
        [](auto& R) { R.RopeStep = 19; },
        [](auto& R) { R.Winch.Step = 3; },
        [](auto& R) { R.RopePoints.clear(); },
        [](auto& R)
        {
            // Both limits belong to the range: one unit further is refused in the test above.
            R.SpotDistance = 511 * FixedOne;
            R.SpotAimYaw = -500 * FixedOne;
        },
    };
    for (size_t Index = 0; Index < std::size(Edges); ++Index)
    {
        FVertigyroHelicopterStateRecord Record = ReadBusyRecord();
        Edges[Index](Record);
        const std::vector<uint8> Bytes = Write(Record);
        EXPECT_TRUE(Target->RestoreStateFromBytes(Bytes)) << Index << ": " << Target->LastStateRecordError;
        // Equal bytes show that the edge value was kept as written and not pulled inwards.
        EXPECT_EQ(Capture(*Target), Bytes) << Index;
    }
}

// A restored passenger is a name waiting for its actor. Saving must write the bound actor's
// present name, the pending name where no actor has come yet, and none where the actor is gone.
TEST_F(VertigyroHelicopterStateTest, PassengersAreSavedUnderTheNamesTheyWillComeBackBy)
{
    AActor* const Bystander = World->SpawnActor<AActor>(FActorSpawnParameters{"Bystander7"});
    AActor* const Gone = World->SpawnActor<AActor>(FActorSpawnParameters{"GonePerson"});
    ASSERT_TRUE(Target->RestoreStateFromBytes(Capture(*Busy)));
    // One passenger's person is back, one is not yet; a third seat's person has since gone.
    Target->BindPassengerActor(Bystander, FName("BusyPassenger", 1));
    // The two restored passengers already take a seat each, so a third seat is needed before
    // another can board.
    Target->FlightState.Params.Seats = 3;
    Target->AddMissionPassengersInternal(1, 9, EVertigyroMissionPassengerKind::Rescue, Gone);
    // The passenger keeps its slot and event, but the actor it pointed to no longer exists.
    Gone->Destroy();

    // Restores what the target saved after those changes, so the names checked below have gone
    // through a second save.
    AVertigyroHelicopterPawn* const Third = World->SpawnActor<AVertigyroHelicopterPawn>();
    ASSERT_TRUE(Third->RestoreStateFromBytes(Capture(*Target))) << Third->LastStateRecordError;
    ASSERT_EQ(Third->PendingPassengerNames.size(), 3u);
    EXPECT_EQ(Third->PendingPassengerNames[0].ToString(), "Bystander7");
    EXPECT_EQ(Third->PendingPassengerNames[1].ToString(), "BusyPassenger_1") << "still waiting, not cut off";
    EXPECT_EQ(Third->PendingPassengerNames[2], NAME_None);
    EXPECT_EQ(Third->MissionPassengerSlots[2].EventId, 9);
    // Restoring does not look for the actor, although Bystander7 is still in the world; the slot
    // waits until it is bound.
    EXPECT_FALSE(Third->MissionPassengerSlots[0].Person.IsValid());

    AActor* const Returned = World->SpawnActor<AActor>(FActorSpawnParameters{"BusyPassenger_1"});
    // Without an earlier name to go by, the actor's own name finds the waiting slot. Bystander7
    // above came back under a new name, so its old one had to be given.
    Third->BindPassengerActor(Returned, NAME_None);
    EXPECT_EQ(Third->MissionPassengerSlots[1].Person.Get(), Returned);
}

// Fuel and damage arrive as fractions, are limited to 0..1 and are scaled to the craft: a full
// tank is 91.2 gallons and full damage 604 points.
TEST_F(VertigyroHelicopterStateTest, SavedLoadoutClampsFuelDamageAndEquipment)
{
    struct FCase
    {
        int32 Mask;
        int32 Rounds;
        float Fuel;
        float Damage;
        uint8 Tool;
        int32 ExpectedMask;
        int32 ExpectedRounds;
        float ExpectedGallons;
        float ExpectedDamage;
        int32 ExpectedHealth;
        EVertigyroHelicopterTool ExpectedTool;
    };
    using enum EVertigyroHelicopterTool;
    // In the first row fuel 1.5 becomes 1, so 91.2 gallons, and damage 0.25 becomes 151 points,
    // leaving 604 - 151 = 453 health. NaN counts as 0. The mask keeps its five lowest bits and the
    // rounds stay within 0..10. Damage of 0.755 points leaves 603.245, and health drops the
    // fraction. Tools 7 and 200 do not exist, and the tear gas selected beforehand stays.
    const FCase Cases[] = {
        {0xFF, 12, 1.5f, 0.25f, 3, 0x1F, 10, 91.2f, 151.0f, 453, RescueHarness},
        {-1, -3, NaN, NaN, 7, 0x1F, 0, 0.0f, 0.0f, 604, TearGas},
        {2, 4, -1.0f, 2.0f, 200, 2, 4, 0.0f, 604.0f, 0, TearGas},
        {0, 0, 0.5f, 0.00125f, 0, 0, 0, 45.6f, 0.755f, 603, WaterBucket},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "fuel " << Case.Fuel << " damage " << Case.Damage << " tool "
                                        << static_cast<int>(Case.Tool));
        // Set again for each case, so that the debug grants and the held cannon are there to be
        // cleared.
        Busy->EquipmentState.DebugGrantedEquipmentMask = 8;
        Busy->EquipmentState.DebugTearGasRounds = 3;
        Busy->SelectedTool = TearGas;
        Busy->bWaterCannonHeld = true;
        Busy->ApplySavedState(Busy->ActiveHelicopterTypeIndex, Case.Mask, Case.Rounds, Case.Fuel, Case.Damage,
                              Case.Tool);
        EXPECT_EQ(Busy->EquipmentState.CareerEquipmentMask, Case.ExpectedMask);
        EXPECT_EQ(Busy->EquipmentState.CareerTearGasRounds, Case.ExpectedRounds);
        EXPECT_EQ(Busy->EquipmentState.DebugGrantedEquipmentMask, 0);
        EXPECT_EQ(Busy->EquipmentState.DebugTearGasRounds, 0);
        EXPECT_FLOAT_EQ(Busy->CurrentFuelGallons, Case.ExpectedGallons);
        // Fuel is kept twice, as gallons on the pawn and in fixed point in the flight state, and
        // the two must stay in step.
        EXPECT_EQ(Busy->FlightState.Fuel, ToFixed(Case.ExpectedGallons));
        EXPECT_FLOAT_EQ(Busy->CurrentDamage, Case.ExpectedDamage);
        EXPECT_EQ(Busy->FlightState.Health, Case.ExpectedHealth);
        EXPECT_EQ(Busy->SelectedTool, Case.ExpectedTool);
        EXPECT_FALSE(Busy->bWaterCannonHeld);
        // Bit 16 of the mask stands for the water cannon: 0x1F contains it, 2 and 0 do not.
        EXPECT_EQ(Busy->bWaterCannonInstalled, (Case.ExpectedMask & 16) != 0);
        // Applying a loadout leaves no canister in flight, though the busy craft began with two.
        EXPECT_EQ(Busy->TearGasPool->CountActive(), 0);
    }
}
