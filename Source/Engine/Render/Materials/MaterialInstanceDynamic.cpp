/*
 * Creates material instances at run time and opens the protected override functions of the base
 * class to callers. The setters pass straight through and drop the success flag, while the K2
 * getters load a fallback and let the lookup replace it. Overrides are checked against the base
 * material, so Create attaches the parent before handing the instance out.
 */
#include "Render/Materials/MaterialInstanceDynamic.h"

#include "Render/Texture/Texture.h"

IMPLEMENT_CLASS(UMaterialInstanceDynamic);

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter,
                                                           FName Name)
{
    if (!IsValid(ParentMaterial))
    {
        return nullptr;
    }
    UMaterialInstanceDynamic* const Instance =
        NewObject<UMaterialInstanceDynamic>(InOuter, Name.IsNone() ? std::string() : Name.ToString(), RF_Transient);
    if (Instance)
    {
        Instance->SetParentInternal(ParentMaterial);
    }
    return Instance;
}

void UMaterialInstanceDynamic::SetScalarParameterValue(FName ParameterName, float Value)
{
    SetScalarOverride(ParameterName, Value);
}

void UMaterialInstanceDynamic::SetVectorParameterValue(FName ParameterName, const FLinearColor& Value)
{
    SetVectorOverride(ParameterName, Value);
}

void UMaterialInstanceDynamic::SetTextureParameterValue(FName ParameterName, UTexture* Value)
{
    SetTextureOverride(ParameterName, Value);
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName ParameterName) const
{
    // The lookup leaves this untouched when it fails, which makes it the value returned for an
    // undeclared parameter.
    float Value = 0.0f;
    GetScalarParameterValue(ParameterName, Value);
    return Value;
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName ParameterName) const
{
    FLinearColor Value = FLinearColor::Black;
    GetVectorParameterValue(ParameterName, Value);
    return Value;
}

UTexture* UMaterialInstanceDynamic::K2_GetTextureParameterValue(FName ParameterName) const
{
    UTexture* Value = nullptr;
    GetTextureParameterValue(ParameterName, Value);
    return Value;
}

void UMaterialInstanceDynamic::ClearParameterValues()
{
    ClearOverrides();
}

void UMaterialInstanceDynamic::CopyParameterOverrides(const UMaterialInstance* Source)
{
    // Copying from itself has to stop here, because the clear below would empty the very lists
    // about to be read. A null source also leaves the current overrides in place.
    if (!Source || Source == this)
    {
        return;
    }
    ClearOverrides();
    // Goes through the checked setters instead of assigning the vectors, so names this base lacks
    // are dropped. If the source overrides two names and this base declares one, one override
    // results.
    for (const FScalarParameterValue& Value : Source->GetScalarParameterValues())
    {
        SetScalarOverride(Value.ParameterName, Value.ParameterValue);
    }
    for (const FVectorParameterValue& Value : Source->GetVectorParameterValues())
    {
        SetVectorOverride(Value.ParameterName, Value.ParameterValue);
    }
    for (const FTextureParameterValue& Value : Source->GetTextureParameterValues())
    {
        // A source texture that is gone arrives as null and is stored as a null override, which
        // still hides the parent's texture.
        SetTextureOverride(Value.ParameterName, Value.ParameterValue.Get());
    }
}
