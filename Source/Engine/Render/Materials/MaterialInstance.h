#pragma once

#include "Object/WeakObjectPtr.h"
#include "Render/Materials/MaterialInterface.h"

#include <vector>

struct FScalarParameterValue
{
    FName ParameterName;
    float ParameterValue = 0.0f;
};

struct FVectorParameterValue
{
    FName ParameterName;
    FLinearColor ParameterValue = FLinearColor::Black;
};

struct FTextureParameterValue
{
    FName ParameterName;
    TWeakObjectPtr<UTexture> ParameterValue;
};

// A material drawn as its parent with some parameters overridden. Only names the base material
// declares can be overridden; the parent is held weakly, so an instance whose parent is gone has
// no base material and reads no parameters.
class UMaterialInstance : public UMaterialInterface
{
    DECLARE_CLASS(UMaterialInstance, UMaterialInterface)

    UMaterialInterface* GetParent() const { return Parent.Get(); }

    UMaterial* GetMaterial() const override;
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
    bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const override;

    // The overrides of this instance alone, in the order they were first set.
    const std::vector<FScalarParameterValue>& GetScalarParameterValues() const { return ScalarParameterValues; }
    const std::vector<FVectorParameterValue>& GetVectorParameterValues() const { return VectorParameterValues; }
    const std::vector<FTextureParameterValue>& GetTextureParameterValues() const { return TextureParameterValues; }

protected:
    // An instance may not become its own ancestor; such a parent is refused.
    void SetParentInternal(UMaterialInterface* NewParent);
    // False, storing nothing, when the base material lacks the parameter.
    bool SetScalarOverride(FName ParameterName, float Value);
    bool SetVectorOverride(FName ParameterName, const FLinearColor& Value);
    bool SetTextureOverride(FName ParameterName, UTexture* Value);
    void ClearOverrides();

    TWeakObjectPtr<UMaterialInterface> Parent;
    std::vector<FScalarParameterValue> ScalarParameterValues;
    std::vector<FVectorParameterValue> VectorParameterValues;
    std::vector<FTextureParameterValue> TextureParameterValues;
};
