// The agent's side of the replay.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "Ground/VertigyroBehaviorTrace.h"
#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/Hooks/VertigyroReplaySample.h"
#include "World/Components/SceneComponent.h"
#include "World/Components/ShapeComponent.h"

#include <cmath>
#include <cstring>

namespace
{
// These numbers are what GetReplayKind returns: 1 for a pedestrian track, 2 for a vehicle track.
constexpr uint8 PedestrianTrackKind = 1;
constexpr uint8 VehicleTrackKind = 2;
// A bit mask, not a count: CaptureReplaySample sets it and ApplyReplaySample tests it with &.
constexpr uint8 HiddenFlag = 1;

// Stops at the first NaN or infinity; a Count of 0 gives true.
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

// The order is pitch, yaw, roll, the same in which CaptureReplaySample fills the arrays; both
// sides must change together.
FRotator ToRotator(const float (&Angles)[3])
{
    return FRotator(Angles[0], Angles[1], Angles[2]);
}
} // namespace

uint8 AVertigyroGroundAgent::GetReplayKind() const
{
    return AgentKind == EVertigyroGroundAgentKind::Vehicle ? VehicleTrackKind : PedestrianTrackKind;
}

// A vehicle without a mesh table still gets a readable label. For a person the label comes from
// the state held at the moment of the call, so it can differ between calls.
std::string AVertigyroGroundAgent::GetReplayLabel() const
{
    if (AgentKind == EVertigyroGroundAgentKind::Vehicle)
    {
        return MeshTableName.empty() ? std::string("Vehicle") : MeshTableName;
    }
    return GetPersonStateTraceName(Person.Attributes[VertigyroBehaviorAttribute::PersonState]);
}

int32 AVertigyroGroundAgent::GetReplayRoleId() const
{
    return AgentKind == EVertigyroGroundAgentKind::Vehicle ? -1
                                                           : Person.Attributes[VertigyroBehaviorAttribute::PersonState];
}

void AVertigyroGroundAgent::GetReplayDescription(FVertigyroReplayActorDescription& OutDescription) const
{
    OutDescription.MeshTableName = MeshTableName;
    OutDescription.FigureName = PedestrianFigureName;
    OutDescription.BehaviorClass = InitialBehaviorClass;
    OutDescription.FigureVariant = HeadVariant;
}

// Fills one sample from the agent's present pose. Without a root component the location and
// rotation are zero; without VisualRoot or a playing clip the matching fields keep what the caller
// had in OutSample.
void AVertigyroGroundAgent::CaptureReplaySample(FVertigyroReplayNameTable& Names,
                                                FVertigyroReplaySample& OutSample) const
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    if (const USceneComponent* const Root = GetRootComponent())
    {
        const FTransform& Transform = Root->GetComponentTransform();
        Location = Transform.GetLocation();
        Rotation = RotatorForReplay(Transform.GetRotation());
    }
    OutSample.Location[0] = static_cast<float>(Location.X);
    OutSample.Location[1] = static_cast<float>(Location.Y);
    OutSample.Location[2] = static_cast<float>(Location.Z);
    OutSample.Rotation[0] = static_cast<float>(Rotation.Pitch);
    OutSample.Rotation[1] = static_cast<float>(Rotation.Yaw);
    OutSample.Rotation[2] = static_cast<float>(Rotation.Roll);
    if (VisualRoot)
    {
        const FRotator Visual = VisualRoot->GetRelativeRotation();
        OutSample.VisualRotation[0] = static_cast<float>(Visual.Pitch);
        OutSample.VisualRotation[1] = static_cast<float>(Visual.Yaw);
        OutSample.VisualRotation[2] = static_cast<float>(Visual.Roll);
        // Only the height of the visual offset is recorded; ApplyReplaySample keeps the X and Y
        // that its own VisualRoot has.
        OutSample.AuxAngleA = static_cast<float>(VisualRoot->GetRelativeLocation().Z);
    }
    if (bFigureBuilt && !CurrentClip.empty())
    {
        OutSample.NameIndex = ClipNameIndexForReplay(Names);
        // SubIndex has 16 bits, so the frame is clamped before the cast: -1 becomes 0 and 70000
        // becomes 65535 instead of wrapping round.
        OutSample.SubIndex = static_cast<uint16>(FMath::Clamp(ClipFrame, 0, 0xFFFF));
    }
    OutSample.Flags = IsHidden() ? HiddenFlag : 0;
}

