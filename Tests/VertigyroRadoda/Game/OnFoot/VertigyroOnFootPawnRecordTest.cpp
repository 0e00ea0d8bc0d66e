/*
 * Checks the binary record that stores an on-foot pilot's state, byte by byte and by restoring it.
 * One pilot is captured into a byte vector, tests patch single fields at known offsets, and a
 * second pilot restores the result or refuses it with a reason and stays as it was. The offsets
 * hold for a four-character clip name and nobody carried, because both names are stored with
 * variable length. A separate test with a generated install covers the visible figure, which the
 * fixture's pilots lack.
 */
#include "Core/Logging/LogCapture.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameFramework/CharacterMovementComponent.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Where the fields sit with a four-character clip and nobody carried, counted from the layout.
constexpr int64 LocationOffset = 40;
// The location takes three doubles, 40 + 24 = 64, and scale and velocity follow in the same way.
// Ahead of it lie the magic, the version and a rotation of four doubles from byte 8.
constexpr int64 ScaleOffset = 64;
constexpr int64 VelocityOffset = 88;
constexpr int64 ModeOffset = 112;
constexpr int64 PitchOffset = 114;
constexpr int64 BobOffset = 122;
// A name is an int32 count including the terminator, then the characters: NoMo takes 4 + 5 = 9
// bytes, which puts the frame at 135. A name of another length moves everything after it.
constexpr int64 ClipOffset = 126;
constexpr int64 FrameOffset = 135;
constexpr int64 ClipClockOffset = 139;
// None also takes nine bytes, so the carried person's event id lies at 152 and the cooldown at
// 156.
constexpr int64 CarriedOffset = 143;
constexpr int64 CooldownOffset = 156;
// A one-byte flag; the control rotation follows as three doubles from 161.
constexpr int64 ControllerOffset = 160;
constexpr int64 JumpHoldOffset = 187;
constexpr int64 JumpCountOffset = 195;
// The last field: 199 + 4 gives the record's 203 bytes.
constexpr int64 JumpCountPreJumpOffset = 199;
// A float. Rows that patch a double field name the type in Put, as otherwise four bytes would be
// written and not eight.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Copies bytes because fields such as the pitch at 114 are not aligned, so reading through a cast
// pointer would be undefined. There is no bounds check: the offset plus the size must lie within
// the vector.
template <typename T> T Get(const std::vector<uint8>& Bytes, int64 Offset)
{
    T Value{};
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(Value));
    return Value;
}

template <typename T> void Put(std::vector<uint8>& Bytes, int64 Offset, T Value)
{
    std::memcpy(Bytes.data() + Offset, &Value, sizeof(Value));
}

AVertigyroOnFootPawn* SpawnPilot(FTestWorld& World, const std::string& Root, const FVector& Location)
{
    // Spawning is deferred so that the install root and the helicopter switch are set before it
    // finishes. An empty root gives a pilot without a figure.
    AVertigyroOnFootPawn* const Pilot =
        World->SpawnActorDeferred<AVertigyroOnFootPawn>(AVertigyroOnFootPawn::StaticClass(), FTransform(Location));
    Pilot->OriginalGameRoot = Root;
    Pilot->bFindOrSpawnParkedHelicopterOnBeginPlay = false;
    Pilot->FinishSpawning(FTransform(Location));
    return Pilot;
}

std::vector<uint8> Capture(const AVertigyroOnFootPawn& Pilot)
{
    std::vector<uint8> Bytes;
    // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
    EXPECT_TRUE(Pilot.CaptureState(Bytes));
    return Bytes;
}

// A pilot walking, mid-jump, with the camera tilted, and a second one to restore into; no install.
class VertigyroOnFootPawnRecordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The values differ from a fresh pilot's and between fields, so a field that is skipped or
        // swapped on restore shows up. The jump count of 1 is the highest a record may hold.
        Source = SpawnPilot(World, "", FVector(120.0, -40.0, 90.0));
        Source->SetActorRotation(FRotator(0.0, 35.0, 0.0));
        Source->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        Source->GetCharacterMovement()->Velocity = FVector(50.0, 0.0, 200.0);
        Source->CameraPitchDegrees = -20.0f;
        Source->BobSeconds = 1.25f;
        Source->CurrentClip = "NoMo";
        Source->ClipFrame = 3;
        Source->ClipClock = 3.5f;
        Source->RepickupCooldownSeconds = 0.75f;
        Source->bWasJumping = true;
        Source->JumpKeyHoldTime = 0.1f;
        Source->JumpCurrentCount = 1;
        Source->JumpCurrentCountPreJump = 1;
        Target = SpawnPilot(World, "", FVector(-500.0, 0.0, 90.0));
    }

    AVertigyroGroundAgent* HandOverPatient(AVertigyroOnFootPawn& Pilot)
    {
        auto* const Patient =
            World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
        // The record stores the save name and the event id and finds the person again by them, so
        // both are set before the hand-over.
        Patient->SaveName = FName("Patient_3");
        Patient->MissionEventId = 7;
        EXPECT_TRUE(Pilot.TakeCarriedPerson(Patient));
        return Patient;
    }

    FTestWorld World;
    AVertigyroOnFootPawn* Source = nullptr;
    AVertigyroOnFootPawn* Target = nullptr;
};
} // namespace

