/*
 * Reads and writes collection parameters for callers that hold only some object of a world. Each
 * call goes from the object to its world, from there to that world's instance of the collection,
 * and forwards to the instance. No state is kept here, so the lookup is repeated on every call.
 */
#include "Render/Materials/KismetMaterialLibrary.h"

#include "Render/Materials/MaterialParameterCollectionInstance.h"

namespace
{
// Only the context object is tested here. A null world or collection is passed on to
// GetParameterCollectionInstance, and callers must test the result before using it.
UMaterialParameterCollectionInstance* FindInstance(const UObject* WorldContextObject,
                                                   const UMaterialParameterCollection* Collection)
{
    return WorldContextObject ? GetParameterCollectionInstance(WorldContextObject->GetWorld(), Collection) : nullptr;
}
} // namespace

void UKismetMaterialLibrary::SetScalarParameterValue(const UObject* WorldContextObject,
                                                     UMaterialParameterCollection* Collection, FName ParameterName,
                                                     float ParameterValue)
{
    if (UMaterialParameterCollectionInstance* const Instance = FindInstance(WorldContextObject, Collection))
    {
        Instance->SetScalarParameterValue(ParameterName, ParameterValue);
    }
}

void UKismetMaterialLibrary::SetVectorParameterValue(const UObject* WorldContextObject,
                                                     UMaterialParameterCollection* Collection, FName ParameterName,
                                                     const FLinearColor& ParameterValue)
{
    if (UMaterialParameterCollectionInstance* const Instance = FindInstance(WorldContextObject, Collection))
    {
        Instance->SetVectorParameterValue(ParameterName, ParameterValue);
    }
}

float UKismetMaterialLibrary::GetScalarParameterValue(const UObject* WorldContextObject,
                                                      UMaterialParameterCollection* Collection, FName ParameterName)
{
    // Set before the lookup because it is also the answer when no instance is found. The caller
    // gets no success flag, so a missing parameter looks the same as one whose value is 0.
    float Value = 0.0f;
    if (const UMaterialParameterCollectionInstance* const Instance = FindInstance(WorldContextObject, Collection))
    {
        Instance->GetScalarParameterValue(ParameterName, Value);
    }
    return Value;
}

FLinearColor UKismetMaterialLibrary::GetVectorParameterValue(const UObject* WorldContextObject,
                                                             UMaterialParameterCollection* Collection,
                                                             FName ParameterName)
{
    // The fallback, with the same ambiguity: a result of black may be a stored value or a failed
    // lookup.
    FLinearColor Value = FLinearColor::Black;
    if (const UMaterialParameterCollectionInstance* const Instance = FindInstance(WorldContextObject, Collection))
    {
        Instance->GetVectorParameterValue(ParameterName, Value);
    }
    return Value;
}
