/*
 * Supplies what materials share: parameter lookups that find nothing unless a subclass overrides
 * them, and state queries answered by the base material. An instance has no blend mode, sidedness
 * or shading model of its own here.
 */
#include "Render/Materials/MaterialInterface.h"

#include "Render/Materials/Material.h"

IMPLEMENT_CLASS(UMaterialInterface);

bool UMaterialInterface::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    (void)ParameterName;
    (void)OutValue;
    // OutValue stays untouched, so a caller's preset value survives.
    return false;
}

bool UMaterialInterface::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
    (void)ParameterName;
    (void)OutValue;
    return false;
}

bool UMaterialInterface::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
    (void)ParameterName;
    (void)OutValue;
    return false;
}

EBlendMode UMaterialInterface::GetBlendMode() const
{
    // Null for an instance whose parent is gone; it then reads as opaque, one-sided and default
    // lit.
    const UMaterial* const Base = GetMaterial();
    return Base ? Base->BlendMode : BLEND_Opaque;
}

bool UMaterialInterface::IsTwoSided() const
{
    const UMaterial* const Base = GetMaterial();
    return Base && Base->TwoSided;
}

EMaterialShadingModel UMaterialInterface::GetShadingModel() const
{
    const UMaterial* const Base = GetMaterial();
    return Base ? Base->ShadingModel : MSM_DefaultLit;
}
