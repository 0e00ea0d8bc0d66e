/*
 * Supplies the out-of-line class definition for the ground agent's DECLARE_CLASS.
 */
#include "Ground/VertigyroGroundAgent.h"

IMPLEMENT_CLASS(AVertigyroGroundAgent);
