/*
 * Supplies the single definition that the header's DECLARE_CLASS needs.
 */
#include "VertigyroRadoda/Flight/Controls/HelicopterControlsRig.h"

IMPLEMENT_CLASS(AControlsProbeHelicopter);
