/*
 * Finds a parameter by scanning the collection's scalar or vector array in order. The first match
 * wins if a name repeats, and the pointer returned aims into the array, so it must not outlive a
 * change to it.
 */
#include "Render/Materials/MaterialParameterCollection.h"

IMPLEMENT_CLASS(UMaterialParameterCollection);

const FCollectionScalarParameter* UMaterialParameterCollection::GetScalarParameterByName(FName ParameterName) const
{
    for (const FCollectionScalarParameter& Parameter : ScalarParameters)
    {
        if (Parameter.ParameterName == ParameterName)
        {
            return &Parameter;
        }
    }
    return nullptr;
}

const FCollectionVectorParameter* UMaterialParameterCollection::GetVectorParameterByName(FName ParameterName) const
{
    for (const FCollectionVectorParameter& Parameter : VectorParameters)
    {
        if (Parameter.ParameterName == ParameterName)
        {
            return &Parameter;
        }
    }
    return nullptr;
}
