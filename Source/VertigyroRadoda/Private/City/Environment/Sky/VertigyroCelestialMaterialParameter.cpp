/*
 * Sets one scalar on a mesh's first material, reading it back first so that repeated calls with
 * the same value write nothing.
 */
#include "City/Environment/Sky/VertigyroCelestialMaterialParameter.h"

#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/MeshComponent.h"

#include <cmath>

bool ApplyCelestialMaterialScalar(UMeshComponent* Target, const FName& Parameter, float Value)
{
    if (!Target)
    {
        return false;
    }
    UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Target->GetMaterial(0));
    if (!Material)
    {
        Material = Target->CreateDynamicMaterialInstance(0);
    }
    // The read both proves that the parameter exists and supplies the value to compare with.
    float Current = 0.0f;
    if (!Material || !Material->GetScalarParameterValue(Parameter, Current))
    {
        return false;
    }
    if (std::fabs(Current - Value) > 1e-8f)
    {
        Material->SetScalarParameterValue(Parameter, Value);
    }
    return true;
}
