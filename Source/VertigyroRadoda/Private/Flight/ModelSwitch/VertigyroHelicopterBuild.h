#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Flight/Model/VertigyroFlightTuning.h"
#include "Flight/ModelSwitch/HeliTweakTuning.h"
#include "OriginalData/Mesh/MeshTriangleBuffers.h"
#include "OriginalData/Mesh/VertigyroFlashingLight.h"

#include <string>
#include <vector>

struct FVertigyroHelicopterDefinition;

// GEO ids of the original tool objects and the separate tail rotor.
struct FVertigyroHelicopterGeoIds
{
    static constexpr int32 TailRotor = 0x083;
    static constexpr int32 Bucket = 0x07B;
    static constexpr int32 Harness = 0x16D;
    static constexpr int32 Cannon = 0x16E;
    static constexpr int32 Bracket = 0x16C;
};

// What a build takes from the pawn.
struct FVertigyroHelicopterBuildSettings
{
    std::string DataRoot;
    FHeliTweakScales TweakScales;
    float ModelUnitsPerCentimeter = 2621.44f;
    float ModelScale = 0.25f;
    bool bRenderModelBackfaces = true;
    bool bShowSeparateTailRotor = true;
    float OriginalUnitToCm = 6.25f;
};

// A candidate helicopter for one type, made in full before anything of the live craft changes and
// thrown away after the switch.
struct FVertigyroHelicopterBuild
{
    const FVertigyroHelicopterDefinition* Definition = nullptr;
    FVertigyroHelicopterTypeTuning HelicopterTuning;
    FVertigyroLandingTuning LandingTuning;
    FVertigyroRopeTuning RopeTuning;
    FVertigyroDamageTuning DamageTuning;
    bool bTuningLoaded = false;
    FMeshTriangleBuffers BodyMesh;
    FMeshTriangleBuffers MainRotorMesh;
    FMeshTriangleBuffers MainRotorDiscMesh;
    FMeshTriangleBuffers TailRotorMesh;
    FMeshTriangleBuffers TailRotorDiscMesh;
    FMeshTriangleBuffers BucketMesh;
    FMeshTriangleBuffers HarnessMesh;
    FMeshTriangleBuffers CannonMesh;
    FMeshTriangleBuffers BracketMesh;
    std::vector<FVertigyroFlashingLight> BodyLightPoints;
    bool bMainRotorBuilt = false;
    bool bTailRotorBuilt = false;
    bool bBucketBuilt = false;
    bool bHarnessBuilt = false;
    bool bCannonBuilt = false;
    bool bBracketBuilt = false;
    FVector TailRotorOffsetCm = FVector(0.0, 0.0, 0.0);
    // In the order of the build's steps.
    std::vector<std::string> Errors;

    std::string JoinErrors() const;
};

// A buffer counts as a mesh from one triangle on.
inline bool HasMeshTriangle(const FMeshTriangleBuffers& Buffers)
{
    return Buffers.Triangles.size() >= 3;
}

// Reads the type's tuning and builds its meshes from one load of the mesh library; every failure
// adds its message to OutBuild.Errors and the build goes on where it can.
void BuildHelicopterCandidate(int32 TypeIndex, const FVertigyroHelicopterBuildSettings& Settings,
                              FVertigyroHelicopterBuild& OutBuild);