// Keeps the last quaternion with its rotator, so an agent that has not turned since the last
// sample skips the conversion. The memo is changed from a const method and holds one entry.
FRotator AVertigyroGroundAgent::RotatorForReplay(const FQuat& Quat) const
{
    FReplaySampleMemo& Memo = ReplaySampleMemo;
    // Bit for bit: signed zeros and NaNs must give what the conversion gives.
    if (!Memo.bHasRotation || std::memcmp(&Memo.Quat, &Quat, sizeof(FQuat)) != 0)
    {
        Memo.Quat = Quat;
        Memo.Rotation = Quat.Rotator();
        Memo.bHasRotation = true;
    }
    return Memo.Rotation;
}

uint16 AVertigyroGroundAgent::ClipNameIndexForReplay(FVertigyroReplayNameTable& Names) const
{
    FReplaySampleMemo& Memo = ReplaySampleMemo;
    // An index is only good for the table that gave it, so the memo holds while both the stamp and
    // the clip are unchanged. The clip alone would hand out an index from a former table.
    if (Memo.NameTableStamp != Names.GetStamp() || Memo.Clip != CurrentClip)
    {
        Memo.ClipNameIndex = Names.Intern(CurrentClip);
        Memo.Clip = CurrentClip;
        // Read after Intern, so the stored stamp is the one the table has once the name is in it.
        Memo.NameTableStamp = Names.GetStamp();
    }
    return Memo.ClipNameIndex;
}

// Puts one recorded sample on the agent. A hidden sample changes visibility alone, and a damaged
// one is dropped after that step, so in both cases the former pose stays.
void AVertigyroGroundAgent::ApplyReplaySample(const FVertigyroReplayNameTable& Names,
                                              const FVertigyroReplaySample& Sample)
{
    const bool bHidden = (Sample.Flags & HiddenFlag) != 0;
    SetActorHiddenInGame(bHidden);
    if (bHidden)
    {
        return;
    }
    // Clip files are exchanged between players: a damaged pose must not put NaN into the world.
    if (!AllFinite(Sample.Location, 3) || !AllFinite(Sample.Rotation, 3) || !AllFinite(Sample.VisualRotation, 3) ||
        !std::isfinite(Sample.AuxAngleA))
    {
        return;
    }
    SetActorLocationAndRotation(FVector(Sample.Location[0], Sample.Location[1], Sample.Location[2]),
                                ToRotator(Sample.Rotation), false, nullptr, ETeleportType::TeleportPhysics);
    if (VisualRoot)
    {
        VisualRoot->SetRelativeRotation(ToRotator(Sample.VisualRotation));
        FVector Relative = VisualRoot->GetRelativeLocation();
        Relative.Z = Sample.AuxAngleA;
        VisualRoot->SetRelativeLocation(Relative);
    }
    if (!bFigureBuilt)
    {
        return;
    }
    // An index the table does not know gives an empty clip name.
    const std::string Clip = Names.Get(Sample.NameIndex).value_or(std::string());
    // Playing only on a change keeps a running clip from being started again at each sample.
    if (!EqualsIgnoreCase(Clip, CurrentClip))
    {
        PlayClipByName(Clip);
    }
    // Done after PlayClipByName, so the limit is that of the clip now in place: with 8 frames a
    // SubIndex of 20 becomes 7. Without frames ClipFrame is left alone.
    if (ClipFrameCount > 0)
    {
        ClipFrame = FMath::Clamp<int32>(Sample.SubIndex, 0, ClipFrameCount - 1);
    }
}

// Hands the agent over to the samples: ticking, behaviour, motion, collision and voices are all
// stopped, so nothing of its own competes with the pose that ApplyReplaySample sets.
void AVertigyroGroundAgent::BeginReplayPuppet()
{
    bReplayPuppet = true;
    SetActorTickEnabled(false);
    PrimaryActorTick.bCanEverTick = false;
    bBehaviorRunning = false;
    bMotionFrozen = true;
    SetActorEnableCollision(false);
    if (CollisionComponent)
    {
        CollisionComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
    StopWalkVoiceLoop();
    StopVoice();
}
