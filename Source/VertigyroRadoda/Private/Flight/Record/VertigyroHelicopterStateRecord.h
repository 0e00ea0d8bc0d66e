#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Flight/Model/VertigyroFlightState.h"
#include "Flight/Rope/VertigyroWinchState.h"
#include "Flight/Tools/VertigyroSpotlightTarget.h"

#include <array>
#include <string>
#include <vector>

class FArchive;

// The helicopter's live state as a saved game keeps it: the 'HELI' record (magic 0x48454C49, read
// "ILEH" in the file, version 1), with the effects, tear-gas and weapon records nested in it.
namespace VertigyroHelicopterRecord
{
inline constexpr int32 Magic = 0x48454C49;
inline constexpr int32 Version = 1;
// Checked before a byte is read.
inline constexpr int64 MaxBytes = 1024 * 1024;
inline constexpr int32 MaxPassengers = 16;
inline constexpr int32 MegaphoneCursorCount = 5;
inline constexpr int32 MaxRopePoints = 20;
inline constexpr int32 MinRopeStep = 3;
inline constexpr int32 MaxRopeStep = 19;
inline constexpr int32 CameraModeCount = 4;
} // namespace VertigyroHelicopterRecord

struct FVertigyroHelicopterPassengerRecord
{
    int32 EventId = -1;
    uint8 Kind = 0;
    int32 HeadImageIndex = 0;
    int32 PortraitState = 1;
    // The text FName writes for the person; it becomes a name only once the record is accepted.
    std::string PersonName;
};

// Every value the record carries, in one place. The pawn fills it before writing and before
// reading, so what the record does not carry (the flight events, the winch's sub-step counter)
// passes through a restore untouched.
struct FVertigyroHelicopterStateRecord
{
    FTransform ActorTransform;
    // Less its events.
    FVertigyroFlightState Flight;
    FVector FlightVelocityCmPerSec = FVector::ZeroVector;
    float ModelPitchDeg = 0.0f;
    float ModelRollDeg = 0.0f;
    float CurrentFuelGallons = 0.0f;
    float CurrentDamage = 0.0f;
    bool bEngineRunning = false;
    float EngineStartTimer = 0.0f;
    float EngineShutdownTimer = 0.0f;

    uint8 CameraMode = 0;
    float CameraYawOffsetDeg = 0.0f;
    float CameraPitchOffsetDeg = 0.0f;
    float CameraZoomAlpha = 0.0f;
    float CameraGroundLiftCm = 0.0f;
    float CameraPullInFraction = 1.0f;
    // Pitch and yaw of the avoidance; the roll travels as 0.
    FRotator CameraAvoidance = FRotator::ZeroRotator;
    FRotator CockpitAttitude = FRotator::ZeroRotator;
    bool bCockpitAttitudeInitialized = false;
    std::array<float, VertigyroHelicopterRecord::CameraModeCount> CameraPanOffsetCm = {};
    float RopeZoomAlpha = 0.0f;
    float SmoothedCameraArmLengthCm = 0.0f;
    FVector SmoothedCameraTargetOffset = FVector::ZeroVector;
    FRotator SmoothedCameraRotation = FRotator::ZeroRotator;
    bool bCameraViewInitialized = false;

    bool bIsLanded = false;
    float GroundClearanceCm = 0.0f;
    float ForwardObstacleDistanceCm = 0.0f;
    bool bCheckupArmed = false;
    bool bCheckupOpenedThisLanding = false;

    uint8 SelectedTool = 0;
    uint8 SelectedMegaphoneMessage = 0;
    float ToolCooldownSeconds = 0.0f;
    int32 CareerEquipmentMask = 0;
    int32 CareerTearGasRounds = 0;
    std::vector<int32> MegaphoneVoiceCursors;
    bool bWaterCannonInstalled = false;
    float BucketWaterFraction = 0.0f;
    int32 BucketWaterPounds = 0;

    bool bRopeDeployed = false;
    bool bHarnessOnHook = false;
    bool bPersonOnHarness = false;
    FVertigyroWinchState Winch;
    int32 RopeStep = FVertigyroWinchState::RaisedStep;
    bool bRopeInitialised = false;
    std::vector<FVector> RopePoints;
    FVector PreviousAnchor = FVector::ZeroVector;
    FVector PreviousRopeEnd = FVector::ZeroVector;
    FVector PreviousRopeEndDirection = FVector(0.0, 0.0, -1.0);

    int32 SpotAimPitch = 0;
    int32 SpotAimYaw = 0;
    int32 SpotDistance = 0;
    bool bSpotlightTargetFrozen = false;
    // Less the actor hit, which is not saved.
    FVertigyroSpotlightTarget SpotlightTarget;
    bool bSearchLightVisible = false;

    std::vector<uint8> EffectsRecord;
    std::vector<uint8> TearGasRecord;
    std::vector<uint8> WeaponsRecord;
    std::vector<FVertigyroHelicopterPassengerRecord> Passengers;
};

// Writes the record, or reads it over what Record holds. A read stops at a wrong magic or version
// and at a passenger count outside 0..16, answering why; a short read leaves the archive in error.
std::string SerializeHelicopterStateRecord(FArchive& Ar, FVertigyroHelicopterStateRecord& Record);

// Empty when every value read may stand in the pawn, else the first that may not. The nested
// records are their owners' to check.
std::string CheckHelicopterStateRecord(const FVertigyroHelicopterStateRecord& Record);
