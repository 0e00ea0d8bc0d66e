#include "Flight/Pools/VertigyroTearGasPoolComponent.h"

IMPLEMENT_CLASS(UVertigyroTearGasPoolComponent);
