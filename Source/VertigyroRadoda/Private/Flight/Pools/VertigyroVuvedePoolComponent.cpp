#include "Flight/Pools/VertigyroVuvedePoolComponent.h"

IMPLEMENT_CLASS(UVertigyroVuvedePoolComponent);
