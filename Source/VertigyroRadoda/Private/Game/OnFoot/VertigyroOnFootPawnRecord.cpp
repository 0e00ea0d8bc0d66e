// The pilot's 'FOOT' record: gathered from the pawn, read and checked whole, then applied.
#include "Core/Logging/LogMacros.h"
#include "Core/Math/MathUtility.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Printf.h"
#include "Core/Strings/Utf.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Agent/VertigyroRestoredNames.h"
#include "OriginalAssets/PrivAnimFigureMesh.h"
#include "World/ActorIterator.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameFramework/CharacterMovementComponent.h"
#include "World/GameFramework/Controller.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

// Saves the walking pilot's state as one binary record and puts it back. CaptureState copies the
// pawn into an FFootRecord and writes it out. RestoreState and CheckState share the same decoding
// and checks, in which an empty string means accepted and other text is the reason for refusal.
// RestoreState changes the pawn only after the last check has passed, so a refused record leaves
// its play state as it was.
DEFINE_LOG_CATEGORY_STATIC(LogVertigyroOnFootRecord, Log, All);

namespace
{
// The 'FOOT' record (magic 0x464F4F54, bytes "TOOF" in the file), version 1.
constexpr int32 FootMagic = 0x464F4F54;
// Reading demands exactly this number, so a change to the layout needs a new one, and records with
// the old number are then refused.
constexpr int32 FootVersion = 1;
// Checked before a byte is read.
constexpr std::size_t FootMaxBytes = 4 * 1024;
// Modes from 0 up to and including MOVE_Custom pass the check.
constexpr uint8 MovementModeCount = MOVE_Custom + 1;
constexpr double MaxPitchDegrees = 90.0;
constexpr std::size_t MaxClipCharacters = 16;
// Fills the name field when nobody is carried. Restore and check compare against this text and
// skip the person lookup when it matches.
const char* const NoPerson = "None";

// The defaults for magic and version matter, because CaptureState does not set them and writes
// them as they stand here. Flags are stored as bytes: capture writes 0 or 1, and restore takes any
// other value than 0 as true.
struct FFootRecord
{
    int32 Magic = FootMagic;
    int32 Version = FootVersion;
    FQuat Rotation = FQuat::Identity;
    FVector Location = FVector::ZeroVector;
    FVector Scale = FVector::OneVector;
    FVector Velocity = FVector::ZeroVector;
    uint8 MovementMode = 0;
    uint8 CustomMovementMode = 0;
    float CameraPitchDegrees = 0.0f;
    // Passed from FootStateReserved into the record and back again without a check.
    int32 Reserved = -1;
    float BobSeconds = 0.0f;
    std::string Clip;
    int32 ClipFrame = 0;
    float ClipClock = 0.0f;
    std::string CarriedPersonName = NoPerson;
    int32 CarriedPersonEventId = -1;
    float RepickupCooldownSeconds = 0.0f;
    uint8 bHasController = 0;
    FRotator ControlRotation = FRotator::ZeroRotator;
    uint8 bPressedJump = 0;
    uint8 bWasJumping = 0;
    float JumpKeyHoldTime = 0.0f;
    float JumpForceTimeRemaining = 0.0f;
    int32 JumpCurrentCount = 0;
    int32 JumpCurrentCountPreJump = 0;
};

// One layout for writing and reading.
void SerializeFootRecord(FArchive& Ar, FFootRecord& R)
{
    // The order of this chain is the file format. Moving, adding or retyping a field changes what
    // older bytes mean, so FootVersion has to change with it.
    Ar << R.Magic << R.Version << R.Rotation << R.Location << R.Scale << R.Velocity << R.MovementMode
       << R.CustomMovementMode << R.CameraPitchDegrees << R.Reserved << R.BobSeconds << R.Clip << R.ClipFrame
       << R.ClipClock << R.CarriedPersonName << R.CarriedPersonEventId << R.RepickupCooldownSeconds << R.bHasController
       << R.ControlRotation << R.bPressedJump << R.bWasJumping << R.JumpKeyHoldTime << R.JumpForceTimeRemaining
       << R.JumpCurrentCount << R.JumpCurrentCountPreJump;
}

// The finite test turns away NaN and infinity; zero is allowed.
bool IsTime(float Seconds)
{
    return std::isfinite(Seconds) && Seconds >= 0.0f;
}

// The record's own rules, in their order: the reason, or empty.
std::string CheckFootRecord(const FFootRecord& R, int32 JumpMaxCount)
{
    const FQuat& Q = R.Rotation;
    if (!FMath::AreAllFinite(
            {Q.X, Q.Y, Q.Z, Q.W, R.Location.X, R.Location.Y, R.Location.Z, R.Scale.X, R.Scale.Y, R.Scale.Z}))
    {
        return "FOOT: the transform is not finite";
    }
    if (R.Velocity.ContainsNaN())
    {
        return "FOOT: the velocity is not finite";
    }
    // RestoreState casts this byte straight to the movement mode enum, so out-of-range values have
    // to be caught here.
    if (R.MovementMode >= MovementModeCount)
    {
        return Printf("FOOT: movement mode %u, not below %u", static_cast<uint32>(R.MovementMode),
                      static_cast<uint32>(MovementModeCount));
    }
    // NaN compares false with everything, so the range test alone would let it through.
    if (!std::isfinite(R.CameraPitchDegrees) || std::abs(R.CameraPitchDegrees) > MaxPitchDegrees)
    {
        return Printf("FOOT: camera pitch %g, not -90..90", static_cast<double>(R.CameraPitchDegrees));
    }
    if (!IsTime(R.BobSeconds))
    {
        return "FOOT: the bob clock is not a finite time of 0 or more";
    }
    // The limit counts characters, not bytes: 16 letters of two bytes each take 32 bytes and still
    // pass.
    const std::size_t ClipCharacters = Utf8ToCodepoints(R.Clip).size();
    if (ClipCharacters > MaxClipCharacters)
    {
        return Printf("FOOT: a clip of %zu characters, more than %zu", ClipCharacters, MaxClipCharacters);
    }
    // There is no upper limit here, because the frame count depends on the clip that gets played;
    // RestoreState clamps the frame to it.
    if (R.ClipFrame < 0)
    {
        return Printf("FOOT: clip frame %d, below 0", R.ClipFrame);
    }
    if (!IsTime(R.ClipClock) || !IsTime(R.RepickupCooldownSeconds))
    {
        return "FOOT: the clip clock or the re-pickup cooldown is not a finite time of 0 or more";
    }
    const FRotator& C = R.ControlRotation;
    // Without a controller in the record, RestoreState ignores this rotation, so its contents do
    // not matter.
    if (R.bHasController != 0 && !FMath::AreAllFinite({C.Pitch, C.Yaw, C.Roll}))
    {
        return "FOOT: the control rotation is not finite";
    }
    if (!IsTime(R.JumpKeyHoldTime) || !IsTime(R.JumpForceTimeRemaining))
    {
        return "FOOT: a jump time is not a finite time of 0 or more";
    }
    // The limit belongs to the pawn doing the reading: a count of 2 is refused by a pawn that
    // allows a single jump.
    for (const int32 Count : {R.JumpCurrentCount, R.JumpCurrentCountPreJump})
    {
        if (Count < 0 || Count > JumpMaxCount)
        {
            return Printf("FOOT: jump count %d, not 0..%d", Count, JumpMaxCount);
        }
    }
    return {};
}

// The whole record read and checked by its own rules; empty, or the reason.
std::string DecodeFootRecord(const std::vector<uint8>& Bytes, int32 JumpMaxCount, FFootRecord& R)
{
    if (Bytes.size() > FootMaxBytes)
    {
        return Printf("FOOT: %zu bytes, more than %zu", Bytes.size(), FootMaxBytes);
    }
    FMemoryReader Reader(Bytes);
    SerializeFootRecord(Reader, R);
    // This comes before the field tests because a read that ran out of bytes leaves fields without
    // proper values. A short block of foreign data is therefore reported as cut short, not as
    // having the wrong magic.
    if (Reader.IsError())
    {
        return "FOOT: cut short";
    }
    if (R.Magic != FootMagic)
    {
        return Printf("FOOT: magic 0x%08X, not 0x%08X", static_cast<uint32>(R.Magic), static_cast<uint32>(FootMagic));
    }
    if (R.Version != FootVersion)
    {
        return Printf("FOOT: version %d, not %d", R.Version, FootVersion);
    }
    // Left-over bytes mean the data does not match this layout, even if the fields read so far
    // look right.
    if (!Reader.AtEnd())
    {
        return Printf("FOOT: %lld bytes after the last field", static_cast<long long>(Reader.BytesLeft()));
    }
    return CheckFootRecord(R, JumpMaxCount);
}

// The carried person, by the mission event it belongs to (null when nobody goes by its name);
// checked here rather than found missing halfway through the apply.
std::string CheckCarriedPerson(const FFootRecord& R, const int32* PersonEventId, const UShapeComponent* Capsule)
{
    if (!PersonEventId)
    {
        return "FOOT: the carried person is not in the world";
    }
    // A matching name is not enough: the person must also belong to the same mission event as when
    // the record was made.
    if (*PersonEventId != R.CarriedPersonEventId)
    {
        return Printf("FOOT: the carried person belongs to event %d, not %d", *PersonEventId, R.CarriedPersonEventId);
    }
    return Capsule ? std::string() : "FOOT: no capsule to carry the person on";
}

// The live ground agent that goes by the name, without adding the name to the name table.
AVertigyroGroundAgent* FindPersonNamed(UWorld* World, const std::string& Text)
{
    const FName Name = FName::FindName(Text);
    if (!World || Name.IsNone())
    {
        return nullptr;
    }
    for (TActorIterator<AVertigyroGroundAgent> It(World); It; ++It)
    {
        // An actor already being destroyed can still turn up in the iteration and must not be
        // picked up again.
        if (!It->IsActorBeingDestroyed() && AVertigyroGroundAgent::GetRecordName(*It) == Name)
        {
            return *It;
        }
    }
    return nullptr;
}
} // namespace

