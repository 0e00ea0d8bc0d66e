/*
 * Gives each new moon disc the built-in moon material in slot 0, where its brightness is read.
 */
#include "Render/Sky/MoonDiscComponent.h"

#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInterface.h"

IMPLEMENT_CLASS(UMoonDiscComponent);

UMoonDiscComponent::UMoonDiscComponent()
{
    SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::MoonDiscMaterial));
}
