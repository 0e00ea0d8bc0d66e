#pragma once

#include "Core/Math/Color.h"
#include "Core/Strings/Name.h"
#include "Object/ObjectGlobals.h"

class UMaterial;
class UTexture;

enum EBlendMode : uint8
{
    BLEND_Opaque,
    BLEND_Masked,
    BLEND_Translucent,
    BLEND_Additive,
    BLEND_Modulate,
};

enum EMaterialShadingModel : uint8
{
    MSM_Unlit,
    MSM_DefaultLit,
};

// Something a mesh element is drawn with: a base material, or an instance of one that overrides
// some of its parameters. Parameters are named; which names exist, of which kind, and their
// defaults are fixed by the base material at the root of the parent chain.
class UMaterialInterface : public UObject
{
    DECLARE_CLASS(UMaterialInterface, UObject)

    // The base material at the root of the parent chain; null when a parent on the way is gone.
    virtual UMaterial* GetMaterial() const { return nullptr; }
    UMaterial* GetBaseMaterial() const { return GetMaterial(); }

    // The value the material is drawn with: the nearest override up the parent chain, else the
    // base material's default. False, leaving OutValue alone, when the base material has no
    // parameter of that name and kind. A texture parameter may hold null (the back end's white).
    virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
    virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;
    virtual bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const;

    // Taken from the base material; opaque, one-sided and lit without one.
    EBlendMode GetBlendMode() const;
    bool IsTwoSided() const;
    EMaterialShadingModel GetShadingModel() const;
};
