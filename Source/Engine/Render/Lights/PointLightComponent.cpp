/*
 * Holds the class implementation macro for point lights; their setters are inline.
 */
#include "Render/Lights/PointLightComponent.h"

IMPLEMENT_CLASS(UPointLightComponent);
