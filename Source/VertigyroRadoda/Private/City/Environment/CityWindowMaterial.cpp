/*
 * Turns window panes on for one use of a material without touching Base, which other faces may
 * share.
 */
#include "City/Environment/CityWindowMaterial.h"

#include "Render/Materials/MaterialInstanceDynamic.h"

UMaterialInterface* MakeCityWindowMaterial(UMaterialInterface* Base, UObject* Outer)
{
    const FName CityWindows("CityWindows");
    // Receives a value nobody reads; the lookup only tests that the parameter exists.
    float Unused = 0.0f;
    if (!Base || !Base->GetScalarParameterValue(CityWindows, Unused))
    {
        return Base;
    }
    UMaterialInstanceDynamic* const Instance = UMaterialInstanceDynamic::Create(Base, Outer);
    if (!Instance)
    {
        return Base;
    }
    Instance->SetScalarParameterValue(CityWindows, 1.0f);
    return Instance;
}
