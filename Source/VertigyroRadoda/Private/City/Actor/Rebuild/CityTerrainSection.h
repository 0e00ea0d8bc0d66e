#pragma once

#include "Core/CoreTypes.h"

class AUrbanexCityActor;
class UMaterialInterface;
class UTexture;
struct FCityMeshBuffer;

// The buffer as the next section of the city's terrain component (SectionCounter moves on by
// one), with collision when the city's terrain has it. Its material: with detail noise, a terrain
// instance carrying the noise settings and the texture (RuntimeTexture, else the prebuilt
// material's own); otherwise the prebuilt material, else a lit-texture instance of
// RuntimeTexture, else the city's vertex-colour material. Nothing for a buffer without vertices.
void CreateTerrainSection(int32& SectionCounter, AUrbanexCityActor& City, const FCityMeshBuffer& Buffer,
                          UMaterialInterface* PrebuiltMaterial, UTexture* RuntimeTexture);
