/*
 * Holds the class implementation macro for the fog component; its setters are inline.
 */
#include "Render/Fog/ExponentialHeightFogComponent.h"

IMPLEMENT_CLASS(UExponentialHeightFogComponent);