TEST_F(VertigyroOnFootPawnRecordTest, Writes203BytesAndAppliesThemToAnotherPilot)
{
    const std::vector<uint8> Bytes = Capture(*Source);
    ASSERT_EQ(Bytes.size(), 203u);
    // The magic is a little-endian int32, 0x464F4F54, so its bytes read backwards as text.
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 4), "TOOF");
    EXPECT_EQ(Get<int32>(Bytes, 4), 1);
    EXPECT_EQ(Get<double>(Bytes, LocationOffset), 120.0);
    EXPECT_EQ(Get<double>(Bytes, ScaleOffset), 1.0);
    // Velocity is three doubles, so 16 bytes in lies Z, the upward 200.
    EXPECT_EQ(Get<double>(Bytes, VelocityOffset + 16), 200.0);
    EXPECT_EQ(Bytes[ModeOffset], MOVE_Falling);
    EXPECT_EQ(Get<float>(Bytes, PitchOffset), -20.0f);
    EXPECT_EQ(Get<int32>(Bytes, PitchOffset + 4), -1) << "the reserved field of a fresh pilot";
    // Four characters and the terminator.
    EXPECT_EQ(Get<int32>(Bytes, ClipOffset), 5);
    EXPECT_EQ(std::string(Bytes.begin() + ClipOffset + 4, Bytes.begin() + ClipOffset + 8), "NoMo");
    EXPECT_EQ(Get<int32>(Bytes, FrameOffset), 3);
    EXPECT_EQ(std::string(Bytes.begin() + CarriedOffset + 4, Bytes.begin() + CarriedOffset + 8), "None");
    // The event id behind the nine bytes of the name; -1 goes with nobody carried.
    EXPECT_EQ(Get<int32>(Bytes, CarriedOffset + 9), -1);
    EXPECT_EQ(Bytes[ControllerOffset], 0);
    EXPECT_EQ(Bytes[JumpHoldOffset - 1], 1) << "was jumping";
    EXPECT_EQ(Get<int32>(Bytes, JumpCountOffset), 1);

    ASSERT_TRUE(Target->RestoreState(Bytes)) << Target->LastStateRecordError;
    EXPECT_EQ(Target->GetActorLocation(), FVector(120.0, -40.0, 90.0));
    EXPECT_NEAR(Target->GetActorRotation().Yaw, 35.0, 1e-9);
    EXPECT_EQ(Target->GetCharacterMovement()->MovementMode, MOVE_Falling);
    EXPECT_EQ(Target->GetCharacterMovement()->Velocity, FVector(50.0, 0.0, 200.0));
    EXPECT_EQ(Target->CameraPitchDegrees, -20.0f);
    EXPECT_EQ(Target->CameraBoom->GetRelativeRotation().Pitch, -20.0);
    EXPECT_EQ(Target->BobSeconds, 1.25f);
    EXPECT_EQ(Target->RepickupCooldownSeconds, 0.75f);
    EXPECT_TRUE(Target->bWasJumping);
    EXPECT_EQ(Target->JumpCurrentCount, 1);
    EXPECT_EQ(Target->CurrentClip, "") << "without a figure no clip is replayed";
}

TEST_F(VertigyroOnFootPawnRecordTest, CarriesThePersonOfTheSameNameAndEventAgain)
{
    AVertigyroGroundAgent* const Patient = HandOverPatient(*Source);
    const std::vector<uint8> Bytes = Capture(*Source);
    // The person is let go first, so the target takes up someone nobody is holding.
    Source->ClearCarriedPerson();
    ASSERT_TRUE(Target->RestoreState(Bytes)) << Target->LastStateRecordError;
    EXPECT_EQ(Target->CarriedPerson.Get(), Patient);
    EXPECT_EQ(Target->CarriedPersonEventId, 7);
    EXPECT_EQ(Patient->GetAttachParentActor(), Target);
}

