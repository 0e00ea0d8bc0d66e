#pragma once

#include "City/Mesh/CityMeshBuffer.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"

#include <vector>

struct FColor;
struct FQuorlMeshObject;

// The pylons 87 to 90 stand lower than they were modelled: every stored vertex above 32.0 units
// comes down by 32.0.
inline constexpr int32 FirstLoweredPylonId = 87;
inline constexpr int32 LastLoweredPylonId = 90;
FQuorlMeshObject MakeLoweredPylon(const FQuorlMeshObject& Object);

// One wire stub of a pylon, relative to its placement point.
struct FCityWireStub
{
    // 1, 2, 4 or 8 as in the power-line connection mask.
    uint8 Direction = 0;
    // The end nearer to the pylon's axis; the wire hangs here.
    FVector Near = FVector(0.0, 0.0, 0.0);
    FVector Far = FVector(0.0, 0.0, 0.0);
    FLinearColor Color = FLinearColor::White;
};

// Every two-corner face of the pylon, of any kind, as a stub. Palette may be null.
std::vector<FCityWireStub> CollectWireStubs(const FQuorlMeshObject& Pylon, const std::vector<FColor>* Palette,
                                            float UnitsPerCentimeter, float ObjectScale,
                                            const FLinearColor& FallbackColor);

// Segments of a wire of Length on tiles of TileSize: about one per 1/24 tile, 16 to 48.
int32 GetWireSegmentCount(double Length, float TileSize);
// How far the middle of a wire hangs below the straight line.
double GetWireSag(double Length, float TileSize);

// A sagging wire from Start to End as ribbons of width 5; adds the ribbons' triangles.
void AppendPowerLineWire(FCityMeshBuffer& Section, const FVector& Start, const FVector& End, float TileSize,
                         const FLinearColor& Color, int32& InOutTotalTriangles);
