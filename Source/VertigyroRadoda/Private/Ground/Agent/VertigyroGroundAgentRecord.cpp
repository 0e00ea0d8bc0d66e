// The 'AGEN' record's layout, one function for writing and reading it, and what a read value may be.
#include "Ground/Agent/VertigyroGroundAgentRecord.h"

#include "Core/Math/MathUtility.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Strings/Printf.h"

#include <cmath>
#include <initializer_list>

using namespace VertigyroGroundAgentRecord;

namespace
{
// The items after the version, in their order; a version that lacks an item leaves what Record holds.
void SerializeItems(FArchive& Ar, FVertigyroGroundAgentRecord& R)
{
    // The order of the items below is the stored format, so a new item needs a higher version and
    // a test like those below. The version in the record decides this for writing as well as for
    // reading.
    const int32 V = R.Version;
    Ar << R.AgentKind << R.MeshTableName << R.OriginalGameRoot << R.MovementSpeedCmPerSec << R.PedestrianFigureName;
    Ar << R.InitialPersonState << R.InitialBehaviorClass << R.InitialBehaviorAgitation << R.ForcedBehaviorProgram
       << R.MissionEventId;
    Ar << R.ActorTransform;

    Ar << R.MoveTarget << R.Velocity << R.PendingDisplacement << R.FallSpeed << R.SteerPoint << R.GuidanceOffset
       << R.HoldPoint << R.bHasMoveTarget;
    Ar << R.SpeedScale << R.SteerSeconds << R.GuidanceSeconds << R.HoldSeconds << R.SteerSpeedMultiplier
       << R.GuidanceSpeedMultiplier << R.AnimationClock << R.AnimationPhase;
    Ar << R.SpriteVariant << R.SpriteFrame << R.AgentReservedValue << R.RouteTargetNode << R.RoutePreviousNode
       << R.RouteFollowingNode;
    Ar << R.bSnapToGround << R.bRobberRole;
    if (V >= 4)
    {
        Ar << R.bPursuitVehicle;
    }
    Ar << R.bPursuitTarget << R.bStopping << R.bStopped << R.RoleEventId << R.SpotlightCounter << R.RobberPhase
       << R.RobberWaitSeconds << R.StopSpeedScale;
    if (V >= 4)
    {
        Ar << R.CopsNoticeSeconds;
    }
    if (V >= 2)
    {
        Ar << R.HideSeconds << R.FleeSeconds << R.bRobberReturned << R.RobberReturnCode;
    }
    if (V >= 3)
    {
        Ar << R.DoorSoundStep;
    }
    Ar << R.CurrentClip << R.ClipFrame << R.ClipClock << R.HeadVariant << R.HeadImageIndex << R.DesiredClip
       << R.ForcedHeadVariant << R.HomeTile[0] << R.HomeTile[1] << R.PortraitState << R.BumpRadiusFactor
       << R.BehaviorRunCount << R.BehaviorAccumulator << R.bBehaviorRunning << R.StepVelocity << R.StepSeconds
       << R.LastAppliedFacing;

    // When writing, this is the number of frames held; when reading, the stored count replaces it
    // and sizes the vector before the loop below fills it.
    int32 FrameCount = static_cast<int32>(R.Frames.size());
    Ar << FrameCount;
    if (Ar.IsLoading())
    {
        // After a failed read the count means nothing, so no frames are allocated from it.
        if (Ar.IsError())
        {
            return;
        }
        if (FrameCount < 0 || FrameCount > MaxFrames)
        {
            // Over the cap, so the caller names the count; nothing after it can be trusted.
            R.Frames.assign(static_cast<std::size_t>(MaxFrames) + 1, {});
            Ar.SetError();
            return;
        }
        R.Frames.assign(static_cast<std::size_t>(FrameCount), {});
    }
    for (FVertigyroBehaviorFrame& Frame : R.Frames)
    {
        Ar << Frame.ProgramId << Frame.RecordIndex;
        for (int16& Local : Frame.Locals)
        {
            Ar << Local;
        }
    }
    // No count is stored with the attributes, unlike the frames, so reading and writing must agree
    // on how many there are.
    for (int16& Attribute : R.Attributes)
    {
        Ar << Attribute;
    }
    Ar << R.Random << R.PersonClip << R.bPersonEnded << R.SelectedLocation << R.bHasSelection << R.bSelectionIsRopeEnd
       << R.CurrentReaction << R.LastReactionValue << R.LastMegaphoneMessage;
    Ar << R.CarrierName << R.PostTargetName << R.ReactionSourceName << R.SelectedActorName;
    if (V >= 2)
    {
        Ar << R.bUnitReturned;
    }
    Ar << R.bBoarding << R.bAboardAsPassenger << R.bCarried << R.bFollowing << R.bSpawnedForEvent << R.bMotionFrozen
       << R.bHeldAsBody;
    for (bool& Flag : R.MissionFlags)
    {
        Ar << Flag;
    }
    Ar << R.bHospitalPost << R.bPostActive << R.PostCentre << R.PostRadiusCm << R.bFallTracked << R.bFallStartRecorded
       << R.FallStartZ << R.InjuryFallToleranceCm << R.InjuryEventId;
    if (V >= 5)
    {
        Ar << R.KnockdownPhase << R.KnockdownVelocity << R.KnockdownTimer << R.TumbleAxis << R.TumbleAngle
           << R.TumbleRate << R.SettleAngle << R.bLandedInWater << R.bBehaviorWasRunning << R.bFrozenBeforeKnockdown
           << R.SavedClip;
    }
}

bool IsFinite(const FVector& V)
{
    return FMath::AreAllFinite({V.X, V.Y, V.Z});
}

// The name of the first group holding a value that is not finite, null when every one is.
const char* FindNonFinite(const FVertigyroGroundAgentRecord& R)
{
    const FTransform& T = R.ActorTransform;
    if (!FMath::AreAllFinite({T.Rotation.X, T.Rotation.Y, T.Rotation.Z, T.Rotation.W}) || !IsFinite(T.Translation) ||
        !IsFinite(T.Scale3D))
    {
        return "the actor transform";
    }
    // A vector added to the record has to be added here too, or a value that is not finite would
    // pass unnoticed.
    for (const FVector* V :
         {&R.MoveTarget, &R.Velocity, &R.PendingDisplacement, &R.SteerPoint, &R.GuidanceOffset, &R.HoldPoint,
          &R.StepVelocity, &R.SelectedLocation, &R.PostCentre, &R.KnockdownVelocity, &R.TumbleAxis})
    {
        if (!IsFinite(*V))
        {
            return "a vector";
        }
    }
    // The movement speed is missing from this list because ParseGroundAgentRecord tests it on its
    // own, with a stricter rule and its own message.
    if (!FMath::AreAllFinite({R.FallSpeed,
                              R.SpeedScale,
                              R.SteerSeconds,
                              R.GuidanceSeconds,
                              R.HoldSeconds,
                              R.SteerSpeedMultiplier,
                              R.GuidanceSpeedMultiplier,
                              R.AnimationClock,
                              R.AnimationPhase,
                              R.RobberWaitSeconds,
                              R.StopSpeedScale,
                              R.CopsNoticeSeconds,
                              R.HideSeconds,
                              R.FleeSeconds,
                              R.ClipClock,
                              R.BumpRadiusFactor,
                              R.BehaviorAccumulator,
                              R.StepSeconds,
                              R.PostRadiusCm,
                              R.FallStartZ,
                              R.InjuryFallToleranceCm,
                              R.KnockdownTimer,
                              R.TumbleAngle,
                              R.TumbleRate,
                              R.SettleAngle}))
    {
        return "a speed, timer or angle";
    }
    return nullptr;
}

// Counts characters in UTF-8 text rather than bytes, by skipping continuation bytes, whose top two
// bits are 10. The bytes C3 A9 form one character: C3 is counted and A9 is not.
std::size_t CountCharacters(const std::string& Text)
{
    std::size_t Count = 0;
    for (const char Byte : Text)
    {
        Count += (static_cast<uint8>(Byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return Count;
}

// The first string longer than its cap, null when none is.
const char* FindOverlongString(const FVertigyroGroundAgentRecord& R)
{
    // The root has a cap of its own, so it is tested apart from the strings in the table.
    if (CountCharacters(R.OriginalGameRoot) > MaxRootChars)
    {
        return "the original game root";
    }
    const std::pair<const char*, const std::string*> Texts[] = {{"the mesh table name", &R.MeshTableName},
                                                                {"the figure name", &R.PedestrianFigureName},
                                                                {"the clip", &R.CurrentClip},
                                                                {"the desired clip", &R.DesiredClip},
                                                                {"the person's clip", &R.PersonClip},
                                                                {"the carrier name", &R.CarrierName},
                                                                {"the post target name", &R.PostTargetName},
                                                                {"the reaction source name", &R.ReactionSourceName},
                                                                {"the selected actor name", &R.SelectedActorName},
                                                                {"the saved clip", &R.SavedClip}};
    // The table's order decides which string is named when several are too long.
    for (const auto& [What, Text] : Texts)
    {
        if (CountCharacters(*Text) > MaxTextChars)
        {
            return What;
        }
    }
    return nullptr;
}
} // namespace

void WriteGroundAgentRecord(FArchive& Ar, FVertigyroGroundAgentRecord& Record)
{
    // Copied into a variable because the archive operator used for both reading and writing takes
    // something it can modify. The version written is the record's own, the same one
    // SerializeItems goes by.
    int32 RecordMagic = Magic;
    Ar << RecordMagic << Record.Version;
    SerializeItems(Ar, Record);
}

// Returns an empty string on success and otherwise the reason for refusal. After a refusal Out may
// be partly filled, so it is usable only when the result is empty. The checks run from the outside
// in: size, header, items, then the values.
std::string ParseGroundAgentRecord(const std::vector<uint8>& Bytes, FVertigyroGroundAgentRecord& Out)
{
    if (static_cast<int64>(Bytes.size()) > MaxBytes)
    {
        return Printf("AGEN: %zu bytes, more than %lld", Bytes.size(), static_cast<long long>(MaxBytes));
    }
    // Starting from a fresh record gives items missing from an older version their defaults
    // instead of what Out held before.
    Out = FVertigyroGroundAgentRecord();
    FMemoryReader Reader(Bytes);
    int32 RecordMagic = 0;
    Reader << RecordMagic << Out.Version;
    // Tested before the magic, so that data which is too short is not reported as having the wrong
    // magic.
    if (Reader.IsError())
    {
        return "AGEN: cut short before the version";
    }
    if (RecordMagic != Magic)
    {
        return Printf("AGEN: magic 0x%08X, not 0x%08X", static_cast<uint32>(RecordMagic), static_cast<uint32>(Magic));
    }
    // This has to come before the items, because the version decides which of them are read.
    if (Out.Version < OldestVersion || Out.Version > Version)
    {
        return Printf("AGEN: version %d, not %d..%d", Out.Version, OldestVersion, Version);
    }
    SerializeItems(Reader, Out);
    // SerializeItems marks an excessive count by leaving one frame more than the cap and also sets
    // the reader's error. Testing the size first gives the precise reason; the other order would
    // report the record as cut short.
    if (Out.Frames.size() > static_cast<std::size_t>(MaxFrames))
    {
        return Printf("AGEN: frame count outside 0..%d", MaxFrames);
    }
    if (Reader.IsError())
    {
        return "AGEN: cut short";
    }
    // Bytes left over mean that the data does not match the layout of its version, even though
    // every item could be read.
    if (!Reader.AtEnd())
    {
        return Printf("AGEN: %lld bytes after the last item", static_cast<long long>(Reader.BytesLeft()));
    }
    if (Out.AgentKind > MaxKind)
    {
        return Printf("AGEN: agent kind %u, above %u", Out.AgentKind, MaxKind);
    }
    // The negated comparison also rejects NaN, for which every comparison is false; the second
    // test rejects infinity.
    if (!(Out.MovementSpeedCmPerSec > 0.0f) || !std::isfinite(Out.MovementSpeedCmPerSec))
    {
        return Printf("AGEN: movement speed %g, not a finite speed above 0",
                      static_cast<double>(Out.MovementSpeedCmPerSec));
    }
    if (const char* const NonFinite = FindNonFinite(Out))
    {
        return Printf("AGEN: %s is not finite", NonFinite);
    }
    if (const char* const Overlong = FindOverlongString(Out))
    {
        return Printf("AGEN: %s is too long", Overlong);
    }
    // Unlike the faults above, an unknown phase does not refuse the record: it is reset to 0 and
    // the rest is kept.
    if (Out.KnockdownPhase > MaxKnockdownPhase)
    {
        Out.KnockdownPhase = 0;
    }
    return {};
}
