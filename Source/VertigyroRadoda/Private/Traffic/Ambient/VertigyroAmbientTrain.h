#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"

#include <array>
#include <vector>

class UProceduralMeshComponent;

inline constexpr int32 AmbientLocoType = 301;
inline constexpr int32 AmbientFirstCarType = 332;
inline constexpr int32 AmbientSecondCarType = 333;
// The most points the train's trail keeps.
inline constexpr int32 AmbientMaxTrailPoints = 16;

// The train of a locomotive and two cars on the rail tiles.
struct FVertigyroAmbientTrain
{
    uint8 bTrainActive = 0;
    uint8 bTrainCrashRequested = 0;
    uint8 bTrainCrashing = 0;
    uint8 bTrainOnFire = 0;
    FIntPoint TrainTile{-1, -1};
    FIntPoint TrainNextTile{-1, -1};
    FIntPoint TrainPrevTile{-1, -1};
    float TrainSpeed = 0.0f;
    float TrainCruiseSpeed = 0.0f;
    float TrainRespawnSeconds = 0.0f;
    int32 TrainMissionEventId = -1;
    float TrainFireSecondsLeft = 0.0f;
    float TrainCrashSeconds = 0.0f;
    float TrainSpinDegrees = 0.0f;
    FVector LocoLocation = FVector::ZeroVector;
    FVector LocoHeading{1.0, 0.0, 0.0};
    float SlopePitchDegrees = 0.0f;
    // Newest first, at most AmbientMaxTrailPoints.
    std::vector<FVector> Trail;
    // Not saved.
    UProceduralMeshComponent* LocoMesh = nullptr;
    std::array<UProceduralMeshComponent*, 2> CarMeshes{};
};
