#pragma once

#include "City/Mesh/CityMeshBuffer.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"

#include <array>

// The hangar's shed as mesh data: a square floor plan with a gabled roof whose ridge runs through
// the door, on the +x side. All sizes follow the tile size T, in the hangar's own centimetres
// (z up from the ground). Every face is double-sided and textures repeat every 170 cm.

enum class EHangarShellSection : int32
{
    Walls = 0,
    Roof = 1,
    Floor = 2,
    // The amber stripe over the door; never skinned and without collision.
    Stripe = 3,
};
inline constexpr int32 HangarShellSectionCount = 4;
// The sections that a cell of the original texture sheet may skin, in section order.
inline constexpr int32 HangarSkinnedSectionCount = 3;
inline constexpr std::array<int32, HangarSkinnedSectionCount> HangarSkinCells = {23, 52, 61};

using FHangarShellBuffers = std::array<FCityMeshBuffer, HangarShellSectionCount>;

struct FHangarShellDimensions
{
    // Half the side of the floor plan.
    double HalfSide = 0.0;
    double WallHeight = 0.0;
    double RidgeHeight = 0.0;
    double HalfDoorWidth = 0.0;
    double DoorHeight = 0.0;
    // The stripe over the door.
    double StripeBottom = 0.0;
    double StripeTop = 0.0;
    // Texture coordinates: the wall length, the two door jambs and a roof slope's length in repeats.
    double WallU = 0.0;
    double LeftJambU = 0.0;
    double RightJambU = 0.0;
    double SlopeV = 0.0;
    // v of height z on the walls and gables is 1 - z / VHeight.
    double VHeight = 1.0;
};

FHangarShellDimensions MakeHangarShellDimensions(float TileSizeCm);

// The twelve faces, each section's buffer emptied first. Sections 0 to 2 are white, the stripe
// amber.
void BuildHangarShellBuffers(const FHangarShellDimensions& Shell, FHangarShellBuffers& OutBuffers);

// The colour of a section shown without its skin.
FLinearColor GetHangarFlatColor(EHangarShellSection Section);

// The entry trigger: a box filling most of the inside, pulled back from the door so the pilot put
// outside stands clear of it.
struct FHangarTriggerBox
{
    FVector Extent;
    FVector RelativeLocation;
};
FHangarTriggerBox MakeHangarTriggerBox(const FHangarShellDimensions& Shell, float TileSizeCm);
