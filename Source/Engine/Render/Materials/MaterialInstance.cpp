/*
 * Resolves the parameters of a material that overrides some of its parent's values. A read first
 * checks that the base material declares the name, then looks in this instance's own list, then
 * asks the parent, which may be another instance doing the same. Writes make the same check before
 * they store anything. Both therefore depend on a living parent chain, and a parent has to be set
 * before any override is accepted.
 */
#include "Render/Materials/MaterialInstance.h"

#include "Render/Materials/Material.h"
#include "Render/Texture/Texture.h"

IMPLEMENT_CLASS(UMaterialInstance);

namespace
{
template <typename TValue> const TValue* FindOverride(const std::vector<TValue>& Values, FName ParameterName)
{
    for (const TValue& Value : Values)
    {
        if (Value.ParameterName == ParameterName)
        {
            return &Value;
        }
    }
    return nullptr;
}

// The reference is good only until the next addition, since emplace_back may move the elements.
// Setting a name again reuses its entry, so names stay unique and keep their order.
template <typename TValue> TValue& FindOrAddOverride(std::vector<TValue>& Values, FName ParameterName)
{
    for (TValue& Value : Values)
    {
        if (Value.ParameterName == ParameterName)
        {
            return Value;
        }
    }
    TValue& Added = Values.emplace_back();
    Added.ParameterName = ParameterName;
    return Added;
}
} // namespace

// Climbs the parents by recursion until a UMaterial returns itself. It ends because
// SetParentInternal refuses cycles; a lost parent at any level gives null.
UMaterial* UMaterialInstance::GetMaterial() const
{
    const UMaterialInterface* const ParentMaterial = Parent.Get();
    return ParentMaterial ? ParentMaterial->GetMaterial() : nullptr;
}

bool UMaterialInstance::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    const UMaterial* const Base = GetMaterial();
    // Tested before the overrides because a change of parent keeps them: an override the new base
    // does not declare stays stored but is not returned.
    if (!Base || !Base->FindScalarParameter(ParameterName))
    {
        return false;
    }
    if (const FScalarParameterValue* const Override = FindOverride(ScalarParameterValues, ParameterName))
    {
        OutValue = Override->ParameterValue;
        return true;
    }
    // The parent cannot be null here, as GetMaterial has just reached the base through it. The
    // nearest override wins: with a base default of 1, a parent override of 2 and none here, the
    // result is 2.
    return Parent.Get()->GetScalarParameterValue(ParameterName, OutValue);
}

bool UMaterialInstance::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
    const UMaterial* const Base = GetMaterial();
    if (!Base || !Base->FindVectorParameter(ParameterName))
    {
        return false;
    }
    if (const FVectorParameterValue* const Override = FindOverride(VectorParameterValues, ParameterName))
    {
        OutValue = Override->ParameterValue;
        return true;
    }
    return Parent.Get()->GetVectorParameterValue(ParameterName, OutValue);
}

bool UMaterialInstance::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
    const UMaterial* const Base = GetMaterial();
    if (!Base || !Base->FindTextureParameter(ParameterName))
    {
        return false;
    }
    if (const FTextureParameterValue* const Override = FindOverride(TextureParameterValues, ParameterName))
    {
        // An override holding a null or lost texture still counts, so it hides the parent's
        // texture and returns true.
        OutValue = Override->ParameterValue.Get();
        return true;
    }
    return Parent.Get()->GetTextureParameterValue(ParameterName, OutValue);
}

void UMaterialInstance::SetParentInternal(UMaterialInterface* NewParent)
{
    // Walks from the new parent up to the base, looking for this instance. If B already has parent
    // A, giving A the parent B visits B, then A, and returns with A's old parent kept.
    for (const UMaterialInterface* Ancestor = NewParent; Ancestor;)
    {
        if (Ancestor == this)
        {
            return;
        }
        const UMaterialInstance* const Instance = Cast<const UMaterialInstance>(Ancestor);
        Ancestor = Instance ? Instance->GetParent() : nullptr;
    }
    // A null NewParent skips the loop and clears the parent.
    Parent = NewParent;
}

bool UMaterialInstance::SetScalarOverride(FName ParameterName, float Value)
{
    const UMaterial* const Base = GetMaterial();
    if (!Base || !Base->FindScalarParameter(ParameterName))
    {
        return false;
    }
    FindOrAddOverride(ScalarParameterValues, ParameterName).ParameterValue = Value;
    return true;
}

bool UMaterialInstance::SetVectorOverride(FName ParameterName, const FLinearColor& Value)
{
    const UMaterial* const Base = GetMaterial();
    if (!Base || !Base->FindVectorParameter(ParameterName))
    {
        return false;
    }
    FindOrAddOverride(VectorParameterValues, ParameterName).ParameterValue = Value;
    return true;
}

bool UMaterialInstance::SetTextureOverride(FName ParameterName, UTexture* Value)
{
    const UMaterial* const Base = GetMaterial();
    if (!Base || !Base->FindTextureParameter(ParameterName))
    {
        return false;
    }
    FindOrAddOverride(TextureParameterValues, ParameterName).ParameterValue = Value;
    return true;
}

// The parent is kept, so reads fall through to it afterwards.
void UMaterialInstance::ClearOverrides()
{
    ScalarParameterValues.clear();
    VectorParameterValues.clear();
    TextureParameterValues.clear();
}
