#include "Traffic/VertigyroDispatchMarkerComponent.h"

IMPLEMENT_CLASS(UVertigyroDispatchMarkerComponent);
