#pragma once

#include "City/Effects/OriginalEffectBursts.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <span>

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UObject;
class USceneComponent;
class UTexture2D;
struct FColor;

// The view an effect component draws its bursts for: seen from Location with the first player's
// camera rotation, or looking from Location at the component without a camera; the cards land in
// the component's own space.
FEffectBurstView MakeEffectCardView(const USceneComponent& Component, const FVector& Location);

// Whether cards drawn for one view stand where they would be drawn for the other.
bool IsSameEffectView(const FEffectBurstView& A, const FEffectBurstView& B);

// The first player's camera location, or the component's own without a camera.
FVector GetEffectViewLocation(const USceneComponent& Component);

// The original's 20 Hz effect clock: round(time x 40 - 0.5) >> 1 in single precision, ties to even.
int32 GetEffectTick20(double TimeSeconds);

// A dynamic instance of Material (null when Material is) whose "Texture" is the atlas.
UMaterialInstanceDynamic* MakeEffectAtlasMaterial(UMaterialInterface* Material, UObject* Outer, UTexture2D* Atlas);
