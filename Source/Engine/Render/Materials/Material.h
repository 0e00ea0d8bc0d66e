#pragma once

#include "Object/WeakObjectPtr.h"
#include "Render/Materials/MaterialInterface.h"

#include <string>
#include <vector>

struct FMaterialScalarParameter
{
    FName Name;
    float DefaultValue = 0.0f;
};

struct FMaterialVectorParameter
{
    FName Name;
    FLinearColor DefaultValue = FLinearColor::Black;
};

struct FMaterialTextureParameter
{
    FName Name;
    TWeakObjectPtr<UTexture> DefaultValue;
};

// A base material: one of the engine's built-in shading programs with its fixed state and its
// named parameters. Materials are not authored here; the built-in ones are registered under
// their asset paths and found with LoadObject.
class UMaterial : public UMaterialInterface
{
    DECLARE_CLASS(UMaterial, UMaterialInterface)

    // The built-in program that draws it ("LitVertexColor" ...); back ends key their shaders by it.
    std::string ShaderName;
    EMaterialShadingModel ShadingModel = MSM_DefaultLit;
    EBlendMode BlendMode = BLEND_Opaque;
    bool TwoSided = false;
    // Masked materials drop texels whose alpha is below this.
    float OpacityMaskClipValue = 0.3333f;

    std::vector<FMaterialScalarParameter> ScalarParameters;
    std::vector<FMaterialVectorParameter> VectorParameters;
    std::vector<FMaterialTextureParameter> TextureParameters;

    // Null when the material has no parameter of that name (names ignore case).
    const FMaterialScalarParameter* FindScalarParameter(FName ParameterName) const;
    const FMaterialVectorParameter* FindVectorParameter(FName ParameterName) const;
    const FMaterialTextureParameter* FindTextureParameter(FName ParameterName) const;

    UMaterial* GetMaterial() const override { return const_cast<UMaterial*>(this); }
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
    bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const override;

    // What a back end draws an element without a material with.
    static UMaterial* GetDefaultMaterial();
};
