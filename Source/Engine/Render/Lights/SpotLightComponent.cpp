/*
 * Holds the class implementation macro for spot lights; their setters are inline.
 */
#include "Render/Lights/SpotLightComponent.h"

IMPLEMENT_CLASS(USpotLightComponent);