TEST_F(VertigyroOnFootPawnRecordTest, RefusedRecordsChangeNothing)
{
    // What the source pilot is made to save, for the rows that edit no bytes.
    enum class ESaved
    {
        LongClip,
        PersonGone,
        PersonOfAnotherEvent,
    };
    // A row either edits a good record or, with EditBytes null, has the source pilot save a bad
    // one; Saved is read just in the second case. Names of other lengths shift the later fields,
    // so those rows do not patch bytes.
    struct FCase
    {
        const char* Name;
        std::function<void(std::vector<uint8>&)> EditBytes;
        std::string Reason;
        ESaved Saved = ESaved::LongClip;
    };
    // The rows sit just past a limit: 4097 bytes against 4096, mode 7 where 6 is the highest,
    // pitch 90.5 against 90, a jump count of 2 against 1.
    const FCase Cases[] = {
        {"one byte more", [](std::vector<uint8>& B) { B.push_back(0); }, "FOOT: 1 bytes after the last field"},
        {"cut short", [](std::vector<uint8>& B) { B.pop_back(); }, "FOOT: cut short"},
        {"over the cap", [](std::vector<uint8>& B) { B.resize(4097); }, "FOOT: 4097 bytes, more than 4096"},
        {"version 2", [](std::vector<uint8>& B) { Put<int32>(B, 4, 2); }, "FOOT: version 2, not 1"},
        {"magic the other way round", [](std::vector<uint8>& B) { std::reverse(B.begin(), B.begin() + 4); },
         "FOOT: magic 0x544F4F46, not 0x464F4F54"},
        {"a rotation not a number", [](std::vector<uint8>& B) { Put<double>(B, 8, NaN); },
         "FOOT: the transform is not finite"},
        {"an infinite scale", [](std::vector<uint8>& B) { Put(B, ScaleOffset + 8, HUGE_VAL); },
         "FOOT: the transform is not finite"},
        {"a velocity not a number", [](std::vector<uint8>& B) { Put<double>(B, VelocityOffset, NaN); },
         "FOOT: the velocity is not finite"},
        {"movement mode 7", [](std::vector<uint8>& B) { B[ModeOffset] = 7; }, "FOOT: movement mode 7, not below 7"},
        {"pitch 90.5", [](std::vector<uint8>& B) { Put(B, PitchOffset, 90.5f); },
         "FOOT: camera pitch 90.5, not -90..90"},
        {"a negative bob clock", [](std::vector<uint8>& B) { Put(B, BobOffset, -0.5f); },
         "FOOT: the bob clock is not a finite time of 0 or more"},
        {"frame -1", [](std::vector<uint8>& B) { Put<int32>(B, FrameOffset, -1); }, "FOOT: clip frame -1, below 0"},
        {"a clip clock not a number", [](std::vector<uint8>& B) { Put(B, ClipClockOffset, NaN); },
         "FOOT: the clip clock or the re-pickup cooldown is not a finite time of 0 or more"},
        {"a negative cooldown", [](std::vector<uint8>& B) { Put(B, CooldownOffset, -1.0f); },
         "FOOT: the clip clock or the re-pickup cooldown is not a finite time of 0 or more"},
        {"a controller's rotation not a number",
         [](std::vector<uint8>& B)
         {
             B[ControllerOffset] = 1;
             // Nine bytes past the flag is the second of the three doubles: 161 + 8 = 169.
             Put<double>(B, ControllerOffset + 9, NaN);
         },
         "FOOT: the control rotation is not finite"},
        {"a jump hold not a number", [](std::vector<uint8>& B) { Put(B, JumpHoldOffset, NaN); },
         "FOOT: a jump time is not a finite time of 0 or more"},
        {"jump count 2", [](std::vector<uint8>& B) { Put<int32>(B, JumpCountOffset, 2); },
         "FOOT: jump count 2, not 0..1"},
        {"jump count before the jump -1", [](std::vector<uint8>& B) { Put<int32>(B, JumpCountPreJumpOffset, -1); },
         "FOOT: jump count -1, not 0..1"},
        {"a clip of 17 characters", nullptr, "FOOT: a clip of 17 characters, more than 16", ESaved::LongClip},
        {"a carried person gone", nullptr, "FOOT: the carried person is not in the world", ESaved::PersonGone},
        {"a carried person of another event", nullptr, "FOOT: the carried person belongs to event 8, not 7",
         ESaved::PersonOfAnotherEvent},
    };
    // Differs from the source's -20, so a record applied in part would show in the comparison with
    // Before.
    Target->CameraPitchDegrees = 4.0f;
    const std::vector<uint8> Before = Capture(*Target);
    const std::vector<uint8> Sound = Capture(*Source);
    for (const FCase& Case : Cases)
    {
        std::vector<uint8> Bytes = Sound;
        if (Case.EditBytes)
        {
            Case.EditBytes(Bytes);
        }
        else if (Case.Saved == ESaved::LongClip)
        {
            Source->CurrentClip = "SeventeenLetters!";
            Bytes = Capture(*Source);
            // The clip name is put back because the source is captured again for later rows.
            Source->CurrentClip = "NoMo";
        }
        else
        {
            // The row with the person gone comes before the one with another event. The other way
            // round, a Patient_3 of event 8 would still be in the world when the person is looked
            // up.
            AVertigyroGroundAgent* const Patient = HandOverPatient(*Source);
            Bytes = Capture(*Source);
            Source->ClearCarriedPerson();
            if (Case.Saved == ESaved::PersonOfAnotherEvent)
            {
                Patient->MissionEventId = 8;
            }
            else
            {
                Patient->Destroy();
            }
        }
        const FLogCapture Log(/*bMuteStderr=*/true);
        EXPECT_FALSE(Target->RestoreState(Bytes)) << Case.Name;
        EXPECT_EQ(Target->LastStateRecordError, Case.Reason) << Case.Name;
        EXPECT_EQ(Log.CountContaining(Case.Reason), 1) << Case.Name;
        // Comparing whole records covers every saved field at once, whatever the refused one was.
        EXPECT_EQ(Capture(*Target), Before) << Case.Name;
    }
}

