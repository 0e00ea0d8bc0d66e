#pragma once

#include "Core/Strings/Name.h"

class UMeshComponent;

// Writes Value into the scalar Parameter of the element-0 material of Target (made a dynamic
// instance first when it is not one) when it differs by more than 1e-8. False, writing nothing,
// without a target, a material or the parameter.
bool ApplyCelestialMaterialScalar(UMeshComponent* Target, const FName& Parameter, float Value);
