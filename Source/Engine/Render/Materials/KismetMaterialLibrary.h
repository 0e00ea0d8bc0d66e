#pragma once

#include "Core/Math/Color.h"
#include "Core/Strings/Name.h"

class UObject;
class UMaterialParameterCollection;

// Collection parameters reached through any object of a world, as game code writes them.
class UKismetMaterialLibrary
{
public:
    // Nothing happens without a world, a collection or such a parameter.
    static void SetScalarParameterValue(const UObject* WorldContextObject, UMaterialParameterCollection* Collection,
                                        FName ParameterName, float ParameterValue);
    static void SetVectorParameterValue(const UObject* WorldContextObject, UMaterialParameterCollection* Collection,
                                        FName ParameterName, const FLinearColor& ParameterValue);
    // 0 or black when there is no world, collection or parameter.
    static float GetScalarParameterValue(const UObject* WorldContextObject, UMaterialParameterCollection* Collection,
                                         FName ParameterName);
    static FLinearColor GetVectorParameterValue(const UObject* WorldContextObject,
                                                UMaterialParameterCollection* Collection, FName ParameterName);
};