TEST_F(VertigyroOnFootPawnRecordTest, ARecordWithoutAControllerLeavesTheControlRotation)
{
    APlayerController* const Player = World->SpawnActor<APlayerController>();
    Player->Possess(Target);
    Player->SetControlRotation(FRotator(-10.0, 80.0, 0.0));
    // The source has no controller, so its flag is 0 and the control rotation is passed over while
    // the rest is applied.
    ASSERT_TRUE(Target->RestoreState(Capture(*Source)));
    EXPECT_EQ(Player->GetControlRotation(), FRotator(-10.0, 80.0, 0.0));
    EXPECT_EQ(Target->GetActorLocation(), FVector(120.0, -40.0, 90.0));

    // The same pilot's record with its controller turns it back.
    Player->SetControlRotation(FRotator(5.0, 15.0, 0.0));
    // Restoring without a figure emptied the clip name. A four-character name has to be back
    // before the capture, or the flag would not lie at ControllerOffset.
    Target->CurrentClip = "NoMo";
    const std::vector<uint8> WithController = Capture(*Target);
    EXPECT_EQ(WithController[ControllerOffset], 1);
    // Turned away after the capture, so the rotation found below can only come from the record.
    Player->SetControlRotation(FRotator::ZeroRotator);
    ASSERT_TRUE(Target->RestoreState(WithController));
    EXPECT_EQ(Player->GetControlRotation(), FRotator(5.0, 15.0, 0.0));
}

TEST(VertigyroOnFootPawnRecordFigure, ASavedFrameBeyondTheClipShowsItsLastAndAnEmptyClipLeavesTheFigure)
{
    FTemporaryFolder Folder;
    FPeopleInstallWriter Install;
    Install.FramesPerClip = 12;
    Install.Write(Folder);
    FTestWorld World;
    AVertigyroOnFootPawn* const Pilot = SpawnPilot(World, Folder.File(""), FVector::ZeroVector);
    ASSERT_TRUE(Pilot->bFigureBuilt);
    ASSERT_EQ(Pilot->ClipFrameCount, 12);
    std::vector<uint8> Bytes = Capture(*Pilot);
    // The clip has 12 frames, so frame 40 is held to the last one, 11. The record itself is
    // accepted, unlike one with a negative frame.
    Put<int32>(Bytes, FrameOffset, 40);
    Put(Bytes, ClipClockOffset, 2.0f);
    ASSERT_TRUE(Pilot->RestoreState(Bytes)) << Pilot->LastStateRecordError;
    EXPECT_EQ(Pilot->ClipFrame, 11);
    EXPECT_EQ(Pilot->ClipClock, 2.0f);
    UProceduralMeshComponent* const Sprite = Pilot->OriginalBodySpriteComponent;
    // Frame 11 is shown by mesh section 2 * 11 = 22, and the first frame's section 0 has to be
    // hidden, or two frames would show at once.
    EXPECT_TRUE(Sprite->IsMeshSectionVisible(2 * 11));
    EXPECT_FALSE(Sprite->IsMeshSectionVisible(0));

    AVertigyroOnFootPawn* const Empty = SpawnPilot(World, "", FVector::ZeroVector);
    // Gives a valid record without a clip name. Restoring it keeps the clip, the frame and the
    // visible section the pilot already had.
    Empty->CurrentClip.clear();
    ASSERT_TRUE(Pilot->RestoreState(Capture(*Empty))) << Pilot->LastStateRecordError;
    EXPECT_EQ(Pilot->CurrentClip, "NoMo");
    EXPECT_EQ(Pilot->ClipFrame, 11);
    EXPECT_TRUE(Sprite->IsMeshSectionVisible(2 * 11));
}
