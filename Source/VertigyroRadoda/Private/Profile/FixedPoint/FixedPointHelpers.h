#pragma once

#include "Profile/FixedPoint/FlightFixedPoint.h"

#include "Core/Math/IntVector.h"
#include "Core/Math/Vector.h"

// Fixed-point helpers shared with the tools, the missions and the city's particle effects, in the
// flight model's 16.16 format and original units.

// maximum(A - maximum(B, 0), 0).
int32 SubtractClamped(int32 Value, int32 Amount);

// Value + Add (Value alone when Add < 0), at most maximum(Cap, 0); a result below 1 becomes 0.
int32 AddCapped(int32 Value, int32 Cap, int32 Add);

// The low 8 bits are below 10: a water class of the city's tile class map.
bool IsTileCodeBelowTen(int32 TileCode);

bool CanBucketFill(bool bEnabled, int32 BucketHeight, int32 GroundHeight, int32 TileCode);

// The vector normalised (a squared length below 1e-8 gives the zero vector, exactly 1 is kept),
// each component rounded to 16.16.
FIntVector ToFixedUnitVector(const FVector& Vector);

// The 16.16 components in single precision, normalised (the zero vector for a shorter one).
FVector FixedVectorToUnit(const FIntVector& Fixed);

// Scales Vector to 16.16 unit length and gives its rounded length; the zero vector and length 0
// when the length rounds to 0.
void NormalizeFixedVector(FIntVector& Vector, int32& OutLength);

// A value swinging between 0 and a limit by 0.1 a call, used by the fire trucks' hose spray.
struct FVertigyroVerticalOscillation
{
    int32 Value = 0;
    int32 Step = 0;
};

struct FVertigyroOscillationSpray
{
    FIntVector Direction; // unit, the zero vector when the spray has no length
    int32 Speed = 0;
    int32 Value = 0;
};

FVertigyroOscillationSpray StepVerticalOscillation(FVertigyroVerticalOscillation& State, int32 Limit, int32 DirectionX,
                                                   int32 DirectionY, int32 Fraction, int32 Base);

// A water particle of the cannon or the bucket in original units: a unit direction, a speed in
// units per second and a life in seconds.
struct FVertigyroWaterParticle
{
    FIntVector Direction;
    int32 Speed = 0;
    int32 Life = 0;
};

struct FVertigyroWaterStreamStep
{
    FIntVector Displacement;
    bool bAlive = false;
};

// One fixed step of DeltaSeconds (16.16): drag of 1 % (light) or 2 % a call, gravity of 40.0 units
// per second squared, then the move along the new direction.
FVertigyroWaterStreamStep StepWaterStream(FVertigyroWaterParticle& Particle, bool bLightDrag, int32 DeltaSeconds);

// What a water particle's landing does to the fire simulation.
struct FVertigyroFireWaterHit
{
    bool bDouse = false;
    int32 Strength = 0; // 16.16
    uint8 BurstKind = 0;
    uint8 SoundSlot = 0;

    bool operator==(const FVertigyroFireWaterHit&) const = default;
};

FVertigyroFireWaterHit MakeFireWaterHit(bool bQuarterStrength, int32 Strength, bool bLandedOnWater);
