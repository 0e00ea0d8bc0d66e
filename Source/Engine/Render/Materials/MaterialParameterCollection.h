#pragma once

#include "Core/Math/Color.h"
#include "Core/Strings/Name.h"
#include "Object/ObjectGlobals.h"

#include <vector>

struct FCollectionScalarParameter
{
    FName ParameterName;
    float DefaultValue = 0.0f;
};

struct FCollectionVectorParameter
{
    FName ParameterName;
    FLinearColor DefaultValue = FLinearColor::Black;
};

// A named block of parameters that every material can read, with one value set per world (see
// UMaterialParameterCollectionInstance). The collection itself holds only names and defaults.
class UMaterialParameterCollection : public UObject
{
    DECLARE_CLASS(UMaterialParameterCollection, UObject)

    std::vector<FCollectionScalarParameter> ScalarParameters;
    std::vector<FCollectionVectorParameter> VectorParameters;

    // Null when the collection has no parameter of that name (names ignore case).
    const FCollectionScalarParameter* GetScalarParameterByName(FName ParameterName) const;
    const FCollectionVectorParameter* GetVectorParameterByName(FName ParameterName) const;
};