// Reads the pawn without changing it. The buffer's earlier contents are replaced, and on a write
// error it is left empty so that no partial record gets out.
bool AVertigyroOnFootPawn::CaptureState(std::vector<uint8>& OutBytes) const
{
    FFootRecord R;
    const FTransform Transform = GetActorTransform();
    R.Rotation = Transform.Rotation;
    R.Location = Transform.Translation;
    R.Scale = Transform.Scale3D;
    const UCharacterMovementComponent* const Movement = GetCharacterMovement();
    // The movement component's own velocity comes first because RestoreState writes it back to
    // that same place.
    R.Velocity = Movement ? Movement->Velocity : GetVelocity();
    R.MovementMode = Movement ? static_cast<uint8>(Movement->MovementMode) : 0;
    R.CustomMovementMode = Movement ? Movement->CustomMovementMode : 0;
    R.CameraPitchDegrees = CameraPitchDegrees;
    R.Reserved = FootStateReserved;
    R.BobSeconds = BobSeconds;
    R.Clip = CurrentClip;
    R.ClipFrame = ClipFrame;
    R.ClipClock = ClipClock;
    const AVertigyroGroundAgent* const Carried = CarriedPerson.Get();
    R.CarriedPersonName = Carried ? AVertigyroGroundAgent::GetRecordName(Carried).ToString() : NoPerson;
    // Written even when nobody is carried; the checks look at it only when the record names a
    // person.
    R.CarriedPersonEventId = CarriedPersonEventId;
    R.RepickupCooldownSeconds = RepickupCooldownSeconds;
    const AController* const Owner = GetController();
    R.bHasController = Owner ? 1 : 0;
    R.ControlRotation = Owner ? Owner->GetControlRotation() : FRotator::ZeroRotator;
    R.bPressedJump = bPressedJump ? 1 : 0;
    R.bWasJumping = bWasJumping ? 1 : 0;
    R.JumpKeyHoldTime = JumpKeyHoldTime;
    R.JumpForceTimeRemaining = JumpForceTimeRemaining;
    R.JumpCurrentCount = JumpCurrentCount;
    R.JumpCurrentCountPreJump = JumpCurrentCountPreJump;

    OutBytes.clear();
    FMemoryWriter Writer(OutBytes, true);
    SerializeFootRecord(Writer, R);
    if (Writer.IsError())
    {
        OutBytes.clear();
        return false;
    }
    return true;
}

