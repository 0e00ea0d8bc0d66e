#pragma once

#include "Core/CoreTypes.h"

#include <vector>

class AUrbanexCityActor;
class UMaterialInterface;
class UTexture;
struct FCityWaterSectionBuffer;

// The water surface of the city and its ring: one procedural section on the terrain component
// whose material animates waves and texture frames, the shore factor of every vertex in its
// vertex colour so the waves fade out towards land.

inline constexpr float DefaultWaterTextureFramesPerSecond = 4.0f;
inline constexpr float MaxWaterTextureFramesPerSecond = 120.0f;

// 4 for a value that is not finite, else the value clamped to 0..120.
float ClampWaterTextureFramesPerSecond(float FramesPerSecond);

// The water buffer as the next section of the city's terrain component (SectionCounter moves on
// by one), with collision when the city's terrain has it. Its colours become the shore weights.
// The material is a water instance textured with the low terrain atlas (the prebuilt TerrainLow's
// texture when there is one, else LowTerrainTexture); without a water material or a texture,
// TerrainLow, else the city's vertex-colour material. Nothing for a buffer without vertices.
void CreateWaterSection(int32& SectionCounter, AUrbanexCityActor& City, FCityWaterSectionBuffer& Water,
                        UMaterialInterface* PrebuiltTerrainLow, UTexture* LowTerrainTexture);
