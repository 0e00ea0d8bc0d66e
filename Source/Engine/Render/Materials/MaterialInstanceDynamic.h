#pragma once

#include "Render/Materials/MaterialInstance.h"

// A material instance made and changed at run time. Setting a parameter the base material does
// not declare does nothing, as it would have no effect on drawing.
class UMaterialInstanceDynamic : public UMaterialInstance
{
    DECLARE_CLASS(UMaterialInstanceDynamic, UMaterialInstance)

    // Null without a parent. Outer null: owned by nobody, the caller destroys it. Name none: a
    // unique name from the class.
    static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter,
                                            FName Name = NAME_None);

    void SetScalarParameterValue(FName ParameterName, float Value);
    void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value);
    void SetTextureParameterValue(FName ParameterName, UTexture* Value);

    // The value drawn with, or 0 / black / null when the base material has no such parameter.
    float K2_GetScalarParameterValue(FName ParameterName) const;
    FLinearColor K2_GetVectorParameterValue(FName ParameterName) const;
    UTexture* K2_GetTextureParameterValue(FName ParameterName) const;

    // Drops every override, so the parent's values show through again.
    void ClearParameterValues();
    // Takes over the overrides of another instance (those the base material declares).
    void CopyParameterOverrides(const UMaterialInstance* Source);
};