bool AVertigyroOnFootPawn::RestoreState(const std::vector<uint8>& Bytes)
{
    // Logs before moving the text into LastStateRecordError, since the move empties it. Returning
    // false lets a caller refuse in a single statement.
    const auto Refuse = [this](std::string Reason)
    {
        UE_LOG(LogVertigyroOnFootRecord, Warning, "%s", Reason.c_str());
        LastStateRecordError = std::move(Reason);
        return false;
    };
    FFootRecord R;
    if (std::string Fault = DecodeFootRecord(Bytes, JumpMaxCount, R); !Fault.empty())
    {
        return Refuse(std::move(Fault));
    }
    AVertigyroGroundAgent* Person = nullptr;
    if (R.CarriedPersonName != NoPerson)
    {
        Person = FindPersonNamed(GetWorld(), R.CarriedPersonName);
        // A null event pointer tells the check that no live agent has this name, so the member's
        // address is taken only when one was found.
        std::string Fault = CheckCarriedPerson(R, Person ? &Person->MissionEventId : nullptr, GetCapsuleComponent());
        if (!Fault.empty())
        {
            return Refuse(std::move(Fault));
        }
    }

    // The record has passed its checks by now, and nothing below returns early. The move is not
    // swept, so the pawn goes to the saved place without being stopped on the way.
    SetActorTransform(FTransform(R.Rotation, R.Location, R.Scale), false, nullptr, ETeleportType::TeleportPhysics);
    if (UCharacterMovementComponent* const Movement = GetCharacterMovement())
    {
        // The mode goes first because changing it can alter the velocity, which the next line then
        // sets to the saved value.
        Movement->SetMovementMode(static_cast<EMovementMode>(R.MovementMode), R.CustomMovementMode);
        Movement->Velocity = R.Velocity;
    }
    CameraPitchDegrees = R.CameraPitchDegrees;
    if (CameraBoom)
    {
        CameraBoom->SetRelativeRotation(FRotator(CameraPitchDegrees, 0.0, 0.0));
    }
    BobSeconds = R.BobSeconds;
    FootStateReserved = R.Reserved;
    // Starting the clip resets its frame and clock to 0, so the saved values can only be written
    // afterwards. A saved frame 9 in a clip of 6 frames becomes frame 5. If no figure is built or
    // the clip cannot play, both fields stay as they are.
    if (bFigureBuilt && !R.Clip.empty() && PlayPlayerFigureClip(R.Clip))
    {
        ClipClock = R.ClipClock;
        ClipFrame = std::min(R.ClipFrame, std::max(ClipFrameCount - 1, 0));
        if (ClipFrameCount > 0)
        {
            ShowFigureFrameSections(OriginalBodySpriteComponent, ClipFrameCount, ClipFrame, true);
        }
    }
    // Whoever is carried now is let go first, even when the record names nobody. The cooldown is
    // written after both calls so that the saved value is the one that remains.
    ClearCarriedPerson();
    if (Person)
    {
        TakeCarriedPerson(Person);
    }
    RepickupCooldownSeconds = R.RepickupCooldownSeconds;
    // A record made without a controller leaves the present controller's view direction alone.
    if (AController* const Owner = GetController(); Owner && R.bHasController != 0)
    {
        Owner->SetControlRotation(R.ControlRotation);
    }
    // The jump fields follow the change of movement mode, so the saved values are the ones left
    // standing.
    bPressedJump = R.bPressedJump != 0;
    bWasJumping = R.bWasJumping != 0;
    JumpKeyHoldTime = R.JumpKeyHoldTime;
    JumpForceTimeRemaining = R.JumpForceTimeRemaining;
    JumpCurrentCount = R.JumpCurrentCount;
    JumpCurrentCountPreJump = R.JumpCurrentCountPreJump;
    // Cleared only on success, so after a refusal the reason stays readable until a later restore
    // succeeds.
    LastStateRecordError.clear();
    return true;
}

// A trial run of RestoreState's checks that changes nothing on the pawn, not even
// LastStateRecordError. The carried person is looked up in the names passed in, not among the live
// agents, so the answer does not depend on that person being in the world yet. OutReason is
// overwritten on each call and ends up empty when the record is accepted.
bool AVertigyroOnFootPawn::CheckState(const std::vector<uint8>& Bytes, const FVertigyroRestoredNames& Names,
                                      std::string& OutReason) const
{
    FFootRecord R;
    OutReason = DecodeFootRecord(Bytes, JumpMaxCount, R);
    if (OutReason.empty() && R.CarriedPersonName != NoPerson)
    {
        OutReason = CheckCarriedPerson(R, Names.FindAgentEvent(R.CarriedPersonName), GetCapsuleComponent());
    }
    return OutReason.empty();
}
