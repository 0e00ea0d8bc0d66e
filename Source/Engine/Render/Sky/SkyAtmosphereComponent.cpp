/*
 * Registers the sky atmosphere class, whose state is plain data in its header.
 */
#include "Render/Sky/SkyAtmosphereComponent.h"

IMPLEMENT_CLASS(USkyAtmosphereComponent);
