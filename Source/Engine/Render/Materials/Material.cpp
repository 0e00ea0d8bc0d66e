/*
 * Answers parameter lookups for base materials, where the search that instances pass up their
 * parents ends. The typed Find methods share one linear search, and the Get methods turn a hit
 * into true with the declared default. Material instances also call the Find methods to decide
 * whether a name may be overridden at all.
 */
#include "Render/Materials/Material.h"

#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Texture/Texture.h"

IMPLEMENT_CLASS(UMaterial);

namespace
{
// Returns a pointer into the vector, so adding or removing parameters can leave it dangling. If a
// name is listed twice, the first entry wins.
template <typename TParameter>
const TParameter* FindByName(const std::vector<TParameter>& Parameters, FName ParameterName)
{
    for (const TParameter& Parameter : Parameters)
    {
        if (Parameter.Name == ParameterName)
        {
            return &Parameter;
        }
    }
    return nullptr;
}
} // namespace

const FMaterialScalarParameter* UMaterial::FindScalarParameter(FName ParameterName) const
{
    return FindByName(ScalarParameters, ParameterName);
}

const FMaterialVectorParameter* UMaterial::FindVectorParameter(FName ParameterName) const
{
    return FindByName(VectorParameters, ParameterName);
}

const FMaterialTextureParameter* UMaterial::FindTextureParameter(FName ParameterName) const
{
    return FindByName(TextureParameters, ParameterName);
}

bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    const FMaterialScalarParameter* const Parameter = FindScalarParameter(ParameterName);
    if (!Parameter)
    {
        // OutValue is left as it was, so a caller can load its own fallback before the call.
        return false;
    }
    OutValue = Parameter->DefaultValue;
    return true;
}

bool UMaterial::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
    const FMaterialVectorParameter* const Parameter = FindVectorParameter(ParameterName);
    if (!Parameter)
    {
        return false;
    }
    OutValue = Parameter->DefaultValue;
    return true;
}

bool UMaterial::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
    const FMaterialTextureParameter* const Parameter = FindTextureParameter(ParameterName);
    if (!Parameter)
    {
        return false;
    }
    // The result can be true with a null texture: the parameter is declared, but its weakly held
    // default is unset or gone.
    OutValue = Parameter->DefaultValue.Get();
    return true;
}

UMaterial* UMaterial::GetDefaultMaterial()
{
    return LoadObject<UMaterial>(nullptr, BuiltInAssetPaths::DefaultMaterial);
}
