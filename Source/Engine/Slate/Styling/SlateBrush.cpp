/*
 * Holds a brush's resource weakly: a destroyed resource, or one that is not a UTexture, gives a
 * null texture.
 */
#include "Slate/Styling/SlateBrush.h"

#include "Render/Texture/Texture.h"

void FSlateBrush::SetResourceObject(UObject* InResource)
{
    ResourceObject = TWeakObjectPtr<UObject>(InResource);
}

UTexture* FSlateBrush::GetTexture() const
{
    return Cast<UTexture>(ResourceObject.Get());
}
