/*
 * Supplies the class definition behind the header's DECLARE_CLASS, and nothing else.
 */
#include "City/VertigyroStreetLightsComponent.h"

IMPLEMENT_CLASS(UVertigyroStreetLightsComponent);
