/*
 * Gives each new star field the built-in star material in slot 0, which carries the magnitude
 * offset.
 */
#include "Render/Sky/StarFieldComponent.h"

#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInterface.h"

IMPLEMENT_CLASS(UStarFieldComponent);

UStarFieldComponent::UStarFieldComponent()
{
    SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::StarFieldMaterial));
}
