/*
 * Pixel changes are signalled by a counter that UpdateResource raises.
 */
#include "Render/Texture/Texture.h"

IMPLEMENT_CLASS(UTexture);

void UTexture::UpdateResource()
{
    ++ResourceRevision;
}
