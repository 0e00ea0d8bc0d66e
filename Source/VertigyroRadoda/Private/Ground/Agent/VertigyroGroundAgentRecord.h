#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"

#include <array>
#include <string>
#include <vector>

class FArchive;

// One ground agent as a saved game keeps it: the 'AGEN' record (magic 0x4147454E, read "NEGA" in
// the file), nested in the traffic record. Version 5 is written; 1 to 5 are read.
namespace VertigyroGroundAgentRecord
{
inline constexpr int32 Magic = 0x4147454E;
inline constexpr int32 Version = 5;
inline constexpr int32 OldestVersion = 1;
// Checked before a byte is read.
inline constexpr int64 MaxBytes = 16 * 1024;
inline constexpr int32 MaxFrames = VertigyroBehavior::MaxFrames;
inline constexpr std::size_t MaxRootChars = 4096;
inline constexpr std::size_t MaxTextChars = 256;
inline constexpr uint8 MaxKind = 1;
inline constexpr uint8 MaxKnockdownPhase = 4;
} // namespace VertigyroGroundAgentRecord

// Every value the record carries, as the agent holds it. The defaults are what a version lacking a
// field reads; the knockdown fields a version before 5 lacks are left as the agent has them.
struct FVertigyroGroundAgentRecord
{
    int32 Version = VertigyroGroundAgentRecord::Version;
    uint8 AgentKind = 0;
    std::string MeshTableName;
    std::string OriginalGameRoot;
    float MovementSpeedCmPerSec = 0.0f;
    std::string PedestrianFigureName;
    int32 InitialPersonState = 0;
    int32 InitialBehaviorClass = 0;
    int32 InitialBehaviorAgitation = 0;
    int32 ForcedBehaviorProgram = -1;
    int32 MissionEventId = -1;
    FTransform ActorTransform;

    FVector MoveTarget = FVector::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
    FVector PendingDisplacement = FVector::ZeroVector;
    float FallSpeed = 0.0f;
    FVector SteerPoint = FVector::ZeroVector;
    FVector GuidanceOffset = FVector::ZeroVector;
    FVector HoldPoint = FVector::ZeroVector;
    bool bHasMoveTarget = false;
    float SpeedScale = 1.0f;
    float SteerSeconds = 0.0f;
    float GuidanceSeconds = 0.0f;
    float HoldSeconds = 0.0f;
    float SteerSpeedMultiplier = 1.0f;
    float GuidanceSpeedMultiplier = 1.0f;
    float AnimationClock = 0.0f;
    float AnimationPhase = 0.0f;
    int32 SpriteVariant = 0;
    int32 SpriteFrame = -1;
    int32 AgentReservedValue = 0;
    int32 RouteTargetNode = -1;
    int32 RoutePreviousNode = -1;
    int32 RouteFollowingNode = -1;
    bool bSnapToGround = true;
    bool bRobberRole = false;
    bool bPursuitVehicle = false;
    bool bPursuitTarget = false;
    bool bStopping = false;
    bool bStopped = false;
    int32 RoleEventId = -1;
    int32 SpotlightCounter = 0;
    uint8 RobberPhase = 0;
    float RobberWaitSeconds = 0.0f;
    float StopSpeedScale = 1.0f;
    float CopsNoticeSeconds = 0.0f;
    float HideSeconds = 0.0f;
    float FleeSeconds = 0.0f;
    bool bRobberReturned = false;
    int32 RobberReturnCode = 0;
    uint8 DoorSoundStep = 0;
    std::string CurrentClip;
    int32 ClipFrame = 0;
    float ClipClock = 0.0f;
    int32 HeadVariant = 0;
    int32 HeadImageIndex = 0;
    std::string DesiredClip;
    int32 ForcedHeadVariant = -1;
    int32 HomeTile[2] = {-1, -1};
    int32 PortraitState = 1;
    float BumpRadiusFactor = 3.0f;
    int32 BehaviorRunCount = 0;
    float BehaviorAccumulator = 0.0f;
    bool bBehaviorRunning = false;
    FVector StepVelocity = FVector::ZeroVector;
    float StepSeconds = 0.0f;
    int32 LastAppliedFacing = -1;

    std::vector<FVertigyroBehaviorFrame> Frames;
    std::array<int16, VertigyroBehavior::AttributeCount> Attributes{};
    uint16 Random = 0;
    std::string PersonClip;
    bool bPersonEnded = false;
    FVector SelectedLocation = FVector::ZeroVector;
    bool bHasSelection = false;
    bool bSelectionIsRopeEnd = false;
    int32 CurrentReaction = -1;
    int32 LastReactionValue = 0;
    int32 LastMegaphoneMessage = -1;

    // The text of each name: "None" for no actor. A name becomes an engine name only when the
    // record is applied, and only when the name table already knows it.
    std::string CarrierName = "None";
    std::string PostTargetName = "None";
    std::string ReactionSourceName = "None";
    std::string SelectedActorName = "None";

    bool bUnitReturned = false;
    bool bBoarding = false;
    bool bAboardAsPassenger = false;
    bool bCarried = false;
    bool bFollowing = false;
    bool bSpawnedForEvent = false;
    bool bMotionFrozen = false;
    bool bHeldAsBody = false;
    std::array<bool, 5> MissionFlags{};
    bool bHospitalPost = false;
    bool bPostActive = false;
    FVector PostCentre = FVector::ZeroVector;
    float PostRadiusCm = 0.0f;
    bool bFallTracked = false;
    bool bFallStartRecorded = false;
    float FallStartZ = 0.0f;
    float InjuryFallToleranceCm = 900.0f;
    int32 InjuryEventId = -1;

    uint8 KnockdownPhase = 0;
    FVector KnockdownVelocity = FVector::ZeroVector;
    float KnockdownTimer = 0.0f;
    FVector TumbleAxis{0.0, 1.0, 0.0};
    float TumbleAngle = 0.0f;
    float TumbleRate = 0.0f;
    float SettleAngle = 90.0f;
    bool bLandedInWater = false;
    bool bBehaviorWasRunning = false;
    bool bFrozenBeforeKnockdown = false;
    std::string SavedClip;
};

// Writes the record at its Version (the agent writes 5); nothing is written after the last item.
void WriteGroundAgentRecord(FArchive& Ar, FVertigyroGroundAgentRecord& Record);

// Reads and checks one whole record into Out before anything may use it: empty when it may stand
// in an agent, else the one reason it may not, naming the record and the check.
std::string ParseGroundAgentRecord(const std::vector<uint8>& Bytes, FVertigyroGroundAgentRecord& Out);
